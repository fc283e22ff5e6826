// The menu commands of the 2D data analysis window: processing dialogs and
// the sequence processing, the simulation program, the file header, printing,
// project folder, fonts, cursor shapes, help and the adjust-trace-gain mode.
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <cctype>
#include <filesystem>
#include <string>

#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/CorePrintOverlay.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/AboutBox.h"
#include "core/CustomCursor.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/HelpTopics.h"
#include "core/LongOperation.h"
#include "core/ProfileResampling.h"
#include "core/ProgramRunner.h"
#include "core/ProjectDirectoryDialog.h"
#include "display/PlotInForm.h"
#include "display/PlotOptionsLogic.h"
#include "display/PlotOptionsService.h"
#include "modelling/raster/CompanionExchange.h"
#include "output/DataExportForm.h"
#include "output/WindowGlobalMenu.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"


namespace {

// Captions and patterns alternate between the bars. The first pattern takes any three-character
// extension that ends in t, and each of the others narrows the list to one extension. print1Click
// uses it when several files are to be chosen.
constexpr char kSeveralFilesFilter[] =
    "data(*.??t)|*.??t|00-Ext.|*.00t|01-Ext.|*.01t|02-Ext.|*.02t|03-Ext.|*.03t|04-Ext.|*.04t";

// A TColorValue holds red in its lowest byte, then green, then blue, so 0xFF8000 gives red 0,
// green 128 and blue 255. Bits above the third byte are dropped.
QColor QColorOf(TColorValue c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The reverse packing: red 255, green 128, blue 0 becomes 255 + 128 * 256 = 33023. The alpha of
// the QColor is lost.
TColorValue ColorValueOf(const QColor& c) { return TColorValue(c.red() | (c.green() << 8) | (c.blue() << 16)); }

}  // namespace

// Works in three passes: the items are created, those whose window is not available are disabled,
// and then the handlers are connected. The file and global menus, exit1, exit3, Panel1 and items
// such as export1, printer1 and SpeedPick are used here without being created, so they must exist
// before the call. A second call would add and connect another set of items.
void TDataAnalysis::BuildMenuCommandItems() {
  const auto item = [](QMenu* menu, const char* name, const char* caption, bool checkable = false) {
    return data_analysis::AddMenuItem(menu, name, caption, checkable);
  };
  // Inserting ahead of the exit item keeps exit at the end of the menu. Each call lands directly
  // above it, so the calls below appear in the order they are written. The action belongs to
  // file1, which deletes it.
  const auto before = [this](QAction* exit, const char* name, const char* caption) {
    auto* a = new QAction(caption, file1);
    a->setObjectName(name);
    file1->insertAction(exit, a);
    return a;
  };
  ProjectDir1 = before(exit1, "ProjectDir1", "&ProjectDir");
  print1 = before(exit1, "print1", "&Print");
  EditFileHeader1 = before(exit1, "EditFileHeader1", "Edit File&Header");

  fonts1 = global1->addMenu("fonts");
  fonts1->setObjectName("fonts1");
  Textfont1 = item(fonts1, "Textfont1", "&Text font");
  Numberfont1 = item(fonts1, "Numberfont1", "&Number font");
  Symbolfont1 = item(fonts1, "Symbolfont1", "&Symbol font");
  ReportFont1 = item(fonts1, "ReportFont1", "&ReportFont");
  cursor1 = global1->addMenu("cursor");
  cursor1->setObjectName("cursor1");
  Arrow1 = item(cursor1, "Arrow1", "Arrow", true);
  Blackarrow1 = item(cursor1, "Blackarrow1", "Black arrow", true);
  Cross1 = item(cursor1, "Cross1", "Cross1", true);
  LargeCross1 = item(cursor1, "LargeCross1", "LargeCross", true);
  // This sets only the check mark. cursorChecks_ and the cursor shape change in Arrow1Click.
  Arrow1->setChecked(true);

  Processing1 = new QMenu("&Processing", MainMenu1);
  Processing1->setObjectName("Processing1");
  // Qt menus do not show the tool tips of their actions unless this is switched on.
  Processing1->setToolTipsVisible(true);
  // The three menus made here go in ahead of exit3, so they stand in the order of their creation
  // and exit3 stays behind them.
  MainMenu1->insertMenu(exit3, Processing1);
  // The inner lambda outlives this method, so it takes the item by value. The helpers are captured
  // by reference only in the outer lambda, which runs while they still exist.
  const auto step = [&](const char* name, TProcessingMenuItem what) {
    QAction* a = item(Processing1, name, ProcessingMenuCaption(what).c_str());
    connect(a, &QAction::triggered, this, [this, what] { ProcessingMenuClick(what); });
    return a;
  };
  using I = TProcessingMenuItem;
  N1DFilter1 = step("N1DFilter1", I::OneDFilter);
  Gain1 = step("Gain1", I::Gain);
  StaticCorrectionmuting1 = step("StaticCorrectionmuting1", I::StaticCorrection);
  DeclippingArithmetic = step("DeclippingArithmetic", I::Declipping);
  HilbertSpectralAnalysis = step("HilbertSpectralAnalysis", I::ComplexTraceAnalysis);
  traceinterpolation1 = step("traceinterpolation1", I::TraceInterpolation);
  EditTraces = step("EditTraces", I::EditTraces);
  N2DFilter1 = step("N2DFilter1", I::TwoDFilter);
  Migration1 = step("Migration1", I::Migration);
  FKfilter1 = step("FKfilter1", I::FKFilter);
  SequenceProcessing1 = item(Processing1, "SequenceProcessing1", "Sequence &Processing");
  RunNet = item(Processing1, "RunNet", "RunNet");

  Analysis1 = new QMenu("Anal&ysis", MainMenu1);
  Analysis1->setObjectName("Analysis1");
  MainMenu1->insertMenu(exit3, Analysis1);
  Pick1 = item(Analysis1, "Pick1", "&Pick", true);
  LayerShow1 = item(Analysis1, "LayerShow1", "&Layer-Show", true);
  adjusttracegain1 = item(Analysis1, "adjusttracegain1", "adjust trace &gain", true);
  BuildMovieItem();

  Help1 = new QMenu("&Help", MainMenu1);
  Help1->setObjectName("Help1");
  MainMenu1->insertMenu(exit3, Help1);
  About1 = item(Help1, "About1", "&About");
  content1 = item(Help1, "content1", "&content");

  QLayout* row = Panel1->layout();
  const auto button = [&](const char* name, const char* caption, const char* hint) {
    return data_analysis::AddToolButton(Panel1, row, name, caption, hint);
  };
  SpeedButton13 = button("SpeedButton13", "print", "print");
  SpeedButton14 = button("SpeedButton14", "header", "edit file header");
  SpeedButton5 = button("SpeedButton5", "clip", "ClipBoard");
  ShowSingleTrace = data_analysis::AddToolButton(Panel1, row, "ShowSingleTrace", "edit single traces",
                                                 "edit single traces", true);
  BuildCaptureItems();

  // A window the program's composition did not link (the window tested
  // alone) leaves the commands that open it disabled.
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  // This list and the one for the trace dialog must divide the items as IsFilterDialogItem does,
  // because ProcessingMenuClick chooses the dialog by that function. An item in the wrong list
  // would stay enabled while its click returns without doing anything.
  if (!windows.StepDialogAvailable(TStepDialog::Filter))
    for (QAction* a : {N1DFilter1, DeclippingArithmetic, HilbertSpectralAnalysis, N2DFilter1, Migration1})
      a->setEnabled(false);
  if (!windows.StepDialogAvailable(TStepDialog::Trace))
    for (QAction* a : {Gain1, StaticCorrectionmuting1, traceinterpolation1, EditTraces, FKfilter1})
      a->setEnabled(false);
  if (!windows.SequenceWindowAvailable()) SequenceProcessing1->setEnabled(false);
  // The menu item and the tool button both lead to print1Click, so they are disabled together. The
  // header, trace table and picking pairs below follow the same rule.
  if (!windows.PrintAvailable()) {
    print1->setEnabled(false);
    SpeedButton13->setEnabled(false);
  }
  if (!windows.FileHeaderEditorAvailable()) {
    EditFileHeader1->setEnabled(false);
    SpeedButton14->setEnabled(false);
  }
  if (!windows.ProjectFileHeadersAvailable()) ProjectFileHeaders1->setEnabled(false);
  if (!windows.TraceHeaderTableAvailable()) {
    TraceHeaderTabella1->setEnabled(false);
    TraceHeaderMenu1->setEnabled(false);
    ShowSingleTrace->setEnabled(false);
  }
  if (!CurrentAnalysisPicking().Available()) {
    SpeedPick->setEnabled(false);
    Pick1->setEnabled(false);
  }

  connect(SequenceProcessing1, &QAction::triggered, this, [this] { SequenceProcessing1Click(); });
  connect(RunNet, &QAction::triggered, this, [this] { RunNetClick(); });
  connect(ProjectDir1, &QAction::triggered, this, [this] { ProjectDir1Click(); });
  connect(export1, &QAction::triggered, this, [this] { export1Click(); });
  connect(printer1, &QAction::triggered, this, [this] { printer1Click(); });
  connect(print1, &QAction::triggered, this, [this] { print1Click(); });
  connect(SpeedButton13, &QToolButton::clicked, this, [this] { print1Click(); });
  connect(EditFileHeader1, &QAction::triggered, this, [this] { EditFileHeader1Click(); });
  connect(ProjectFileHeaders1, &QAction::triggered, this, [this] { ProjectFileHeaders1Click(); });
  connect(SpeedButton14, &QToolButton::clicked, this, [this] { EditFileHeader1Click(); });
  connect(TraceHeaderTabella1, &QAction::triggered, this, [this] { TraceHeaderTabella1Click(); });
  connect(ShowSingleTrace, &QToolButton::clicked, this, [this] { ShowSingleTraceClick(); });
  // The four items share one handler, which recognises the font by the action pointer it is given.
  for (QAction* a : {Textfont1, Numberfont1, Symbolfont1, ReportFont1})
    connect(a, &QAction::triggered, this, [this, a] { FontItemClick(a); });
  // Before C++20 a lambda cannot capture a structured binding directly, so the value is copied
  // into w.
  for (auto [a, which] : {std::pair{Arrow1, TCursorItem::Arrow}, {Blackarrow1, TCursorItem::BlackArrow},
                          {Cross1, TCursorItem::Cross1}, {LargeCross1, TCursorItem::LargeCross}})
    connect(a, &QAction::triggered, this, [this, w = which] { Arrow1Click(w); });
  connect(adjusttracegain1, &QAction::triggered, this, [this] {
    // The check mark is the mode's; the handler sets it.
    adjusttracegain1->setChecked(!adjusttracegain1->isChecked());
    adjusttracegain1Click();
  });
  connect(About1, &QAction::triggered, this, [this] { AboutClick(); });
  connect(content1, &QAction::triggered, this, [this] { content1Click(); });

  // The two choosers are stored as functions so that they can be replaced. This one writes to the
  // font only when the dialog was accepted and leaves the color argument alone, so a font picked
  // through it keeps its color.
  ChooseFont = [this](QFont& font, QColor&) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (ok) font = chosen;
    return ok;
  };
  ChooseColor = [this](QColor& color) {
    // A cancelled color dialog returns an invalid color. The caller's color is then left as it was
    // and false is returned.
    const QColor chosen = QColorDialog::getColor(color, this);
    if (!chosen.isValid()) return false;
    color = chosen;
    return true;
  };
}

// ----------------------------------------------------------------- processing

void TDataAnalysis::ProcessingMenuClick(TProcessingMenuItem Item) {
  // Each item belongs to one of two dialogs, and opening one closes the other. The processing
  // groups are set before the dialog is shown.
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (!windows.StepDialogAvailable(IsFilterDialogItem(Item) ? TStepDialog::Filter : TStepDialog::Trace)) return;
  const std::string caption = ProcessingDialogCaption(Item);
  if (IsFilterDialogItem(Item)) {
    // The filter dialog's edits take the wheel, not the adaptation's slider.
    if (Item == TProcessingMenuItem::OneDFilter && SpeedVelAdaptation->isChecked())
      VelocityAdaptationTrackBarActive->setChecked(false);
    ApplyProcessingGroups(Item, Analysis.OneDProcessingGroups, Analysis.TraceProcessingGroups);
    windows.SetCurrentStepName("");
    windows.ShowStepDialog(TStepDialog::Filter, caption);
    windows.CloseStepDialog(TStepDialog::Trace);
  } else {
    // The filter dialog is closed ahead of the checks, so it is gone even when the item is refused
    // below.
    windows.CloseStepDialog(TStepDialog::Filter);
    windows.SetCurrentStepName("");
    // The check weighs the item against the rotated plot and the trace header distances. Refuse
    // ends the command after its message. The two switch-off outcomes tell the user, clear one
    // plot flag and reload, and then go on to open the dialog as Open does.
    const TMenuCheck check = CheckBeforeTraceDialog(Item, Plot.PlotRotated90, Plot.UseTraceHeaderDistances);
    switch (check.Outcome) {
      case TMenuCheckOutcome::Refuse:
        ShowInformation(check.Message);
        return;
      case TMenuCheckOutcome::SwitchOffTraceHeaderDistances:
        ShowInformation(check.Message);
        // The flag has to be cleared before the reload, so that the line is loaded and drawn under
        // the new setting. The rotation case keeps the same order.
        Plot.UseTraceHeaderDistances = false;
        LoadDataClick(TAnalysisSender::Reset1);
        break;
      case TMenuCheckOutcome::SwitchOffRotation:
        ShowInformation(check.Message);
        Plot.PlotRotated90 = false;
        LoadDataClick(TAnalysisSender::Reset1);
        break;
      case TMenuCheckOutcome::Open:
        break;
    }
    // This comes after the checks, so a refused item leaves both group arrays untouched.
    ApplyProcessingGroups(Item, Analysis.OneDProcessingGroups, Analysis.TraceProcessingGroups);
    windows.ShowStepDialog(TStepDialog::Trace, caption);
    if (Item == TProcessingMenuItem::FKFilter) {
      // The name set earlier in this branch is replaced for this one item. StepRectangleRelease
      // compares the current step name with this exact text to decide whether a drawn rectangle is
      // stored as trace and sample ranges, so the spelling must stay the same in both places.
      windows.SetCurrentStepName("fk filter");
      windows.SelectFKFilter();
    }
  }
  // A sequence window that is already open is shown again after the step dialog. A closed one
  // stays closed.
  if (windows.SequenceWindowVisible()) windows.ShowSequenceWindow();
}

// If a step dialog is open, the sequence window joins it and that dialog's sequence processing is
// ticked; the filter dialog is asked first and wins if both are visible. With neither open, the 1D
// processing groups are cleared, both dialogs are closed and the sequence window opens alone.
void TDataAnalysis::SequenceProcessing1Click() {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (!windows.SequenceWindowAvailable()) return;
  for (TStepDialog dialog : {TStepDialog::Filter, TStepDialog::Trace}) {
    if (!windows.StepDialogVisible(dialog)) continue;
    windows.ShowSequenceWindow();
    windows.TickSequenceProcessing(dialog);
    return;
  }
  Analysis.OneDProcessingGroups.fill(false);
  windows.SetCurrentStepName("");
  windows.CloseStepDialog(TStepDialog::Filter);
  windows.CloseStepDialog(TStepDialog::Trace);
  windows.ShowSequenceWindow();
}

void TDataAnalysis::RunNetClick() {
  // Started as it is, without a shell; where it lies is a setting. A Windows
  // place ("c:\\vorlen\\kestrova.exe", the default) means the simulator beside
  // this program, working in the exchange folder the modelling runs use.
  std::string program = WindowSettings.RunNetProgram;
  std::string folder = WindowSettings.RunNetFolder;
  // A letter followed by a colon marks the Windows place. The cast is needed because isalpha is
  // undefined for negative char values, which bytes beyond ASCII can be.
  if (program.size() >= 2 && std::isalpha(static_cast<unsigned char>(program[0])) && program[1] == ':') {
    const size_t slash = program.find_last_of("\\/");
    // The path is cut down to the file name: "c:\\vorlen\\kestrova.exe" becomes "kestrova.exe".
    // Without any slash only the drive is removed, so "c:sim.exe" becomes "sim.exe".
    program = CompanionProgramPath(slash == std::string::npos ? program.substr(2) : program.substr(slash + 1));
    folder = CompanionExchangeDirectory();
    // The simulator runs the task the modelling window's raster or FD start
    // wrote; a running copy has none until then.
    std::error_code ec;
    // With the error code argument a file system error does not throw but counts as a missing task
    // file. The test applies to the companion simulator only; a program configured in another way
    // starts without it.
    if (!std::filesystem::exists(FDCommunicationFileName(), ec)) {
      ShowErrorOk("no FD-task prepared in this session - please raster a model in the modelling window first "
                  "(DoRaster or StartFD)");
      return;
    }
  }
  // It has no window of its own: a failure is told with its own line.
  const std::string name = FromStoredName(program).filename().string();
  // The text handed over is for a program that starts and then fails. A false return means that it
  // did not start, which is reported with the whole path instead of the bare name.
  if (!StartCompanion(program, folder, "the FD-program " + name + " ended with an error"))
    ShowErrorOk("error during starting program " + program);
}

// -------------------------------------------------------- file header, print

void TDataAnalysis::EditFileHeader1Click() {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  // Three editors share this command and the first matching case wins: the quick geometry of a
  // quickly opened line, then the trace header table in crosshole mode, then the file header
  // editor.
  if (GlobalSettings.Lumox2DMode && Analysis.QuickOpenDone) {
    if (!windows.QuickGeometryAvailable()) return;
    windows.ShowQuickGeometryProcessing();
    SpeedButton6Click(TAnalysisSender::None);
    return;
  }
  if (GlobalSettings.CrossholeMode) {
    if (!windows.TraceHeaderTableAvailable()) return;
    MakeLineCurrent(1);
    // The input and the output header are made the same file before the table opens as an editor.
    Files.OutputHeaderFileName = Files.InputHeaderFileName;
    windows.ShowTraceHeaderTableAsEditor();
    return;
  }
  Files.AuxDataFileName = Files.DataFileNames[1];
  if (Files.AuxDataFileName.empty()) {
    ShowErrorAbort("no file loaded");
    return;
  }
  if (!windows.FileHeaderEditorAvailable()) return;
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.AuxDataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // The parameters are read after both header names are set and before the editor opens.
  ReadParameterFile(1, 3, 0);
  if (windows.EditFileHeader()) {
    bool failed = true;
    OpenProfileHeader(failed, Files.DataFileNames[1], 1);
  }
}

void TDataAnalysis::TraceHeaderTabella1Click() {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  // The file test comes before the availability test, so a user with nothing loaded gets the
  // message in either case.
  if (Files.DataFileNames[1].empty()) {
    ShowErrorAbort("no file loaded");
    return;
  }
  if (!windows.TraceHeaderTableAvailable()) return;
  MakeLineCurrent(1);
  windows.ShowTraceHeaderTableAsEditor();
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::ProjectFileHeaders1Click() {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (windows.ProjectFileHeadersAvailable()) windows.ShowProjectFileHeaders();
}

// The inner block destroys the form before the reset runs. The reset follows however the form was
// closed, because the result of exec is not looked at.
void TDataAnalysis::export1Click() {
  {
    TDataExportForm form(this);
    form.exec();
  }
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::print1Click() {
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  // The several-files run lets the message loop run; a second print waits for it.
  if (batchPrinting_ || !windows.PrintAvailable()) return;
  const PrintCommandReport report;
  // The flag is cleared before the dialog, so a cancelled print leaves it false.
  Analysis.PrintConfirmed = false;
  Analysis.PrintSource = 1;
  // A function is handed over instead of a picture, so image 1 is read as it stands when the
  // dialog asks for it. The function holds this window by pointer.
  windows.PreparePrintDialog(ShowColorBars->isChecked(), [this] { return Image[1]->Picture; });
  // The state is read once, so the dialog and the request work with the same value.
  const bool layerShow = SpeedLayerShow->isChecked();
  const TPrintDialogChoice choice = windows.ShowPrintDialog(layerShow);
  Analysis.PrintConfirmed = choice.Confirmed;
  if (!choice.Confirmed) return;
  TPrintRequest request;
  request.LayerShow = layerShow;
  request.PrintLine = choice.PrintLine;
  request.PrintLayerShow = choice.PrintLayerShow;
  request.ColorBar = ShowColorBars->isChecked();
  request.LegendPosition = choice.LegendPosition;
  request.WithHeaderBoxes = choice.WithHeaderBoxes;
  request.Picks = SpeedPick->isChecked();
  // The printed picks follow the pick panel's boxes as they are now.
  if (request.Picks) PickingInStep();
  // This is the width of the data area without the margins: an image 1000 pixels wide with margins
  // of 60 and 20 gives 920.
  request.PrintWidth = Image[1]->width() - Slots.PlotMarginRight - Slots.PlotMarginLeft;
  const auto printOne = [&] {
    const std::string one = Files.DataFileNames[1], two = Files.DataFileNames[2];
    // A raster drawn with interpolated traces or samples prints from a file
    // interpolated the same way, which stands in for the line meanwhile.
    if (data_analysis::IsPointMode())
      for (int slot : {1, 2}) {
        if (slot == 2 && !Plot.PlotShowSecondLine) continue;
        const PlotSlotView& v = Slots.View[size_t(slot)];
        int32_t traces = v.TraceInterpolationFactor, samples = v.SampleInterpolationFactor;
        // The copy is skipped only when neither direction is interpolated. Factors of 1 for traces
        // and 4 for samples still need it.
        if (traces <= 1 && samples <= 1) continue;
        const std::string base = Dirs.ProjectDirectory + (slot == 1 ? "/DUMMYDA1" : "/DUMMYDA2");
        // The call below is given only the data file name, so the header belonging to it is named
        // here beforehand.
        Files.OutputHeaderFileName = base + ".PAR";
        // If the interpolation fails the name is not replaced, and the line prints from its own
        // file.
        if (InterpolateProfileByFactors(Files.DataFileNames[size_t(slot)], base + ".DAT", traces, samples, slot))
          Files.DataFileNames[size_t(slot)] = base + ".DAT";
      }
    MakeLineCurrent(1);
    // The titles name the lines, not the files standing in for them.
    request.Title1 = GlobalSettings.Lumox2DMode ? Files.ProfileBaseName : FileNameOfPath(one);
    request.Title2 = FileNameOfPath(two);
    setEnabled(false);
    CoreAdaptationPrintOverlay& overlays = InstallCoreAdaptationPrintOverlay();
    // The overlay settings are written before each print, so they follow the buttons as they are
    // now and not as an earlier print left them.
    overlays.ShowCores = Coredata1->isChecked();
    overlays.ShowAdaptation = SpeedVelAdaptation->isChecked();
    windows.PrintProfile(request);
    setEnabled(true);
    show();
    Files.DataFileNames[1] = one;
    Files.DataFileNames[2] = two;
    MakeLineCurrent(1);
    // The print ran over other ranges and files: the window starts again from the whole line.
    Reset1Click(TAnalysisSender::None);
  };
  // In the 2D and crosshole modes named here the loaded line is printed even if several files were
  // asked for.
  if (!choice.SeveralFiles || GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode) {
    // Nothing loaded is nothing to print: no empty page.
    if (Files.DataFileNames[1].empty()) {
      ShowErrorAbort("no profile loaded");
      return;
    }
    // The interpolated copy is made before the print starts: a flag left
    // from before would stop it after its first traces.
    Flags.CancelFlag = false;
    printOne();
    return;
  }
  FileDialogRequest files;
  files.InitialFolder = Dirs.ProjectDirectory;
  files.Filter = kSeveralFilesFilter;
  const FileDialogResult chosen = ChooseFilesToOpen(files);
  // This return comes before batchPrinting_ is set, so a cancelled file choice does not block
  // later prints.
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::vector<std::string> names = SeveralFilesPrintOrder(chosen.Files);
  const int n = int(names.size());
  if (n > 1) report.SeveralDocuments();
  // From here the loop may be left by break but not by return: the lines after it hide the
  // progress and clear this flag, and a flag left set would make every later print1Click return at
  // once.
  batchPrinting_ = true;
  request.OneOfSeveral = true;
  BeginLongOperation();
  Progress& progress = CurrentProgress();
  progress.setMaximum(n);
  progress.setStep(1);
  progress.setPosition(0);
  for (int i = 1; i <= n; ++i) {
    const std::string& name = names[size_t(i - 1)];
    progress.clearLines();
    for (const std::string& line : SeveralFilesStatusLines(i, n, name)) progress.addLine(line);
    // A Cancel arriving here makes this file the last, which is still
    // loaded and printed whole.
    const bool last = !ProcessProgressEvents();
    // The Cancel is now remembered in last. The flag itself must be cleared, or it would cut short
    // the loading and printing of this file.
    Flags.CancelFlag = false;
    Files.DataFileNames[1] = name;
    // The names that go with the file are set before LoadDataClick, so the load does not find
    // those of the file before.
    const TChosenFileNames chosenNames = ChosenFileNames(name);
    Analysis.ScratchText1 = chosenNames.ScratchText1;
    Files.VelocityFileName = chosenNames.VelocityFileName;
    LoadDataClick(TAnalysisSender::print1);
    printOne();
    // Events are handled once more, so a Cancel pressed during the print takes effect before the
    // next file. In the test below last stands for a Cancel from before the load, and the flag for
    // one that came since it was cleared.
    ProcessProgressEvents();
    if (last || Flags.CancelFlag) {
      progress.addLine("batch printing cancelled - actual printing is still completed");
      break;
    }
    progress.stepIt();
  }
  progress.hide();
  Flags.CancelFlag = false;
  batchPrinting_ = false;
}

// --------------------------------------------------- project, about, help

void TDataAnalysis::printer1Click() { ShowPrinterSetupDialog(this); }

void TDataAnalysis::ProjectDir1Click() {
  TProjectdirectory dialog(this);
  dialog.exec();
}

void TDataAnalysis::AboutClick() {
  TAboutBox box(this);
  box.exec();
}

void TDataAnalysis::content1Click() { ShowHelpTopic(100); }

// ------------------------------------------------------------ fonts, cursor

void TDataAnalysis::FontItemClick(QAction* Item) {
  // Any action other than the first three selects the report font.
  TProgramFont* font = Item == Textfont1     ? &ProgramFonts.TextFont
                       : Item == Numberfont1 ? &ProgramFonts.NumberFont
                       : Item == Symbolfont1 ? &ProgramFonts.SymbolFont
                                             : &ProgramFonts.ReportFont;
  // The chooser works on copies, so a dialog that is not accepted leaves the program font as it
  // was.
  QFont chosen = font->Font;
  QColor color = QColorOf(font->Color);
  if (ChooseFont && ChooseFont(chosen, color)) {
    // The attributes are copied one by one, so other properties of the program font survive the
    // choice. Assigning the whole chosen font would replace those too.
    font->Font.setFamily(chosen.family());
    font->Font.setPointSize(chosen.pointSize());
    font->Font.setBold(chosen.bold());
    font->Font.setItalic(chosen.italic());
    font->Font.setUnderline(chosen.underline());
    font->Font.setStrikeOut(chosen.strikeOut());
    font->Color = ColorValueOf(color);
  }
  // The text and number fonts determine how much room the axis labels need, so the space is
  // computed again for them. The symbol and report fonts have no part in it.
  if (Item == Textfont1 || Item == Numberfont1) {
    const TAxisLabelSpace space = data_analysis::AxisLabelSpaceOfFonts();
    Plot.AxisWidth = space.VerticalAxisWidth;
    Plot.AxisHeight = space.HorizontalAxisHeight;
  }
}

void TDataAnalysis::Arrow1Click(TCursorItem Item) {
  // The four marks are derived together from the clicked item and written back to the actions,
  // which overrides the flip Qt has made on the clicked one. ShowReadouts later reads
  // cursorChecks_.LargeCross to decide whether to draw the cross hair.
  cursorChecks_ = CursorChecksAfterClick(Item);
  Arrow1->setChecked(cursorChecks_.Arrow);
  Blackarrow1->setChecked(cursorChecks_.BlackArrow);
  Cross1->setChecked(cursorChecks_.Cross1);
  LargeCross1->setChecked(cursorChecks_.LargeCross);
  switch (CursorShapeOf(cursorChecks_)) {
    case TCursorShape::Arrow:
      setCursor(Qt::ArrowCursor);
      break;
    case TCursorShape::Cross:
      setCursor(Qt::CrossCursor);
      break;
    case TCursorShape::Custom1:
      setCursor(CustomCursor1());
      Image[1]->update();
      break;
  }
}

// -------------------------------------------------------- adjust trace gain

void TDataAnalysis::adjusttracegain1Click() { SetAdjustTraceGainMode(!adjusttracegain1->isChecked()); }

void TDataAnalysis::SetAdjustTraceGainMode(bool On) {
  // The old state must be read before the check mark changes. It tells below whether the mode was
  // really on, so a trace header table opened by another command is not closed.
  const bool before = adjusttracegain1->isChecked();
  adjusttracegain1->setChecked(On && !Files.DataFileNames[1].empty());
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  if (!adjusttracegain1->isChecked()) {
    if (windows.TraceHeaderTableExists() && before) windows.CloseTraceHeaderTable();
    return;
  }
  Plot.PlotOptionsTarget = kTargetDataAnalysis;
  // Switching off first makes the call with true a fresh start even when the trace gain was
  // already on.
  SwitchTraceGain(false);
  SwitchTraceGain(true);
  // The box and the stored setting are changed together so that they agree.
  ShowAmplitudes->setChecked(true);
  WindowSettings.AmplitudesVisible = true;
  SpeedButton6Click(TAnalysisSender::None);
  // The mode also works without the table: ChangeTraceGain alters the factors by mouse and updates
  // the table only if it exists.
  if (windows.TraceHeaderTableAvailable()) windows.ShowTraceHeaderTableForGains();
}
