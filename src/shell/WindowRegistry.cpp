/*
 * Builds the list of windows that can be opened one by one, each entry pairing a name with a
 * function that brings its window up and returns the widget to look at. The entries work on a
 * WindowHosts, which owns one complete program composition, and they reach most windows through
 * the menu handlers, actions and buttons a user would press. Main windows and many dialogs are
 * shared between entries, so an entry first brings its host window up and then presses what it
 * needs. A caller opens an entry, calls SettleProgramWindows before looking at the widget, and
 * hands it to CloseProgramWindow before opening the next.
 */
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <iterator>

#include "shell/WindowRegistry.h"
#include "analysis2d/Additional2ColumDataForm.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/AnalysisPrinting.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "analysis2d/BoreholeView.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisCmpTools.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/GpsSynchronizationPanel.h"
#include "analysis2d/HistogramWindow.h"
#include "analysis2d/HodogramWindow.h"
#include "analysis2d/ProcessingFlowView.h"
#include "analysis2d/SingleChartWindow.h"
#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/ViewImageWindow.h"
#include "analysis2d/WiggleWindow.h"
#include "core/AboutBox.h"
#include "core/InputQueryForm.h"
#include "core/ProcessingStatusWindow.h"
#include "core/ProjectDirectoryDialog.h"
#include "display/ImageWindow.h"
#include "display/PlotOptionsDialog.h"
#include "display/ZoomWindow.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/GeometryPanelWindow.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "geometry/TraceHeaderAsciiWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderUpdates.h"
#include "geometry/TraceHeaderWindow.h"
#include "import/DataImportWindow.h"
#include "import/ImportDialogTables.h"
#include "import/ScsiTapeInput.h"
#include "modelling/engines/PrestackGridTimes.h"
#include "modelling/window/LinearRegressionForm.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "output/CreateMPEGFile.h"
#include "output/DataExportForm.h"
#include "output/PrintPreviewForm.h"
#include "output/ProfilePrinting.h"
#include "output/VorlenPrint.h"
#include "picking/AutoPickEntry.h"
#include "picking/AutoPickForm.h"
#include "picking/PickSaveDialog.h"
#include "picking/PickSaveEntry.h"
#include "picking/PickingServices.h"
#include "platform/RadioGroup.h"
#include "processing/GainValuesWindow.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/OneDStepTable.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "processing/TraceStepTable.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/Startup.h"
#include "traveltime/LayerShowForm.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/data/TimeSliceProfiles.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointViewServices.h"
#include "volume3d/window/Adjust3DFilesPanel.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/GenerateTimeslices.h"
#include "volume3d/window/ListBoxForm.h"
#include "volume3d/window/Use3DInterpolationForm.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DKarnForm.h"
#include "volume3d/window/Vor3DProcessingForm.h"

// The program's own composition; the windows are opened here, not by the
// start action.
struct WindowHosts::Parts {
  // The member initialiser runs before this body, so the composition is already built when the
  // flag is cleared. Clearing it here, before an entry shows a window, keeps the first activation
  // from starting the start action in the middle of a run.
  Parts(const std::string& ProgramDirectory, const std::string& SettingsDirectory)
      : Program(Start(ProgramDirectory, SettingsDirectory)) {
    Startup.FirstActivationPending = false;
  }
  // Static because it runs while Program is still being initialised. It also sets the application
  // title, which has to happen before the composition is constructed from the returned value. The
  // third field stays empty.
  static ProgramStart Start(const std::string& ProgramDirectory, const std::string& SettingsDirectory) {
    Startup.ApplicationTitle = kFullTitle;
    return {ProgramDirectory, SettingsDirectory, {}};
  }
  ProgramComposition Program;
};

WindowHosts::WindowHosts(const std::string& ProgramDirectory, const std::string& SettingsDirectory)
    : parts_(std::make_unique<Parts>(ProgramDirectory, SettingsDirectory)) {}

// Defined here and not in the header because destroying the unique_ptr needs the complete Parts
// type, which is known only in this file.
WindowHosts::~WindowHosts() = default;

// Both windows belong to the composition, so these references are valid only as long as the
// WindowHosts lives.
TVorlenWin& WindowHosts::Main() { return parts_->Program.MainWindow(); }
TDataAnalysis& WindowHosts::Analysis() { return parts_->Program.DataAnalysisWindow(); }

// Each round first delivers the pending layout requests of all widgets and then handles the events
// these cause, such as resizes and repaints. The fixed count of three bounds the work even if a
// layout keeps asking for another run.
void SettleProgramWindows() {
  // A layout run can ask for another one (a window growing to its new minimum).
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
  }
}

// After this call the pointer may dangle, because a window opened through Shown deletes itself on
// closing. Null is accepted and still flushes the queues.
void CloseProgramWindow(QWidget* Window) {
  if (Window) Window->close();
  // processEvents alone does not carry out deferred deletions, so they are sent explicitly.
  // Without this, closed dialogs would pile up until control returned to an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

namespace {

// A dialog the program makes for one use: shown without blocking here, and
// deleted when it is closed.
template <typename T>
QWidget* Shown(T* Window) {
  // For objects made with new for this one entry. Using it on a window that a global pointer or
  // the composition still refers to would leave that reference dangling after the close; those go
  // through ShownKept.
  Window->setAttribute(Qt::WA_DeleteOnClose);
  Window->show();
  return Window;
}

// For windows that something else owns or that later entries use again: closing does not delete
// them through an attribute set here.
template <typename T>
QWidget* ShownKept(T* Window) {
  Window->show();
  return Window;
}

// Common first step of the entries that need the 2D window. It goes through the main window's menu
// handler and then puts the tool panels back, so an entry does not depend on which one ran before
// it. The result is the same object as h.Analysis(), only typed as a plain widget, which is why
// some callers cast it back.
QWidget* Analysis2D(WindowHosts& h) {
  h.Main().N2Ddataanalysis1Click();
  TDataAnalysis& w = h.Analysis();
  // The window lives on from entry to entry: each starts without the tool
  // panels the one before switched on.
  for (QToolButton* tool : {w.SpeedLayerShow, w.SpeedGPSCom, w.Speed3Comp})
    if (tool->isChecked()) tool->click();
  // This panel is hidden directly because its entry shows it directly, without the button. The
  // lookup gives null as long as no such panel has been made.
  if (auto* cmp = w.findChild<TCmpProcessingPanel*>("CMPProcessingPanel", Qt::FindDirectChildrenOnly)) cmp->hide();
  return &w;
}

// A 2D window menu item or tool button as the user presses it; the window it
// opens is the one returned.
QAction* AnalysisAction(WindowHosts& h, const char* Name) {
  // Name has to be the object name of an existing action, since the callers trigger the result
  // without testing it. They call Analysis2D first, so the window is open when the action runs.
  return h.Analysis().findChild<QAction*>(Name);
}

// Opens the window through the menu handler before asking for the instance. The typed pointer lets
// callers press its buttons or pass it as a parent.
TVor3DAnalysis* Window3D(WindowHosts& h) {
  h.Main().N3Ddatainterpretation1Click();
  return Vor3DAnalysis();
}

// Opens the window like Window3D does. No reset is added here, so an entry's click lands on
// whatever state the menu handler leaves the window in.
TModellingForm* Modelling(WindowHosts& h) {
  h.Main().modelling1Click();
  return ModellingFormInstance();
}

// The trace-header window as the file-header editor or the 2D window's
// "edit single traces" open it.
QWidget* TraceHeaderWindow(WindowHosts& h, TraceHeaderOpener Opener) {
  TTraceHeaderForm& form = TraceHeaderForm(Analysis2D(h));
  // The opener is passed before the window becomes visible, so it first appears already set up for
  // that opener. The form comes from an accessor and is not marked for deletion, so both openers
  // can be shown in turn.
  form.FormShow(Opener);
  form.show();
  return &form;
}

// One entry per question panel of the query dialog.
template <typename Member>
ProgramWindow QueryPanelOf(const char* Name, Member Panel) {
  // The member type is deduced so that panels of different widget classes can be named with the
  // same call. The lambda keeps the member pointer and applies it to a new form on every opening,
  // so a panel shown by one entry cannot appear in another.
  return {std::string("TInputQueryForm: ") + Name, [Panel](WindowHosts& h) -> QWidget* {
            auto* form = new TInputQueryForm(&h.Analysis());
            (form->*Panel)->show();
            return Shown(form);
          }};
}

// The 2D window's processing menu opens the step dialogs on their groups.
ProgramWindow StepDialog(const char* Item, bool Filter) {
  // Filter chooses both the class name in the label and the global dialog returned: ("Gain1",
  // false) gives "TTraceInterpolationProcessing: Gain1". Item is kept as a bare pointer in the
  // lambda, so it has to be a string literal or something else that outlives the list.
  return {std::string(Filter ? "TOneDProcessing: " : "TTraceInterpolationProcessing: ") + Item,
          [Item, Filter](WindowHosts& h) -> QWidget* {
            Analysis2D(h);
            AnalysisAction(h, Item)->trigger();
            // The global is read after the trigger, so a dialog made by the menu action itself is
            // picked up.
            if (Filter) return OneDProcessing;
            return TraceInterpolationProcessing;
          }};
}

// The step dialogs again with each step chosen: every step shows its own
// parameter rows and option boxes.
const char* OneDMenuItem(TOneDGroup Group) {
  // There is no default label, so a compiler that warns about unhandled enumerators points here
  // when a group is added. The names must match the actions' object names in the 2D window, as
  // AnalysisAction looks them up.
  switch (Group) {
    case TOneDGroup::Filter1D: return "N1DFilter1";
    case TOneDGroup::Declipping: return "DeclippingArithmetic";
    case TOneDGroup::ComplexTrace: return "HilbertSpectralAnalysis";
    case TOneDGroup::Filter2D: return "N2DFilter1";
    case TOneDGroup::Migration: return "Migration1";
  }
  return "";
}

const char* TraceMenuItem(TDialogStepGroup Group) {
  // Counterpart of OneDMenuItem for the other step dialog, with the same two rules: one case per
  // group, and the exact object name of the action.
  switch (Group) {
    case TDialogStepGroup::TraceInterpolation: return "traceinterpolation1";
    case TDialogStepGroup::EditTraces: return "EditTraces";
    case TDialogStepGroup::Gain: return "Gain1";
    case TDialogStepGroup::StaticCorrection: return "StaticCorrectionmuting1";
    case TDialogStepGroup::FKFilter: return "FKfilter1";
  }
  return "";
}

// The import dialog and the trace-header window show other controls for
// each input format and each kind of header update.
void AddFormatsAndUpdateKinds(std::vector<ProgramWindow>& List) {
  // The format is captured by value because the entry runs long after this loop has ended.
  for (const std::string& format : kInputFormatNames)
    List.push_back({"TDataImport: " + format, [format](WindowHosts& h) -> QWidget* {
                      Analysis2D(h);
                      AnalysisAction(h, "import1")->trigger();
                      DataImport->InputFormatBox->setCurrentText(QString::fromStdString(format));
                      // The combo box signals no change when the text is already the current one,
                      // so the handler is called directly and the controls follow the format in
                      // that case too.
                      DataImport->InputFormatBoxChange();
                      return DataImport;
                    }});
  for (const TraceHeaderUpdateType& kind : TraceHeaderUpdateTypes())
    List.push_back({std::string("TTraceHeaderForm: update ") + kind.Name, [name = kind.Name](WindowHosts& h) -> QWidget* {
                      // The cast is valid because TraceHeaderWindow returns the address of a
                      // TTraceHeaderForm, merely typed as a plain widget.
                      auto* form = static_cast<TTraceHeaderForm*>(TraceHeaderWindow(h, TraceHeaderOpener::FileHeaderEditor));
                      form->TypeEdit->setCurrentText(name);
                      // With a profile open, choosing the kind shows its panels.
                      form->RefreshTraceHeaderWindow();
                      return form;
                    }});
}

// The pick save dialog shows other options for each format (after the
// first, which it opens with).
void AddPickSaveFormats(std::vector<ProgramWindow>& List) {
  // The order must be that of the buttons in the dialog's format group. Names are taken from this
  // array but the click goes by position, so a changed order would label pictures with the wrong
  // format.
  const char* formats[] = {"ASCII-free format", "ASCII kml file", "ASCII-colums", "ASCII-2D tomography",
                           "ASCII-3D tomography", "GeoTomCG", "ASCII-pick difference", "G+N", "G+N Migration"};
  // Counting starts at 1 because item 0 is the format the dialog opens with, which the plain
  // "TPickSave" entry covers. For i = 2 the name comes from formats[1], "ASCII kml file", and the
  // click goes to Item(2).
  for (int i = 1; i <= int(std::size(formats)); ++i)
    List.push_back({std::string("TPickSave: ") + formats[i - 1], [i](WindowHosts& h) -> QWidget* {
                      Analysis2D(h);
                      ShowPickSaveDialog(0);
                      PickSave->FormatGroup->Item(i)->click();
                      return PickSave;
                    }});
}

void AddChosenSteps(std::vector<ProgramWindow>& List) {
  // The entries come from the step table itself, so a step added there gets an entry here without
  // further work. The table is read when the list is built, not when an entry is opened.
  for (const TOneDStep& step : OneDSteps()) {
    const char* item = OneDMenuItem(step.Group);
    List.push_back({"TOneDProcessing: " + step.Name, [item, name = step.Name](WindowHosts& h) -> QWidget* {
                      Analysis2D(h);
                      AnalysisAction(h, item)->trigger();
                      // The menu item has to come first, since it opens the dialog on the step's
                      // group; the click then chooses the step within it. The button is found by
                      // the step's name, which is copied into the lambda.
                      OneDProcessing->Button(name)->click();
                      return OneDProcessing;
                    }});
  }
  for (const TTraceStep& step : TraceSteps()) {
    const char* item = TraceMenuItem(step.Group);
    List.push_back({"TTraceInterpolationProcessing: " + step.Name,
                    [item, name = step.Name](WindowHosts& h) -> QWidget* {
                      Analysis2D(h);
                      AnalysisAction(h, item)->trigger();
                      TraceInterpolationProcessing->Button(name)->click();
                      return TraceInterpolationProcessing;
                    }});
  }
}

// The travel-time window with one of its tool panels shown, by the menu item
// or button that shows it.
ProgramWindow TravelTimeTool(const char* Tool, const char* Control) {
  return {std::string("TTravelTimeAnalysisForm: ") + Tool, [Control](WindowHosts& h) -> QWidget* {
            h.Main().traveltimeanalysis1Click();
            TTravelTimeAnalysisForm* w = TravelTimeAnalysisForm();
            // The same name is tried as an action first and as a button second, so the caller need
            // not say which kind of control shows the tool. One of the two must exist, since the
            // button is clicked without a test.
            if (auto* a = w->findChild<QAction*>(Control)) a->trigger();
            else w->findChild<QAbstractButton*>(Control)->click();
            return w;
          }};
}

// The layer-show dialog in the task its button in the 2D window's layer
// show panel opens it for.
ProgramWindow LayerShowTask(const char* Task, QToolButton* TDataAnalysis::*Button) {
  // Task is appended as it stands, so the caller supplies the separator: "" gives "TLayerShowForm"
  // and ": report" gives "TLayerShowForm: report".
  return {std::string("TLayerShowForm") + Task, [Button](WindowHosts& h) -> QWidget* {
            Analysis2D(h);
            // Analysis2D has just switched this button off if it was on, so the click reliably
            // turns the layer show panel on before the task button in it is pressed.
            h.Analysis().SpeedLayerShow->click();
            (h.Analysis().*Button)->click();
            return h.Analysis().LayerShowForm;
          }};
}

// The CMP window with another tab chosen: its panel shows below the controls.
ProgramWindow CmpTab(const char* Tab, int Index) {
  // Index counts from 0, so 1 is the second tab and 5 the sixth. The label is not checked against
  // the tab, so moving tabs in the window means changing the index at the CmpTab calls too.
  return {std::string("TVorNmoForm: ") + Tab + " tab", [Index](WindowHosts& h) -> QWidget* {
            h.Main().CMPvelocityanalysis1Click();
            VorNmoForm()->TabControl2->setCurrentIndex(Index);
            return VorNmoForm();
          }};
}

// The 3D window in another display mode: its option groups change.
// Presses a button of the 3D window also where it waits for a cube, so that
// the mode's controls are laid out without data.
void Press3DButton(QToolButton* Button) {
  // Qt ignores click() on a disabled button, hence the brief enabling. The state from before the
  // click is put back afterwards, also over anything the click handler did to this button's
  // enabled state.
  const bool enabled = Button->isEnabled();
  Button->setEnabled(true);
  Button->click();
  Button->setEnabled(enabled);
}

ProgramWindow Window3DMode(const char* Mode, QToolButton* TVor3DAnalysis::*Button) {
  // The button is held as a pointer to member, because no 3D window need exist when the list is
  // built; it is resolved against the window once the entry has opened it.
  return {std::string("TVor3DAnalysis: ") + Mode, [Button](WindowHosts& h) -> QWidget* {
            TVor3DAnalysis* w = Window3D(h);
            Press3DButton(w->*Button);
            return w;
          }};
}

ProgramWindow Use3DInterpolation(const char* Mode) {
  // Mode goes unchanged into the form's constructor as well as into the label, so rewording one of
  // these strings also changes what the form receives.
  return {std::string("TUse3DInterpolationForm: ") + Mode,
          [Mode](WindowHosts& h) -> QWidget* { return Shown(new TUse3DInterpolationForm(Window3D(h), Mode)); }};
}

// Building the list opens no window; the lambdas run when an entry is opened. The order matters to
// callers that number the entries: one inserted in the middle shifts the numbers of those behind
// it.
std::vector<ProgramWindow> MakeProgramWindows() {
  std::vector<ProgramWindow> list = {
      {"TVorlenWin", [](WindowHosts& h) -> QWidget* { return ShownKept(&h.Main()); }},
      {"TDataAnalysis", Analysis2D},
      {"TGlobalSettingsForm",
       [](WindowHosts& h) -> QWidget* {
         h.Main().globalsettings1Click();
         return GlobalSettingsForm;
       }},
      {"TPlotOptions",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         PlotOptions->OpenFor(PlotOptionsCaller::DataAnalysis);
         return PlotOptions;
       }},
      StepDialog("N1DFilter1", true),
      StepDialog("DeclippingArithmetic", true),
      StepDialog("HilbertSpectralAnalysis", true),
      StepDialog("N2DFilter1", true),
      StepDialog("Migration1", true),
      StepDialog("Gain1", false),
      StepDialog("StaticCorrectionmuting1", false),
      StepDialog("traceinterpolation1", false),
      StepDialog("EditTraces", false),
      StepDialog("FKfilter1", false),
      {"TTraceInterpolationProcessing: manual gain curve",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         AnalysisAction(h, "Gain1")->trigger();
         // Switches the view on inside the gain dialog and returns the view itself, so the caller
         // sees and closes the curve view, not the dialog. The dialog keeps ownership through its
         // smart pointer.
         TraceInterpolationProcessing->ShowGainCurveView(true);
         return TraceInterpolationProcessing->GainCurveView.get();
       }},
      {"TSequenceProcessing",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         AnalysisAction(h, "SequenceProcessing1")->trigger();
         return SequenceProcessing;
       }},
      {"TDataImport",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         AnalysisAction(h, "import1")->trigger();
         return DataImport;
       }},
      {"TProcessingStatus", [](WindowHosts&) -> QWidget* { return ShownKept(ProcessingStatus); }},
      {"TDataZoomForm",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         h.Analysis().StatGlassButton->click();
         return h.Analysis().DataZoomForm;
       }},
      {"TVorlenPrint",
       [](WindowHosts& h) -> QWidget* {
         // The print dialog is looked up among the main window's direct children instead of being
         // made here, so it is shown as kept and its parent goes on owning it.
         return ShownKept(h.Main().findChild<TVorlenPrint*>(QString(), Qt::FindDirectChildrenOnly));
       }},
      {"TPrintPreviewForm",
       [](WindowHosts& h) -> QWidget* {
         // An empty request, a null image and a callback that does nothing are enough to bring the
         // preview up without a profile.
         return Shown(new TPrintPreviewForm(TPrintProfileRequest{}, QImage(), [] {}, &h.Main()));
       }},
      {"TShowImageForm",
       [](WindowHosts&) -> QWidget* {
         // Each caller names the picture it shows; the travel-time window shows shot data.
         TShowImageForm& w = ProgramImageWindow();
         w.setWindowTitle("shot data");
         return ShownKept(&w);
       }},
      {"TAboutBox", [](WindowHosts& h) -> QWidget* { return Shown(new TAboutBox(&h.Main())); }},
      {"TProjectdirectory", [](WindowHosts& h) -> QWidget* { return Shown(new TProjectdirectory(&h.Main())); }},
      {"TIntChoiceForm",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         AnalysisAction(h, "interactivechoice1")->trigger();
         return IntChoiceForm;
       }},
      LayerShowTask("", &TDataAnalysis::CreateButton),
      LayerShowTask(": report", &TDataAnalysis::CreateLayerReport),
      LayerShowTask(": velocity", &TDataAnalysis::CreateLayerVelocity),
      // The tool panels take their place in the 2D window above its images.
      {"TDataAnalysis: layer show panel",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         h.Analysis().SpeedLayerShow->click();
         return &h.Analysis();
       }},
      {"TDataAnalysis: layer show colors",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         h.Analysis().SpeedLayerShow->click();
         // The color button is looked up inside the layer show panel, so the panel is switched on
         // first.
         h.Analysis().LayerShowPanel->findChild<QToolButton*>("LayerShowColor")->click();
         return &h.Analysis();
       }},
      {"TTraceHeaderForm", [](WindowHosts& h) -> QWidget* { return TraceHeaderWindow(h, TraceHeaderOpener::FileHeaderEditor); }},
      {"TTraceHeaderForm: edit single traces",
       [](WindowHosts& h) -> QWidget* { return TraceHeaderWindow(h, TraceHeaderOpener::EditSingleTraces); }},
      {"TPickSave",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         ShowPickSaveDialog(0);
         return PickSave;
       }},
      {"TAutoPickForm",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         ShowAutoPickDialog(true);
         return AutoPickForm;
       }},
      {"TVorlenw2DLumoxGeometry_Processing",
       [](WindowHosts& h) -> QWidget* { return Shown(new TVorlenw2DLumoxGeometry_Processing(Analysis2D(h))); }},
      {"TFileHeader", [](WindowHosts& h) -> QWidget* { return Shown(new TFileHeader(Analysis2D(h))); }},
      {"TProjectFileHeadersForm",
       [](WindowHosts& h) -> QWidget* { return Shown(new TProjectFileHeadersForm(Analysis2D(h))); }},
      {"TTraceHeaderTabellaForm",
       [](WindowHosts& h) -> QWidget* { return Shown(new TTraceHeaderTabellaForm(Analysis2D(h))); }},
      {"TTraceHeaderAsciiSaveForm",
       [](WindowHosts& h) -> QWidget* { return ShownKept(&ShowTraceHeaderAsciiSaveForm(Analysis2D(h))); }},
      {"TGainValuesMenu", [](WindowHosts& h) -> QWidget* { return Shown(new TGainValuesMenu(Analysis2D(h))); }},
      {"TDataExportForm", [](WindowHosts& h) -> QWidget* { return Shown(new TDataExportForm(Analysis2D(h))); }},
      {"TCreateMPEGFile",
       [](WindowHosts&) -> QWidget* {
         // Made on first use and stored in the global pointer, so opening the entry again reuses
         // the same object. For that reason it must be shown with ShownKept; Shown would delete it
         // and leave the pointer dangling.
         if (!CreateMPEGFile) CreateMPEGFile = new TCreateMPEGFile();
         return ShownKept(CreateMPEGFile);
       }},
      {"TSCSITapeInput", [](WindowHosts& h) -> QWidget* { return Shown(new TSCSITapeInput(Analysis2D(h))); }},
      QueryPanelOf("pick trace check", &TInputQueryForm::PickTraceCheck),
      QueryPanelOf("marker comments file type", &TInputQueryForm::CreateMarkerCommentsFileType),
      QueryPanelOf("3D data points", &TInputQueryForm::Max3DDataPointsGroupBox),
      QueryPanelOf("marker interpolation", &TInputQueryForm::markerinterpolation),
      QueryPanelOf("time dimension of picks", &TInputQueryForm::ModellingDataPicksTimeDimension),
      QueryPanelOf("export layer show", &TInputQueryForm::ExportLayerShow),
      {"TViewImageForm", [](WindowHosts& h) -> QWidget* { return Shown(new TViewImageForm(Analysis2D(h))); }},
      {"TSingleChartForm",
       [](WindowHosts& h) -> QWidget* {
         // The trace-header table's "view graph" with one column of values.
         TSingleChartForm& chart = SingleChartFormOf(*Analysis2D(h));
         // The mode is set before the window appears, and the four sample values are handed over
         // once it is visible.
         chart.FormShow(TChartMode::TraceHeader);
         chart.show();
         chart.ShowSingleChart({0, 1, 4, 9}, 1, "x-coordinate");
         return &chart;
       }},
      {"TMultiOffsetPanel",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         h.Analysis().PickMultiOffset->click();
         // Returns the panel the click brings up as a direct child of the 2D window, so the panel
         // alone is looked at and closed.
         return h.Analysis().findChild<TMultiOffsetPanel*>(QString(), Qt::FindDirectChildrenOnly);
       }},
      {"TAdditional2ColumDataForm",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         return Shown(new TAdditional2ColumDataForm(&h.Analysis()));
       }},
      {"TDataAnalysis: GPS synchronization panel",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         h.Analysis().SpeedGPSCom->click();
         return &h.Analysis();
       }},
      {"THodogramForm", [](WindowHosts& h) -> QWidget* { return Shown(new THodogramForm(Analysis2D(h))); }},
      {"TDataAnalysis: CMP processing panel",
       [](WindowHosts& h) -> QWidget* {
         // Without a profile the CMP button refuses: the panel is shown as the button shows it.
         CmpProcessingPanelOf(*static_cast<TDataAnalysis*>(Analysis2D(h))).show();
         return &h.Analysis();
       }},
      {"TCmpProcessingPanel: ensemble list",
       [](WindowHosts& h) -> QWidget* {
         TCmpProcessingPanel& panel = CmpProcessingPanelOf(*static_cast<TDataAnalysis*>(Analysis2D(h)));
         // The group box itself is returned, so the caller grabs and closes it rather than the 2D
         // window around it.
         return ShownKept(panel.CMPVelocityEnsembleListGroupBox);
       }},
      {"THistogramForm", [](WindowHosts& h) -> QWidget* { return Shown(new THistogramForm(Analysis2D(h))); }},
      {"TWiggleWindowForm", [](WindowHosts& h) -> QWidget* { return Shown(new TWiggleWindowForm(Analysis2D(h))); }},
      {"TBoreholeForm", [](WindowHosts& h) -> QWidget* { return Shown(new TBoreholeForm(Analysis2D(h))); }},
      {"TProcFlow1Form", [](WindowHosts& h) -> QWidget* { return Shown(new TProcFlow1Form(Analysis2D(h))); }},
      {"TDataAnalysis: 3-component panel",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         h.Analysis().Speed3Comp->click();
         return &h.Analysis();
       }},
      {"TDataAnalysis: crosshole panel",
       [](WindowHosts& h) -> QWidget* {
         Analysis2D(h);
         SatellitesOf(h.Analysis()).ShowCrossholePanel();
         return &h.Analysis();
       }},
      {"TVorNmoForm",
       [](WindowHosts& h) -> QWidget* {
         h.Main().CMPvelocityanalysis1Click();
         return VorNmoForm();
       }},
      CmpTab("semblance", 1),
      CmpTab("2D-model", 5),
      {"TVorNmoForm: save model panel",
       [](WindowHosts& h) -> QWidget* {
         h.Main().CMPvelocityanalysis1Click();
         VorNmoForm()->savemodelastimevrms1->trigger();
         return VorNmoForm();
       }},
      {"TVor3DAnalysis", [](WindowHosts& h) -> QWidget* { return Window3D(h); }},
      {"TGenerate3DPanel",
       [](WindowHosts& h) -> QWidget* {
         TVor3DAnalysis* w = Window3D(h);
         w->Load2Click();
         // The widget returned is the panel, not the 3D window: a caller that closes it leaves the
         // window itself open for the following entries.
         return w->GenerateGroupBox;
       }},
      {"TAdjust3DFilesPanel",
       [](WindowHosts& h) -> QWidget* {
         TVor3DAnalysis* w = Window3D(h);
         w->adjust23Dfiles1Click();
         return w->Adjust3DFilesGroupBox;
       }},
      Window3DMode("xyz-cuts", &TVor3DAnalysis::SpeedButton25),
      Window3DMode("3D-cube", &TVor3DAnalysis::SpeedButton19),
      Window3DMode("individual cut", &TVor3DAnalysis::SpeedButton24),
      {"TIndCutGroupBox",
       [](WindowHosts& h) -> QWidget* {
         TVor3DAnalysis* w = Window3D(h);
         // Presses the same button as the "individual cut" mode entry, but returns just that
         // mode's group box instead of the whole window.
         Press3DButton(w->SpeedButton24);
         return w->IndCutGroupBox;
       }},
      Window3DMode("windows", &TVor3DAnalysis::SpeedButton4),
      {"TVor3DProcessingForm",
       [](WindowHosts& h) -> QWidget* { return Shown(new TVor3DProcessingForm(Window3D(h))); }},
      {"TVor3DKarnForm", [](WindowHosts& h) -> QWidget* { return Shown(new TVor3DKarnForm(Window3D(h))); }},
      {"TListBoxForm", [](WindowHosts& h) -> QWidget* { return Shown(new TListBoxForm(Window3D(h))); }},
      {"TGenerateTimeslices", [](WindowHosts& h) -> QWidget* { return Shown(new TGenerateTimeslices(Window3D(h))); }},
      Use3DInterpolation("interpolate 3D-data"),
      Use3DInterpolation("3D-picks"),
      Use3DInterpolation("flipXY sorting 3D-data"),
      Use3DInterpolation("shift_3D-cuts"),
      Use3DInterpolation("normalize_3D-cuts"),
      {"TCube3DForm", [](WindowHosts& h) -> QWidget* { return ShowCube3DForm(Window3D(h)); }},
      {"TModellingForm", [](WindowHosts& h) -> QWidget* { return Modelling(h); }},
      {"TModellingForm: ray panel",
       [](WindowHosts& h) -> QWidget* {
         TModellingForm* w = Modelling(h);
         w->RayButton->click();
         return w;
       }},
      {"TModellingForm: FD panel",
       [](WindowHosts& h) -> QWidget* {
         TModellingForm* w = Modelling(h);
         w->FDButton->click();
         return w;
       }},
      {"TModellingForm: tomography panel",
       [](WindowHosts& h) -> QWidget* {
         TModellingForm* w = Modelling(h);
         w->TomographyButton->click();
         return w;
       }},
      {"TModelTableForm",
       [](WindowHosts& h) -> QWidget* {
         TModellingForm* w = Modelling(h);
         w->ShowModelTable();
         // Read after ShowModelTable, so a table window made by that call is the one returned.
         return w->ModelTableForm;
       }},
      {"TLinearRegressionForm",
       [](WindowHosts& h) -> QWidget* {
         auto* form = new TLinearRegressionForm(Modelling(h));
         form->setWindowTitle("velocity determination using linear regression");
         return Shown(form);
       }},
      {"TTravelTimeAnalysisForm",
       [](WindowHosts& h) -> QWidget* {
         h.Main().traveltimeanalysis1Click();
         return TravelTimeAnalysisForm();
       }},
      TravelTimeTool("assign", "SpeedAssign"),
      TravelTimeTool("combine", "SpeedCombine"),
      TravelTimeTool("time term", "N3Dtimeterminterpretation1"),
      TravelTimeTool("x-z topography", "applytopography1"),
      TravelTimeTool("project on x", "projectonx1"),
      TravelTimeTool("extract from 3D-data", "extractfrom3Ddata1"),
      TravelTimeTool("reverse traveltimes", "calculatereciprocaltimes1"),
  };
  // The generated entries follow the hand-written ones, so a new import format, header update or
  // step does not disturb the positions of the fixed entries above.
  AddFormatsAndUpdateKinds(list);
  AddPickSaveFormats(list);
  AddChosenSteps(list);
  return list;
}

}  // namespace

const std::vector<ProgramWindow>& ProgramWindows() {
  // Built on the first call and kept to the end of the program, so references to entries stay
  // valid. Building it this late also means the tables it reads from other source files are
  // already initialised, provided the first call comes after main has started.
  static const std::vector<ProgramWindow> list = MakeProgramWindows();
  return list;
}
