// The layer-show panel of the 2D data analysis window: the mode buttons that
// choose the task of the layer-show window, the drawing choices, and the
// layer show drawn over line 1 and into the second image after a plot.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <filesystem>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LayerShowViews.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/CommentMarkerTable.h"
#include "state/CommentMarkerState.h"
#include "platform/ColorCaption.h"
#include "platform/FlowLayout.h"
#include "platform/RadioGroup.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/InputQueryForm.h"
#include "display/PlotInForm.h"
#include "state/QueryResults.h"
#include "core/TextRoutines.h"
#include "modelling/window/ModellingForm.h"
#include "state/LayerModel.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/AnalysisState.h"
#include "state/ProfileState.h"
#include "state/LineSlots.h"
#include "core/HeaderRecord.h"
#include "traveltime/LayerShowDrawing.h"
#include "traveltime/LayerShowExport.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowForm.h"
#include "traveltime/LayerShowHost.h"
#include "traveltime/LayerShowPrinting.h"

// Runs the layer-show mode of the analysis window: it builds the control strip, switches the mode
// on and off, opens the layer-show window for a chosen task and draws the current show after a
// plot. The layer-show code reaches the window through a host object, which reads the controls
// afresh at each call and hands out the window's pictures. The current show is known by
// LayerShow.LayerShowFileName, and loading, flipping and drawing all work through that name.
// Colours and line styles lie in the shared LayerCodes tables. BuildLayerShowPanel must run first,
// since it creates the controls and the host that the other methods use.
class TDataAnalysis::LayerShowPanelHost : public LayerShowHost {
 public:
  explicit LayerShowPanelHost(TDataAnalysis& Window) : w_(Window) {}
  // The task is read from the buttons and stored nowhere else. LayerShowModeClick keeps at most
  // one of them down, so the order of the tests does not matter; with all three up the answer is
  // None.
  TLayerShowTask Task() const override {
    if (w_.CreateButton->isChecked()) return TLayerShowTask::Create;
    if (w_.CreateLayerReport->isChecked()) return TLayerShowTask::Report;
    if (w_.CreateLayerVelocity->isChecked()) return TLayerShowTask::Velocity;
    return TLayerShowTask::None;
  }
  TLayerShowDrawChoices DrawChoices() const override {
    TLayerShowDrawChoices c;
    c.ShowPicks = w_.ShowPicks->isChecked();
    c.DistAxis = w_.LayerShowDistAxis->isChecked();
    c.Grid = w_.LayerShowGrid->isChecked();
    c.UseColors = w_.LayerShowUseColors->isChecked();
    c.Fill = w_.LayerShowFill->isChecked();
    c.FillWithVelocities = w_.LayerShowFillWithVelocities->isChecked();
    // A negative index, meaning no choice in the group, counts as 0, which is "above image".
    c.LegendPosition = std::max(0, w_.LegendRadioGroup->ItemIndex());
    c.LegendName = w_.LegendNameEdit->text().toStdString();
    c.VelocityText = w_.VelocityEdit->text().toStdString();
    return c;
  }
  bool LayerShowShown() const override { return w_.SpeedLayerShow->isChecked(); }
  std::vector<TCommentGridRow> CommentGrid() const override {
    std::vector<TCommentGridRow> rows;
    for (const TCommentMarkerRow& r : CommentMarkers.Rows) rows.push_back({r.Distance, r.Comment});
    return rows;
  }
  void ReloadCommentMarkers() override {
    CommentMarkers.Rows.clear();
    ::MakeLineCurrent(1);
    LoadMarkersFromDataFile(Files.DataFileNames[1], false);
    std::erase_if(CommentMarkers.Rows, [](const TCommentMarkerRow& r) { return r.Trace <= 0; });
    w_.RefillMarkerGrid();
  }
  void HideCommentGrid() override { w_.EditStringGrid1->hide(); }
  bool CoresShown() const override { return w_.Coredata1 && w_.Coredata1->isChecked(); }
  // The leading :: is needed: without it the method would find itself by name and call itself
  // without end.
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
  void Redraw() override { w_.Reset1Click(TAnalysisSender::None); }
  // Only images 1 and 2 take part in a layer show; another number gives null, so callers must test
  // the result. The pointer leads to the window's own picture, not to a copy, and drawing through
  // it changes what the window shows.
  QImage* Image(int n) override { return n >= 1 && n <= 2 ? &w_.Image[n]->Picture : nullptr; }
  QImage* WorkImage(int n) override { return n >= 1 && n <= 2 ? &w_.ImageWork[n] : nullptr; }
  void ImagesChanged() override {
    w_.Image[1]->update();
    w_.Image[2]->show();
    w_.Image[2]->update();
  }
  void ShowFileInfo(int Slot, const std::string& FileName) override {
    if (!w_.ImageInfo1->isChecked() || Slot < 1 || Slot > 4) return;
    w_.SetFileInfoText(Slot, ShownName(FileName));
  }

 private:
  // The window owns this host through layerShowHost_, so the reference must not be used once the
  // window is being taken down.
  TDataAnalysis& w_;
};

namespace {

std::string LineDataFolder() { return Dirs.ProjectDirectory + "/LINEDATA/"; }

void ExportLayerShowClick(TDataAnalysis& w);

// "load": another layer show becomes the current one.
void LoadLayerShowClick(TDataAnalysis& w) {
  FileDialogRequest r;
  r.InitialFolder = LineDataFolder();
  r.Filter = "layer show (*.LAY)|*.LAY";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // A show that cannot be opened (or its code file) is refused here, once,
  // instead of at every drawing; the show loaded before stays.
  LayerShowReader probe;
  TLayerCodeTable codes;
  if (!probe.Open(chosen.Files.front(), codes)) return;
  probe.Close();
  // Only the name is kept. DrawLayerShowAfterPlot passes it to the drawing code each time, so the
  // file must stay where it is while the show is current.
  LayerShow.LayerShowFileName = chosen.Files.front();
  w.Reset1Click(TAnalysisSender::None);
  if (w.LayerShowFill->isChecked() && w.LayerShowFillWithVelocities->isChecked()) ExportLayerShowClick(w);
}

// "x-flip": the current show mirrored into a new file, which then is shown.
void XFlipLayerShowClick(TDataAnalysis& w) {
  std::string name;
  if (!InputQueryText("new layer-show name", "enter new layer show name", name) || name.empty()) return;
  if (!AcceptNewName(name)) return;
  // The suggested distance is the length of the profile: a line from 10 to 60 offers 50. The user
  // may replace it, and text that is not a number ends the command before a file is touched.
  std::string distance = FormatGeneral(Profile.ProfileEnd - Profile.ProfileStart, 7);
  if (!InputQueryText("flip distance", "enter flip distance", distance) || distance.empty()) return;
  double flip = 0;
  if (!TryParseReal(distance, flip)) {
    ShowErrorAbort("'" + distance + "' is not a valid floating point value");
    return;
  }
  const std::string target = LineDataFolder() + name + ".LAY";
  const std::filesystem::path disk = FromStoredName(target);
  // The target is compared with the current show both as text and as a file on disk, so another
  // spelling of the same path is refused too. Otherwise the flip would be given one file as its
  // source and its target.
  if (SameTextAnsi(target, LayerShow.LayerShowFileName) || SameFile(disk, FromStoredName(LayerShow.LayerShowFileName))) {
    ShowErrorAbort("the new layer show may not replace the shown one");
    return;
  }
  std::error_code ec;
  // With the error code passed in, a failing check does not throw; it counts as "does not exist"
  // and no question is asked.
  if (std::filesystem::exists(disk, ec) && !AskYesNo("file " + target + " already exists - overwrite?")) return;
  bool error = false;
  FlipLayerShowFile(LayerShow.LayerShowFileName, target, error, float(flip));
  // After a failed flip the name stays unchanged, so the show from before remains the current one.
  if (error) return;
  LayerShow.LayerShowFileName = target;
  w.Reset1Click(TAnalysisSender::None);
}

// "generate Vorlenw rasterfile": the modelling window loads the exported
// model over the layer-show image's range and fills it into
// ROHDATA/<MODEL>.DAT; a radar export becomes a depth-velocity profile in m/ns.
void RasteriseExportedModel(TDataAnalysis& w, const std::string& ModelFile, bool Extrapolate, bool Radar) {
  // A modelling window that is already open is closed first. Its pointer is not used again: the
  // form to work with comes from EnsureModellingForm.
  if (TModellingForm* open = ModellingFormInstance()) open->close();
  TModellingForm* modelling = EnsureModellingForm(&w);
  modelling->show();
  // The load call is given no file name, so the name has to be in ModelFileName before it.
  LayerModels.ModelFileName = ModelFile;
  modelling->loadfromASCII1Click(TModelExchangeCaller::DataAnalysis);
  if (LayerModels.CurrentModel) {
    TLayerModel& m = *LayerModels.CurrentModel;
    // ReadAsciiModelFile may bring its own wave type; the raster is always elastic seismic.
    m.WaveType = 10;
    // Slot 2 holds the plot range of the layer-show image. The limits go into the model and into
    // the edit fields alike, so that the form's text and the model agree when the plot is reset
    // below.
    const PlotSlotView& v = Slots.View[2];
    m.XMin = float(v.PlotOriginX);
    m.XMax = float(v.PlotEndX);
    m.ZMin = float(v.PlotOriginY);
    m.ZMax = float(v.PlotEndY);
    modelling->XMinEdit->setText(QString::fromStdString(FormatGeneral(m.XMin, 7)));
    modelling->XMaxEdit->setText(QString::fromStdString(FormatGeneral(m.XMax, 7)));
    modelling->ZMinEdit->setText(QString::fromStdString(FormatGeneral(m.ZMin, 7)));
    modelling->ZMaxEdit->setText(QString::fromStdString(FormatGeneral(m.ZMax, 7)));
  }
  modelling->ResetPlotButtonClick(TModellingCaller::OtherWindow);
  if (Extrapolate) modelling->ExtrapolateButtonClick(TExtrapolateKind::Horizontal);
  // The name is cleared so that it can serve as the sign of success: if it is still empty after
  // FillButtonClick, no raster was made and there is no header to change.
  Files.DataFileNames[7].clear();
  modelling->FillButton->setChecked(true);
  modelling->FillButtonClick(TModelExchangeCaller::DataAnalysis);
  if (!Files.DataFileNames[7].empty() && Radar) {
    // The filled header with depth down and velocity as its amplitude.
    ReadHeaderOfLineSlotFull(7);
    // The output name is set to the header just read, so WriteParameterFile puts the changed units
    // back into that same header. The vertical axis takes the distance unit, for example "m" in
    // place of "ns".
    Files.OutputHeaderFileName = Files.HeaderFileName;
    Profile.TimeDimension = Profile.DistanceDimension;
    Plot.AmplitudeUnit = "v [m/ns]";
    WriteParameterFile(false);
  }
  modelling->close();
}

// "export": the layer boundaries as an ASCII model file <project>/ASCII/<name>.mod.
void ExportLayerShowClick(TDataAnalysis& w) {
  if (LayerShow.LayerShowFileName.empty()) return;
  TInputQueryForm query(&w);
  std::string upper;
  // The suggested name is the show's file name in capitals without folder and extension:
  // ".../LINEDATA/line1.LAY" gives "LINE1".
  UpperCaseText(FileNameOfPath(LayerShow.LayerShowFileName), upper);
  StripFileExt(upper);
  query.ExportLayerShowFileNameEdit->setText(QString::fromStdString(upper));
  query.ExportLayerShowXRasterEdit->setValue(Profile.NumberOfTraces);
  query.ExportLayerShowYRasterEdit->setValue(Profile.NumberOfSamples);
  query.ExportLayerShow->show();
  // The flag tells a started export from a dialog that was merely closed, as the result of exec is
  // not looked at. It is cleared before the dialog, so an old value cannot start an export, and
  // again once it has been seen.
  QueryResults.ExportLayerShowStarted = false;
  query.exec();
  if (!QueryResults.ExportLayerShowStarted) return;
  QueryResults.ExportLayerShowStarted = false;
  std::string name = query.ExportLayerShowFileNameEdit->text().toStdString();
  const bool raster = query.ExportLayerShowVorlenwFile->isChecked();
  Profile.InputNumberOfTraces = query.ExportLayerShowXRasterEdit->value();
  Profile.InputNumberOfSamples = query.ExportLayerShowYRasterEdit->value();
  if (name.empty() || !AcceptNewName(name)) return;
  const std::filesystem::path model = FromStoredName(Dirs.ProjectDirectory + "/ASCII/" + name + ".mod");
  std::error_code ec;
  if (std::filesystem::exists(model, ec) && !AskYesNo("file " + model.string() + " already exists - overwrite?")) return;
  std::string show = LayerShow.LayerShowFileName;
  // The unit is copied before the export, so the choice between radar ("ns") and other data rests
  // on the line's own unit, whatever happens to Profile afterwards.
  const std::string timeDimension = Profile.TimeDimension;
  ExportLayerShowToModel(show, name, query.ExportLayerShowPinchedOutLayers->isChecked());
  // The fill writes the raster's own amplitude scale and unit into the shared
  // display values; the line is drawn again with the ones it had.
  const DisplaySettings lineDisplay = Plot;
  if (raster) RasteriseExportedModel(w, model.string(), query.ExportLayerShowHorizontalExtrapolation->isChecked(),
                                     timeDimension == "ns");
  MakeLineCurrent(1);
  CopyWindowDisplayValues(Plot, lineDisplay);
  Plot.AmplitudeUnit = lineDisplay.AmplitudeUnit;
  w.Reset1Click(TAnalysisSender::None);
}

// Loading fills the code tables but does not touch the controls; the caller has to refresh the
// entry on show, as the "load" button does with showEntry.
void LayerShowColorFileClick(bool Save) {
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory + "/";
  r.Filter = "layershow colors(*.lco)|*.lco";
  r.DefaultExt = "LCO";
  const FileDialogResult chosen = Save ? ChooseFileToSave(r) : ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  if (Save) SaveLayerShowColors(chosen.Files.front());
  else LoadLayerShowColors(chosen.Files.front());
}

}  // namespace

void TDataAnalysis::BuildLayerShowPanel() {
  LayerShowPanel = new QWidget(this);
  // The name has to be set before docking, because DockToolPanel places the panels at once and
  // ranks them by object name. "LayerShowPanel" has rank 3, below the pick panel; an unknown name
  // would be sorted to the end.
  LayerShowPanel->setObjectName("LayerShowPanel");
  DockToolPanel(LayerShowPanel);
  // A strip below the button bar: its groups in a row that wraps in a narrow window.
  auto* strip = new FlowLayout(LayerShowPanel, 8);
  // Each group is one widget to the wrapping strip, so its controls stay side by side and only
  // whole groups move to the next row.
  const auto group = [this, strip] {
    auto* holder = new QWidget(LayerShowPanel);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(holder);
    return std::make_pair(holder, row);
  };
  auto [modesHolder, modes] = group();
  CreateButton = data_analysis::AddToolButton(modesHolder, modes, "CreateButton", "create", "", true);
  CreateLayerReport =
      data_analysis::AddToolButton(modesHolder, modes, "CreateLayerReport", "create report", "", true);
  CreateLayerVelocity =
      data_analysis::AddToolButton(modesHolder, modes, "CreateLayerVelocity", "create velocity", "", true);
  auto [boxesHolder, boxes] = group();
  LayerShowDistAxis = data_analysis::AddCheckBox(boxesHolder, boxes, "LayerShowDistAxis", "dist.axis");
  LayerShowDistAxis->setChecked(true);
  ShowPicks = data_analysis::AddCheckBox(boxesHolder, boxes, "ShowPicks", "show picks");
  ShowPicks->setChecked(true);
  ShowPicks->setToolTip("if activated the picks are shown in the upper image");
  LayerShowGrid = data_analysis::AddCheckBox(boxesHolder, boxes, "LayerShowGrid", "grid");
  LayerShowGrid->setChecked(true);
  LayerShowUseColors = data_analysis::AddCheckBox(boxesHolder, boxes, "LayerShowUseColors", "use colors");
  LayerShowFill = data_analysis::AddCheckBox(boxesHolder, boxes, "LayerShowFill", "fill layers");
  LayerShowFill->setToolTip("if activated the layer above the boundary is filled using the actual layershow color");
  LayerShowFillWithVelocities =
      data_analysis::AddCheckBox(boxesHolder, boxes, "LayerShowFillWithVelocities", "with velocities");
  LegendRadioGroup =
      new RadioGroup("legend position", {"above image", "upper left", "lower left"}, LayerShowPanel, Qt::Horizontal);
  LegendRadioGroup->setObjectName("LegendRadioGroup");
  LegendRadioGroup->SetItemIndex(0);
  strip->addWidget(LegendRadioGroup);
  auto [nameHolder, name] = group();
  LegendNameEdit = new QLineEdit("layer ", nameHolder);
  LegendNameEdit->setObjectName("LegendNameEdit");
  LegendNameEdit->setToolTip("enter the default prefixname of the legend - if nil no legend is plotted");
  name->addWidget(new QLabel("legend name", nameHolder));
  name->addWidget(LegendNameEdit);
  const auto legendNumberEdit = [nameHolder, name](const char* Name, const char* Caption, const char* Hint) {
    auto* edit = new QLineEdit(nameHolder);
    edit->setObjectName(Name);
    edit->setToolTip(Hint);
    edit->setFixedWidth(40);
    name->addWidget(new QLabel(Caption, nameHolder));
    name->addWidget(edit);
    return edit;
  };
  LegendSizeEdit = legendNumberEdit("LegendSizeEdit", "size", "enter the max. size of each legend in characters");
  LegendScaleNumberEdit =
      legendNumberEdit("LegendScaleNumberEdit", "rows", "enter the number of rows the legend is subdivided into");
  // textEdited reports typing but not setText, so filling these fields when the mode is switched
  // on does not write back into LayerCodes.
  connect(LegendSizeEdit, &QLineEdit::textEdited, this, [this] { LegendSizeEditChange(); });
  connect(LegendScaleNumberEdit, &QLineEdit::textEdited, this, [this] { LegendScaleNumberEditChange(); });
  auto [filesHolder, files] = group();
  QToolButton* load = data_analysis::AddToolButton(filesHolder, files, "LoadLayerShow", "load");
  QToolButton* flip = data_analysis::AddToolButton(filesHolder, files, "XFlipLayerShow", "x-flip");
  // The drawing style of one layer code at a time, in the strip while "colors" is down.
  QToolButton* colors = data_analysis::AddToolButton(filesHolder, files, "LayerShowColor", "colors", "", true);
  auto [box, boxRow] = group();
  box->setObjectName("LayerShowColors");
  auto* code = new QSpinBox(box);
  code->setObjectName("LayerShowColorEdit");
  // The number is used directly as an index into the LayerCodes tables, so they need kLayerCodes +
  // 1 entries; entry 0 cannot be reached from here.
  code->setRange(1, kLayerCodes);
  boxRow->addWidget(new QLabel("number", box));
  boxRow->addWidget(code);
  QToolButton* color = data_analysis::AddToolButton(box, boxRow, "LayerShowColorA", "color");
  QCheckBox* thick = data_analysis::AddCheckBox(box, boxRow, "LayerShowThickA", "thick");
  QCheckBox* dash = data_analysis::AddCheckBox(box, boxRow, "LayerShowDashA", "dash");
  QToolButton* colorLoad = data_analysis::AddToolButton(box, boxRow, "LayerShowColorLoad", "load");
  QToolButton* colorSave = data_analysis::AddToolButton(box, boxRow, "LayerShowColorSave", "save");
  box->hide();
  const auto showEntry = [this] { data_analysis::ShowLayerShowColorEntry(*this); };
  connect(colors, &QToolButton::clicked, this, [this, colors, box = box] {
    box->setVisible(SpeedLayerShow->isChecked() && colors->isChecked());
    // The strip may have grown by a row.
    ToolPanelShownOrHidden();
  });
  connect(code, &QSpinBox::valueChanged, this, showEntry);
  connect(color, &QToolButton::clicked, this, [this, code, showEntry] {
    // A colour value holds red in the lowest byte, then green, then blue. 0x0080FF is thus red
    // 255, green 128, blue 0, and the shifts below put it together again in the same order.
    const TColorValue c = LayerCodes.LayerColors[size_t(code->value())];
    QColor chosen(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    // ChooseColor may be unset; the click then does nothing, just as when the choice is cancelled.
    if (!ChooseColor || !ChooseColor(chosen)) return;
    LayerCodes.LayerColors[size_t(code->value())] =
        TColorValue(chosen.red()) | TColorValue(chosen.green()) << 8 | TColorValue(chosen.blue()) << 16;
    showEntry();
  });
  // clicked is used rather than toggled because showEntry sets the box by setChecked. Stepping to
  // another code therefore only displays its style and stores nothing.
  connect(thick, &QCheckBox::clicked, this,
          [code, thick] { LayerCodes.LayerThickLines[size_t(code->value())] = thick->isChecked(); });
  connect(dash, &QCheckBox::clicked, this,
          [code, dash] { LayerCodes.LayerDashedLines[size_t(code->value())] = dash->isChecked(); });
  showEntry();
  connect(load, &QToolButton::clicked, this, [this] { LoadLayerShowClick(*this); });
  connect(flip, &QToolButton::clicked, this, [this] { XFlipLayerShowClick(*this); });
  connect(colorSave, &QToolButton::clicked, this, [] { LayerShowColorFileClick(true); });
  connect(colorLoad, &QToolButton::clicked, this, [showEntry] {
    LayerShowColorFileClick(false);
    showEntry();
  });
  QToolButton* exportShow = data_analysis::AddToolButton(filesHolder, files, "ExportLayerShow", "export");
  AddLayerShowViewButtons(*this, filesHolder, files);
  connect(exportShow, &QToolButton::clicked, this, [this] { ExportLayerShowClick(*this); });
  LayerShowFillWithVelocities->setEnabled(false);
  connect(LayerShowFill, &QCheckBox::clicked, this,
          [this] { LayerShowFillWithVelocities->setEnabled(LayerShowFill->isChecked()); });
  // Only a click by the user opens the export dialog. SpeedLayerShowClick clears this box with
  // setChecked, which raises no clicked signal.
  connect(LayerShowFillWithVelocities, &QCheckBox::clicked, this, [this] {
    if (LayerShowFill->isChecked() && LayerShowFillWithVelocities->isChecked()) ExportLayerShowClick(*this);
  });
  LayerShowPanel->hide();

  layerShowHost_ = std::make_unique<LayerShowPanelHost>(*this);
  // The registry gets a plain pointer while the window keeps ownership. ReleaseLayerShowPanel must
  // withdraw it before layerShowHost_ is destroyed.
  SetLayerShowHost(layerShowHost_.get());
  InstallLayerShowPrintOverlay();

  connect(SpeedLayerShow, &QToolButton::clicked, this, [this] { SpeedLayerShowClick(); });
  // The menu item turns the button and shows its state, however the button moved.
  connect(LayerShow1, &QAction::triggered, this, [this] {
    // setChecked raises toggled but not clicked, so the handler has to be called here by hand. The
    // toggled connection below carries the state back to the menu item, also after a refusal, and
    // cannot loop, since QAction::setChecked does not raise triggered.
    SpeedLayerShow->setChecked(!SpeedLayerShow->isChecked());
    SpeedLayerShowClick();
  });
  connect(SpeedLayerShow, &QToolButton::toggled, LayerShow1, &QAction::setChecked);
  for (QToolButton* b : {CreateButton, CreateLayerReport, CreateLayerVelocity})
    connect(b, &QToolButton::clicked, this, [this, b] { LayerShowModeClick(b); });
}

// Handles both directions of the button, whose new state is already set on entry. A refused
// switch-on raises the button and returns before any other setting has changed. Otherwise the
// display flags are set first and the redraw comes after them, because the layout reads those
// flags.
void TDataAnalysis::SpeedLayerShowClick() {
  if (SpeedLayerShow->isChecked()) {
    // The layer show is drawn against an upright, unreduced time axis.
    const char* refusal = Plot.PlotRotated90            ? "layer show not supported with Rotate90Degree display"
                          : Plot.PlotFlipYAxis          ? "layer show not supported with FlipYAxis display"
                          : Plot.PlotUseReductionVelocity ? "layer show not supported with reduction velocity display"
                                                        : nullptr;
    if (refusal) {
      ShowInformation(refusal);
      SpeedLayerShow->setChecked(false);
      return;
    }
  }
  const bool on = SpeedLayerShow->isChecked();
  ReleaseLayerShowViewButtons(*this);
  EditStringGrid1->hide();
  Slots.ShownLineCount = 2;
  Analysis.HelpContext = on ? 14000 : 10000;
  if (on) {
    // The layer show owns image 2: the velocity adaptation and the pick tool go off.
    if (SpeedVelAdaptation->isChecked()) SpeedVelAdaptation->setChecked(false);
    if (HyperbelPanel) {
      HyperbelPanel->hide();
      HyperbelPanel->setEnabled(false);
    }
    if (SpeedPick->isChecked()) {
      // setChecked raises no clicked signal, so the menu item and the panel are put in the
      // matching state here.
      SpeedPick->setChecked(false);
      Pick1->setChecked(false);
      PickPanel->hide();
      PickPanel->setEnabled(false);
    }
    PickGroupBox->hide();
    // The split gives image 2 a place of its own. It holds the layer show and not a second data
    // line, so PlotShowSecondLine is off.
    Plot.SplitVertical = true;
    Plot.SplitHorizontal = false;
    Plot.PlotShowSecondLine = false;
    // DrawChoices takes the velocity from this field's text, so the field starts from the current
    // medium velocity each time the mode is switched on.
    VelocityEdit->setText(QString::fromStdString(FormatGeneral(Plot.MediumVelocity, 7)));
    LegendSizeEdit->setText(QString::number(LayerCodes.LayerLegendSize));
    LegendScaleNumberEdit->setText(QString::number(LayerCodes.LayerLegendRows));
    LayerShowFillWithVelocities->setChecked(false);
  } else {
    // The 2D edition shows one line again.
    if (GlobalSettings.Lumox2DMode) Plot.SplitVertical = Plot.SplitHorizontal = Plot.PlotShowSecondLine = false;
    LayerShowFillWithVelocities->setChecked(false);
  }
  LayerShowPanel->setVisible(on);
  LayerShowPanel->setEnabled(on);
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  if (!Files.DataFileNames[1].empty()) Reset1Click(TAnalysisSender::None);
  // After the layout, which sets the exchange item by the shown lines.
  SecondLineMenu->menuAction()->setEnabled(!on);
  // When the mode goes off, the item is left as GenerateBoxSizes set it. Setting it before the
  // redraw would have no lasting effect, since the layout writes it anew.
  if (on) SecondToPrimary->setEnabled(false);
}

namespace {

// A half-typed number ("-", ".", "," or nothing) keeps the value; other non-integers are refused.
void TakeLegendNumber(const QLineEdit* Edit, int32_t& Value) {
  // This runs inside a Qt signal handler, which an exception must not leave, so the refusal
  // becomes a message here.
  try {
    TextToInteger(Edit->text().toStdString(), Value);
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
  }
}

}  // namespace

void TDataAnalysis::LegendSizeEditChange() { TakeLegendNumber(LegendSizeEdit, LayerCodes.LayerLegendSize); }

void TDataAnalysis::LegendScaleNumberEditChange() { TakeLegendNumber(LegendScaleNumberEdit, LayerCodes.LayerLegendRows); }

void TDataAnalysis::LayerShowModeClick(QToolButton* Sender) {
  // Exactly one mode button is down at a time; it chooses the window's task.
  for (QToolButton* b : {CreateButton, CreateLayerReport, CreateLayerVelocity})
    if (b != Sender) b->setChecked(false);
  // A click on the button that is already down raises it, which leaves no task and opens nothing.
  if (!Sender->isChecked()) return;
  // The form is created once and reused, and its finished signal is connected in the same step.
  // Connecting at each opening would run the closing work, and with it the export, several times.
  if (!LayerShowForm) {
    LayerShowForm = new TLayerShowForm(this);
    // The window works on the shown line and its picks: the rest waits until it closes.
    LayerShowForm->setModal(true);
    // Closing the layer-show window ends its task: the mode button goes up, and a
    // created show gets the cores drawn over it and, filled with velocities, its export.
    connect(LayerShowForm, &QDialog::finished, this, [this] {
      // The state is read before the buttons are raised; afterwards a created show could not be
      // told from a report or a velocity task.
      const bool created = CreateButton->isChecked();
      for (QToolButton* b : {CreateButton, CreateLayerReport, CreateLayerVelocity}) b->setChecked(false);
      if (!created) return;
      DrawCoresOnLayerShowImage();
      if (LayerShowFill->isChecked() && LayerShowFillWithVelocities->isChecked()) ExportLayerShowClick(*this);
    });
  }
  // show returns at once even for a modal form, so work that has to wait for the user belongs in
  // the finished handler above, not after these calls.
  LayerShowForm->FormActivate();
  LayerShowForm->show();
}

void TDataAnalysis::DrawLayerShowAfterPlot() {
  if (!SpeedLayerShow->isChecked() || LayerShow.LayerShowFileName.empty()) return;
  QImage& target = Image[2]->Picture;
  const QImage& time = Image[1]->Picture;
  // Image 2 takes the size of image 1, so that one set of pixel positions fits both: beside an 800
  // x 600 line, a 400 x 600 picture is replaced by one of 800 x 600. A picture that already fits
  // is kept.
  if (target.size() != time.size() || target.format() != QImage::Format_RGB32)
    target = QImage(time.size(), QImage::Format_RGB32);
  TLayerShowImages images{&Image[1]->Picture, &ImageWork[1], &target, &ImageWork[2], 1, 2};
  bool error = false;
  DrawLayerShowFile(LayerShow.LayerShowFileName, images, layerShowHost_->DrawChoices(), error,
                    LayerShow.LayerShowLayerNames);
  // The cores come after the layers so that they lie on top, and the repaint comes last, when both
  // pictures are finished.
  DrawCoresOnLayerShowImage();
  layerShowHost_->ImagesChanged();
}

// Takes back only what belongs to this window's kind of set-up: the print overlay if it is a
// LayerShowPrintOverlay, and the host if it is still this window's own. A host registered by
// someone else since then stays in place.
void TDataAnalysis::ReleaseLayerShowPanel() {
  if (dynamic_cast<LayerShowPrintOverlay*>(CurrentPrintLayerShowOverlay())) SetPrintLayerShowOverlay(nullptr);
  if (&CurrentLayerShowHost() == layerShowHost_.get()) SetLayerShowHost(nullptr);
}

// Copies the style of the selected code from LayerCodes to the controls. They are found by the
// object names given in BuildLayerShowPanel, so a renamed control makes this return without doing
// anything. It must be called after each change of the code number or of the tables.
void data_analysis::ShowLayerShowColorEntry(TDataAnalysis& Window) {
  auto* code = Window.findChild<QSpinBox*>("LayerShowColorEdit");
  auto* color = Window.findChild<QToolButton*>("LayerShowColorA");
  auto* thick = Window.findChild<QCheckBox*>("LayerShowThickA");
  auto* dash = Window.findChild<QCheckBox*>("LayerShowDashA");
  if (!code || !color || !thick || !dash) return;
  const size_t n = size_t(code->value());
  const TColorValue c = LayerCodes.LayerColors[n];
  ShowColorAsCaption(color, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  thick->setChecked(LayerCodes.LayerThickLines[n]);
  dash->setChecked(LayerCodes.LayerDashedLines[n]);
}
