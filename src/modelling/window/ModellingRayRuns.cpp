// The ray panel's runs and the travel-time panel of the modelling window:
// "start", the loading of travel-time sets and the panel's view switches.
// The runs themselves are logic in modelling/runs.
#include <QHBoxLayout>
#include <QScrollBar>
#include <QLabel>

#include "modelling/window/ModellingRayPanel.h"
#include "core/InputQueryForm.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterConversions.h"
#include "platform/RadioGroup.h"

namespace fs = std::filesystem;

// Adds the ray controls to the existing ray and tomography groups, then builds the Traveltimes
// menu and the travel-time panel under the model picture. It relies on the form being built
// already: both groups need their grid layouts, and Ray3DCheckBox, Refractions_check, Memo1,
// StartRayButton, HorScrollBar1 and VerScrollBar1 must exist, as they are used here without a
// test.
void TModellingForm::CreateRayRunPanel() {
  // The form becomes the parent and so the owner; rayPanel_ must not be deleted by hand.
  rayPanel_ = new RayRunPanel(this);
  RayRunPanel& P = *rayPanel_;
  auto* grid = static_cast<QGridLayout*>(RayGroupBox->layout());
  // Rows are counted on from what the grid already holds, so new controls go below the present
  // ones and further ones can be put in between without renumbering.
  int row = grid->rowCount();
  P.RayCheckRaster = new QCheckBox("raster");
  P.RayCheckRaster->setObjectName("RayCheckRaster");
  P.RayCheckRaster->setChecked(true);
  // Every "raster" box keeps the setting of the FD panel's box.
  connect(P.RayCheckRaster, &QCheckBox::clicked, this, [this] { CheckDoRasterClick(); });
  P.ReflectionsActLayer = new QCheckBox("act layer");
  P.ReflectionsActLayer->setObjectName("ReflectionsActLayer");
  P.RayRaster = new QPushButton("DoRaster");
  P.RayRaster->setObjectName("RayRaster");
  grid->addWidget(P.RayCheckRaster, row++, 0, 1, 2);
  grid->addWidget(P.ReflectionsActLayer, row++, 0, 1, 2);
  grid->addWidget(P.RayRaster, row++, 0, 1, 2);
  P.RayVorlenFile = new QCheckBox("vorlen rasterfile");
  P.RayVorlenFile->setObjectName("RayVorlenFile");
  grid->addWidget(P.RayVorlenFile, row++, 0, 1, 2);
  auto* rayShots = new QPushButton("create SeveralLines file");
  rayShots->setObjectName("RayGenerateBachFile");
  grid->addWidget(rayShots, row++, 0, 1, 2);
  connect(rayShots, &QPushButton::clicked, this, [this] { GenerateBachFileClick(); });
  P.Ray3DBox = new QGroupBox("3D-raytracing");
  P.Ray3DBox->setObjectName("Ray3DBox");
  P.Ray3DBox->setVisible(false);
  P.Ray3DListBox = new QListWidget;
  P.Ray3DListBox->setObjectName("Ray3DListBox");
  auto* cuts = new QVBoxLayout(P.Ray3DBox);
  cuts->addWidget(P.Ray3DListBox);
  auto* loadCuts = new QPushButton("load");
  loadCuts->setObjectName("Ray3DLoadModels");
  cuts->addWidget(loadCuts);
  connect(loadCuts, &QPushButton::clicked, this, [this] { FD3DLoadModelsClick(true); });
  grid->addWidget(P.Ray3DBox, row++, 0, 1, 2);
  connect(P.Check("Ray3DCheckBox"), &QCheckBox::clicked, this, [this] { rayPanel_->Ray3DCheckBoxClick(); });
  connect(P.RayRaster, &QPushButton::clicked, this, [this] { rayPanel_->RayRasterClick(); });
  P.WavefrontVelocityNumber = new QSpinBox;
  P.WavefrontVelocityNumber->setObjectName("WavefrontVelocityNumber");
  P.WavefrontVelocityNumber->setRange(1, 100);
  P.WavefrontVelocityNumber->setValue(1);
  P.WavefrontVelocityNumber->setToolTip("nr. of diff. velocities");
  auto* wavefront = new QWidget;
  wavefront->setObjectName("WaveFrontPanel");
  auto* wavefrontRow = new QHBoxLayout(wavefront);
  wavefrontRow->setContentsMargins(0, 0, 0, 0);
  wavefrontRow->addWidget(new QLabel("nr. of diff. velocities"));
  wavefrontRow->addWidget(P.WavefrontVelocityNumber);
  // Sets the starting state only, from the third entry of the ray-tracing type; nothing in this
  // method follows later changes of the type.
  wavefront->setVisible(RayTracingType->currentIndex() == 2);
  grid->addWidget(wavefront, row++, 0, 1, 2);
  P.AdaptActualReflector = new QPushButton("adapt reflector");
  P.AdaptActualReflector->setObjectName("AdaptActualReflector");
  P.AdaptActualReflector->setCheckable(true);
  // Stays disabled until Reflections_checkClick finds that reflections at the actual layer are
  // chosen without refractions.
  P.AdaptActualReflector->setEnabled(false);
  grid->addWidget(P.AdaptActualReflector, row++, 0, 1, 2);
  connect(P.AdaptActualReflector, &QPushButton::clicked, this, [this] { rayPanel_->AdaptActualReflectorClick(); });
  // The three boxes share one handler because each of them decides whether the reflector may be
  // adapted. The signal is clicked, not toggled: the handler ticks some of these boxes itself and
  // would otherwise call itself.
  for (QCheckBox* box : {Reflections_check, P.Check("Refractions_check"), P.ReflectionsActLayer})
    connect(box, &QCheckBox::clicked, this, [this] { rayPanel_->Reflections_checkClick(); });
  connect(RayOutputType, &QComboBox::currentIndexChanged, this, [this] { rayPanel_->Reflections_checkClick(); });

  // The tomography panel's ray check and display.
  auto* tomo = static_cast<QGridLayout*>(TomographyGroupBox->layout());
  int trow = tomo->rowCount();
  P.CheckRaysButton = new QPushButton("check rays");
  P.CheckRaysButton->setObjectName("CheckRaysButton");
  P.ShowRaysButton = new QPushButton("show rays");
  P.ShowRaysButton->setObjectName("ShowRaysButton");
  P.ShowColorRays = new QCheckBox("colored");
  P.ShowColorRays->setObjectName("ShowColorRays");
  tomo->addWidget(P.CheckRaysButton, trow++, 0, 1, 2);
  tomo->addWidget(P.ShowRaysButton, trow, 0);
  tomo->addWidget(P.ShowColorRays, trow++, 1);
  connect(P.CheckRaysButton, &QPushButton::clicked, this, [this] { rayPanel_->CheckRaysButtonClick(); });
  connect(P.ShowRaysButton, &QPushButton::clicked, this, [this] { rayPanel_->ShowRaysButtonClick(); });
  P.Memo1 = Memo1;

  connect(StartRayButton, &QPushButton::clicked, this, [this] { StartRayButtonClick(false); });
  editCommands_.push_back(StartRayButton);

  QMenu* times = Menu("&Traveltimes");
  P.loadtraveltimes1 = times->addAction("load &data traveltimes");
  P.loadcalctraveltimes1 = times->addAction("load &calc.traveltimes");
  times->addSeparator();
  P.datatraveltimes1 = times->addAction("&data traveltimes");
  P.calctraveltimes1 = times->addAction("&calc. traveltimes");
  P.calcrays1 = times->addAction("calc. ra&ys");
  P.showtraveltimepoints1 = times->addAction("show data traveltimepoints");
  P.showtraveltimepoints2 = times->addAction("show calc. traveltimepoints");
  P.showtraveltimelines0 = times->addAction("show data traveltimelines");
  P.showtraveltimelines1 = times->addAction("sho&w calc. traveltimelines");
  for (QAction* a : {P.datatraveltimes1, P.calctraveltimes1, P.calcrays1, P.showtraveltimepoints1,
                     P.showtraveltimepoints2, P.showtraveltimelines0, P.showtraveltimelines1})
    a->setCheckable(true);
  // Ticked before the connection below is made. The other way round, each tick would send toggled
  // and plot the window while it is still being built.
  for (QAction* a : {P.showtraveltimepoints1, P.showtraveltimepoints2, P.showtraveltimelines0}) a->setChecked(true);
  for (QAction* a : {P.showtraveltimepoints1, P.showtraveltimepoints2, P.showtraveltimelines0, P.showtraveltimelines1})
    connect(a, &QAction::toggled, this, [this] { PlotModelWindow(false, false, false, false); });
  connect(P.loadtraveltimes1, &QAction::triggered, this, [this] { loadtraveltimes1Click(false); });
  connect(P.loadcalctraveltimes1, &QAction::triggered, this, [this] { loadtraveltimes1Click(true); });
  // Toggled also fires when the code sets the tick, so loading a travel-time set or finishing a
  // run can bring up the new view without a plot call of its own. A tick that does not change
  // plots nothing.
  for (QAction* a : {P.datatraveltimes1, P.calctraveltimes1, P.calcrays1})
    connect(a, &QAction::toggled, this, [this] { PlotModelWindow(false, false, false, true); });

  P.calculatetraveltimedifferences1 = times->addAction("calculate traveltime &differences using actual coord.projection");
  P.calculatetraveltimedifferences2 = times->addAction("calculate traveltime differences using all coordinates");
  for (QAction* a : {P.calculatetraveltimedifferences1, P.calculatetraveltimedifferences2}) a->setCheckable(true);
  // Connected through triggered, which only a user's choice sends. The handler unticks the other
  // action, and with toggled that would start the other action's handler as well.
  connect(P.calculatetraveltimedifferences1, &QAction::triggered, this,
          [this] { rayPanel_->calculatetraveltimedifferences1Click(false); });
  connect(P.calculatetraveltimedifferences2, &QAction::triggered, this,
          [this] { rayPanel_->calculatetraveltimedifferences1Click(true); });
  P.Resettraveltimesrays1 = times->addAction("Reset &traveltimes/rays");
  connect(P.Resettraveltimesrays1, &QAction::triggered, this, [this] { rayPanel_->Resettraveltimesrays1Click(); });

  // Has to run before the panel grid below is filled: that grid places P.Image2, and no other
  // statement of this method sets that pointer.
  P.BuildTraveltimeControls();
  P.ListBox1 = new QListWidget(centralWidget());
  P.ListBox1->setObjectName("ListBox1");
  P.ListBox1->setVisible(false);
  P.ExitListBox1 = new QPushButton("close", centralWidget());
  P.ExitListBox1->setObjectName("ExitListBox1");
  P.ExitListBox1->setVisible(false);
  connect(P.ExitListBox1, &QPushButton::clicked, this, [this] {
    rayPanel_->ListBox1->clear();
    rayPanel_->ListBox1->setVisible(false);
    rayPanel_->ExitListBox1->setVisible(false);
  });
  // The travel-time panel with its own pair of scroll bars, which move the
  // model's: both images show the same x range.
  auto* panelArea = new QWidget(centralWidget());
  panelArea->setObjectName("TraveltimePanelArea");
  auto* panelGrid = new QGridLayout(panelArea);
  panelGrid->setContentsMargins(0, 0, 0, 0);
  panelGrid->setSpacing(0);
  HorScrollBar2 = new QScrollBar(Qt::Horizontal);
  HorScrollBar2->setObjectName("HorScrollBar2");
  VerScrollBar2 = new QScrollBar(Qt::Vertical);
  VerScrollBar2->setObjectName("VerScrollBar2");
  // An empty range gives the bars nothing to scroll until a plot sets a real one.
  for (QScrollBar* bar : {HorScrollBar2, VerScrollBar2}) bar->setRange(0, 0);
  panelGrid->addWidget(P.Image2, 0, 0);
  panelGrid->addWidget(VerScrollBar2, 0, 1);
  panelGrid->addWidget(HorScrollBar2, 1, 0);
  panelArea->setVisible(false);
  const std::pair<QScrollBar*, QScrollBar*> pairs[] = {{HorScrollBar2, HorScrollBar1}, {VerScrollBar2, VerScrollBar1}};
  for (const auto& [second, first] : pairs) {
    // Plain pointers copied from the structured binding, because lambdas cannot capture such
    // bindings before C++20. They are captured by value, so they outlive the loop.
    QScrollBar* own = second;
    QScrollBar* model = first;
    auto scroll = [this, own, model] {
      model->setValue(own->value());
      if (model == HorScrollBar1) HorScrollBar1Scroll(false);
      else VerScrollBar1Scroll(false);
    };
    connect(own, &QScrollBar::sliderReleased, this, scroll);
    // Qt sends actionTriggered before the bar's value has taken over the new position. The call is
    // queued so that scroll reads the new value; called directly, it would move the model to the
    // old one. Dragging is left out here because sliderReleased handles it once, at the end of the
    // drag.
    connect(own, &QScrollBar::actionTriggered, this, [this, scroll](int action) {
      if (action != QAbstractSlider::SliderMove) QMetaObject::invokeMethod(this, scroll, Qt::QueuedConnection);
    });
  }
  // Under the model picture and as wide: the curves keep the model's distance
  // scale beside the run panels; model and panel share the height.
  imageGrid_->addWidget(panelArea, 2, 0, 1, 2);
  imageGrid_->setRowStretch(0, 1);
  // If the central widget has another kind of layout, the list and its button are still children
  // of the window but are not placed by a layout.
  if (auto* outer = qobject_cast<QVBoxLayout*>(centralWidget()->layout())) {
    outer->addWidget(P.ListBox1);
    outer->addWidget(P.ExitListBox1);
  }
  editCommands_.push_back(P.AdaptActualReflector);
}

// Does one complete ray run: checks the choices, makes or takes over the raster, traces by the
// chosen method and output, finishes the picks and replots. The start button calls it with false;
// AdaptActualReflectorClick calls it once per pass and passes true from the second pass on. An
// error found on the way is left in RayRuns.RayRunError, which the adaptation loop reads after the
// call.
void TModellingForm::StartRayButtonClick(bool fromAdaptation) {
  RayRunPanel& P = *rayPanel_;
  if (P.running) return;  // no second run inside the first
  GetParametersFromControls();
  TRayRunChoices c = P.Choices(fromAdaptation);
  if (c.Network() && c.Topography && !c.RasterFromModel) {
    ShowInformation("network raytracing not supported for topography and no raster - please use FD-Vidale");
    return;
  }
  Profile.TimeDimension = ShownModelTimeUnit();
  // The ray grid temporarily replaces the model's FD parameters, so the user's values are kept
  // here and put back at the end.
  const TModelParameters saved = ModelRecords.ModelParameters;
  ResetPlotButtonClick(TModellingCaller::Window);
  // Writes straight into the run's error flag. The return below comes before running is set and
  // before the .FDR file is guarded, so there is nothing to undo.
  UpdateRayRasterParameters(RayRuns.RayRunError);
  if (RayRuns.RayRunError) return;
  P.running = true;
  BusyCommands busy(this);
  // Clears the running flag however the method is left, by an exception too. Without it a failed
  // run would block the start button, the raster button and the loading of travel times.
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{P.running};
  // Taken a second time because the plot reset and the raster parameters were updated since the
  // first snapshot; the run works with the controls as they stand now.
  c = P.Choices(fromAdaptation);
  const std::string modelName = FileNameEdit->text().toStdString();
  // The .FDR file of the model name describes the rasters of that name: the
  // ray grid's once this run has put its raster there, else the one it had.
  // It is written once the raster stage has passed its checks, so that a
  // chosen raster is checked against its own file.
  FileRollback parameterFile;
  parameterFile.Guard(ProjectFolderFile("MODEL", modelName + ".FDR"));
  SetRayFDParameters();
  CheckRaytracingInput(RayRuns.RayRunError, false);
  // A raster made from the model takes the place of a separately chosen one, so the additional
  // raster is no longer displayed. ShowChosenRaster sets this flag again when the user picks a
  // file.
  if (c.RasterFromModel) ModellingWindow.showadditionalrasterfile = false;
  const bool rastered = RunRayRasterStage(c, P, P.Cuts());
  if (!RayRuns.RayRunError) WriteFDParameterFile(ModelRecords.ModelParameters, modelName);
  if (!RayRuns.RayRunError) {
    RayRuns.ColourRaysByDifferences = false;
    bool dataRun = false;
    if (c.RayTracingType == "wavefront-inversion") {
      RunWavefrontInversion(c, P, P.WavefrontVelocityNumber->value());
      // The inversion works on the state, not on the controls, so the change box, the other
      // controls and the layer table are filled again from it.
      SetChangeBox->setCurrentIndex(ModellingWindow.SetChangeBox);
      ActualizeControls();
      ActualizeStringGrid1(true);
    }
    else if (c.OutputItem == kRaySeveralShots) RunSeveralRayShots(c, P);
    else if (c.OutputItem == kRayDataTraveltimes) dataRun = RunDataTraveltimeShots(c, P);
    else RunSingleRayShot(c, P);
    // Closes the pick set for each kind of run. The merge of the data shots comes afterwards, and
    // only if RunDataTraveltimeShots returned true.
    FinishRayRunPicks();
    if (dataRun) MergeDataTraveltimeShots(c, P);
  }
  // Reached after errors as well: from the moment the ray parameters are set there is no early
  // return, and a new one would leave the ray grid in the user's FD parameters.
  ModelRecords.ModelParameters = saved;
  // Decided by the raster stage alone: if tracing fails later, the new raster is still on disk and
  // needs the .FDR file that describes it.
  if (rastered) parameterFile.Keep();
  else parameterFile.Undo();
  PlotModelWindow(false, true, false, true);
  if (RayRuns.RayPointCount >= kMaxStoredRayPoints && P.calcrays1->isChecked())
    ShowWarning("total ray number exceeds 65000 - ray plotting is quite timeconsuming");
}

// Loads one or more files into the data or the calculated travel-time set, then brings times,
// altitudes and display into line with the model. The order matters: the unit is settled after
// loading, because the files' header may be overruled, and the conversions run once over the
// finished set instead of once per file.
void TModellingForm::loadtraveltimes1Click(bool calculated) {
  RayRunPanel& P = *rayPanel_;
  if (P.running) return;
  // Remembers the last data filter until the program ends. After an ASCII choice, 2 or higher, the
  // next data dialog opens in the ASCII folder with the same filter; calculated sets do not change
  // it.
  static int lastDataFilter = 1;
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory + (!calculated && lastDataFilter >= 2 ? "/ASCII/" : "/LINEDATA/");
  r.Filter = calculated ? "pick data (*.PCK,*.TRV)|*.PCK;*.TRV"
                        : "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|Tomo-3D-coordinates "
                          "(*.*)|*.*|Tomo-2D-coordinates (*.*)|*.*|Shot-Rec.Matrix (*.*)|*.*";
  r.FilterIndex = calculated ? 1 : lastDataFilter;
  const FileDialogResult res = ChooseFilesToOpen(r);
  if (!res.Accepted || res.Files.empty()) return;
  const int filter = res.FilterIndex;
  if (!calculated) lastDataFilter = filter;
  // The two pick lists both live in RayRuns, but the data count is kept in ModellingWindow.
  // Binding list and count here keeps the rest of the method from mixing them up.
  TPickList& set = calculated ? RayRuns.CalcTraveltimePicks : RayRuns.DataTraveltimePicks;
  int32_t& count = calculated ? RayRuns.CalcTraveltimeCount : ModellingWindow.DataTraveltimeCount;
  const bool seismic = LayerModels.CurrentModel && LayerModels.CurrentModel->WaveType >= 10;
  std::string asciiUnit;
  // For the ASCII filters the unit is settled here: ns, or for a seismic model, wave type 10 and
  // above, what the user selects. Calculated sets and pick files leave asciiUnit empty and keep
  // the unit of their header.
  if (!calculated && filter >= 2 && filter <= 5) {
    asciiUnit = "ns";
    if (seismic) {
      TInputQueryForm query(this);
      query.ModellingDataPicksTimeDimension->setVisible(true);
      query.exec();
      asciiUnit = query.RadioModellingDataPicksTimeDimension->ItemIndex() == 1 ? "µs" : "ms";
    }
  }
  int32_t loaded = 0;
  for (size_t k = 0; k < res.Files.size(); ++k) {
    std::string name = res.Files[k];
    bool error = false;
    // The pick-file filter is handed over as 0, the ASCII filters with their own index from 2 to
    // 5. The first of the chosen files is marked by k == 0, the others follow with false.
    LoadPickFile(count, set, error, name, k == 0, false, false, filter == 1 ? 0 : filter, false);
    if (!error) ++loaded;
    CurrentRayRunServices().SortPicksByShotPosition(set, count, RayRuns.ModUseShotForTravelTimeDiscrimation,
                                                    SecCoordBox->currentIndex() == 1,
                                                    TravelTime.UseCodeForDiscrimination);
    (calculated ? P.calctraveltimes1 : P.datatraveltimes1)->setChecked(true);
  }
  // Overrules the header after loading, so that the time scale and the conversion below start from
  // the user's unit.
  if (!asciiUnit.empty()) set.Header.PickTimeUnit = asciiUnit;
  Profile.TimeDimension = set.Header.PickTimeUnit;
  const std::string unit = Profile.TimeDimension;
  if (unit == "µs" || unit == "ps") {
    // Brings the fine units to the next larger one: 2500 µs become 2.5 ms, and 800 ps become 0.8
    // ns. Header and Profile must change along with the times, or the picks would later be read a
    // thousand times too small. The bound by the list size keeps the loop inside the stored picks
    // if the count is larger.
    for (int32_t i = 0; i < std::min<int32_t>(count, int32_t(set.Picks.size())); ++i) set.Picks[size_t(i)].Time *= 0.001;
    Profile.TimeDimension = unit == "µs" ? "ms" : "ns";
    set.Header.PickTimeUnit = Profile.TimeDimension;
  }
  if (!calculated && LayerModels.CurrentModel && LayerModels.CurrentModel->AltitudeAxis) {
    const bool z = SecCoordBox->currentIndex() == 1;
    const float ref = LayerModels.CurrentModel->AltitudeReference;
    // A set whose second coordinates are all zero is taken to carry none and stays as it is. One
    // nonzero value is enough to convert the whole set, including its zeros.
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
      const TPickRecord& p = set.Picks[size_t(i)];
      any = any || (z ? p.ShotZ != 0 || p.ReceiverZ != 0 : p.ShotY != 0 || p.ReceiverY != 0);
    }
    if (any)
      for (int32_t i = 0; i < count; ++i) {
        TPickRecord& p = set.Picks[size_t(i)];
        double& a = z ? p.ShotZ : p.ShotY;
        double& b = z ? p.ReceiverZ : p.ReceiverY;
        // Turns altitude into distance below the reference and back: with a reference of 100, an
        // altitude of 95 becomes 5.
        a = ref - a;
        b = ref - b;
      }
  }
  if (calculated) {
    RayRuns.ColourRaysByDifferences = false;
    std::vector<std::string> names;
    for (const std::string& f : res.Files) names.push_back(UpperCaseAscii(fs::path(f).stem().string()));
    // Sorted after the names are upper-cased, so case does not affect the order. FileNameList
    // counts from 1: choosing b.pck and a.pck puts A into entry 1 and B into entry 2. Names beyond
    // kMaxRayRunFiles are not listed, although their picks were loaded.
    std::sort(names.begin(), names.end());
    RayRuns.RayShotNumber = std::min<int32_t>(int32_t(names.size()), kMaxRayRunFiles);
    for (int32_t k = 1; k <= RayRuns.RayShotNumber; ++k) RayRuns.FileNameList[size_t(k)] = names[size_t(k - 1)];
  }
  // Filter 4 is the Tomo-2D entry. With the ray panel open, loading it moves the second coordinate
  // from the z entry back to the first one before the plot is reset.
  if (RayButton->isChecked() && SecCoordBox->currentIndex() == 1 && filter == 4) SecCoordBox->setCurrentIndex(0);
  ResetPlotButtonClick(TModellingCaller::Window);
}

// Without a current model the report is written as non-seismic. If the report cannot be written,
// the list keeps what it showed before.
void TModellingForm::RayRunPanel::CheckRaysButtonClick() {
  TCheckRayOptions o;
  o.Tomography3D = Check("Tomo3DCheck")->isChecked();
  o.YAsDepth = form_->SecCoordBox->currentIndex() == 0;
  o.Seismic = LayerModels.CurrentModel && LayerModels.CurrentModel->WaveType >= 10;
  o.DistanceUnit = GlobalSettings.ModelDistanceUnit;
  const std::string report = ProjectFolderFile("MODEL", "CHECKRAY.REP");
  if (!WriteCheckRayReport(ModellingWindow.TomographyDataFileName, o, report)) return;
  ShowList(report);
}

// The controls are read first because both ways of drawing work from the stored state. With 3D
// tomography the rays go into the cube and the model window is not plotted.
void TModellingForm::RayRunPanel::ShowRaysButtonClick() {
  form_->GetParametersFromControls();
  if (Check("Tomo3DCheck")->isChecked()) {
    CurrentRayRunServices().PlotTomographyRaysInto3DCube(ModellingWindow.TomographyDataFileName,
                                                        ShowColorRays->isChecked());
    return;
  }
  form_->PlotModelWindow(false, false, true, true);
}

// Qt has already flipped the action when this is called, so own shows the new state. Unticking it
// hides the colour controls and asks nothing; ticking it asks for the position bin and then draws
// the statistics.
void TModellingForm::RayRunPanel::calculatetraveltimedifferences1Click(bool allCoordinates) {
  QAction* own = allCoordinates ? calculatetraveltimedifferences2 : calculatetraveltimedifferences1;
  QAction* other = allCoordinates ? calculatetraveltimedifferences1 : calculatetraveltimedifferences2;
  other->setChecked(false);
  colorrayPanel->setVisible(own->isChecked());
  if (!own->isChecked()) return;
  float& tolerance = RayRuns.PositionTolerance;
  // The reference makes the default stick: a bin of 0 is replaced by the ray raster's increment
  // or, if that is 0 too, by the model's. With an increment of 0.05 the dialog offers 0.05, and
  // after an answer of 0.1 the next call offers 0.1. A cancelled or unreadable answer keeps the
  // stored bin.
  if (tolerance == 0) tolerance = float(ModelRecords.RayRasterParameters.DeltaX);
  if (tolerance == 0) tolerance = ModelRecords.ModelParameters.DeltaX;
  std::string answer = FormatGeneral(tolerance, 7);
  if (!InputText("calculate traveltime differences", "enter position-bin", answer)) return;
  double value = 0;
  if (!TryParseReal(answer, value)) return;
  tolerance = float(value);
  ShowTraveltimeDifferences(allCoordinates, false);
}

// Repeats ray run, misfit and depth correction up to N times, using StartRayButtonClick for the
// rays and ShowTraveltimeDifferences for the misfit. If a pass gets worse, the model is put back
// and the second adaptation mode is tried; if that gets worse too, the loop ends on the restored
// model. The button is checkable, and a click that releases it just refreshes the plot.
void TModellingForm::RayRunPanel::AdaptActualReflectorClick() {
  TModellingForm& f = *form_;
  f.GetParametersFromControls();
  f.ResetPlotButtonClick(TModellingCaller::Window);
  if (!AdaptActualReflector->isChecked()) return;
  bool error = false;
  UpdateRayRasterParameters(error);
  if (!error) {
    if (f.RayOutputType->currentText() != "data traveltimes") {
      ShowErrorAbort("calculate must be set to data traveltimes");
      error = true;
    }
    if (ModellingWindow.DataTraveltimeCount <= 0) {
      ShowErrorAbort("no data traveltimes loaded");
      error = true;
    }
    if (!(ModelRecords.RayRasterParameters.DeltaX > 0)) {
      ShowErrorAbort("space increment <= 0");
      error = true;
    }
  }
  if (error) {
    // Releases the button again. It is connected through clicked, which setChecked does not send,
    // so this method is not entered a second time.
    AdaptActualReflector->setChecked(false);
    return;
  }
  // The answer is checked before the report is made, so a refused answer
  // leaves an earlier report as it was.
  std::string answer = "5";
  if (!InputText("number of iteration steps", "enter the number of iterations", answer) || answer.empty()) {
    f.ResetPlotButtonClick(TModellingCaller::Window);
    return;
  }
  int32_t N = 0;
  if (!TryParseInt(answer, N) || N < 1) {
    ShowErrorAbort("invalid number of iterations: " + answer);
    f.ResetPlotButtonClick(TModellingCaller::Window);
    return;
  }
  const std::string reportName = ProjectFolderFile("MODEL", "ADAPTATION.REP");
  // The report takes the earlier one's place when the run is over.
  ReplacingFile reportFile;
  reportFile.Open(reportName);
  std::ostream& report = reportFile.Out();
  WriteAdaptationLine(report, "Report for the adaption of the reflections from layer number " +
                                  std::to_string(LayerModels.CurrentLayer));
  BusyCommands busy(form_);
  ModellingWindow.AdaptationRunning = true;
  BeginLongOperation();
  SetProgressBar(N, 100);
  // Half the ray raster's increment, used both for the correction and as the matching tolerance of
  // the misfit: an increment of 0.5 gives 0.25. The check for an increment above 0 earlier on
  // keeps it positive.
  const double tau = ModelRecords.RayRasterParameters.DeltaX / 2;
  int32_t mode = 1;
  // So large that the first judged pass, k = 2, counts as an improvement and sets the real value.
  float best = 1e20f;
  // Picks match along the axis the "traveltimes" choice projects on.
  const int32_t projection = TravelTimeProject->currentIndex();
  auto misfit = [&] { return ShowTraveltimeDifferences(false, false, float(tau)); };
  auto restore = [&] {
    // Copies the contents instead of exchanging the pointers, so the current model stays the same
    // object for whoever holds its address.
    if (LayerModels.UndoModel && LayerModels.CurrentModel) *LayerModels.CurrentModel = *LayerModels.UndoModel;
  };
  for (int32_t k = 1; k <= N; ++k) {
    StartStatusReport();
    AddStatusLine("reflector adaptation started");
    AddStatusLine("");
    AddStatusLine("iteration: " + std::to_string(k));
    Flags.CancelFlag = false;
    CurrentProgress().stepIt();
    if (!ProcessProgressEvents()) break;
    f.StartRayButtonClick(k > 1);
    // Leaves by break, as cancelling does, so that the report is finished and the long operation
    // closed below. A return from inside the loop would leave AdaptationRunning set.
    if (RayRuns.RayRunError) break;
    AdaptReflectorDepths(mode, tau, projection);
    f.ResetPlotButtonClick(TModellingCaller::Window);
    TTraveltimeStatistics s = misfit();
    const float A = s.AbsMean;
    const int32_t dataCount = ModellingWindow.DataTraveltimeCount;
    // Passes before the last are entered as they come. The last one is entered as final only if it
    // is no worse than the best; otherwise the branch below either repeats it in mode 2 or writes
    // the final entry for the restored model. With N = 1 the best is still 1e20, so the only pass
    // is final.
    if (k < N) WriteAdaptationReportEntry(report, k, A, s.Mean, s.Count, dataCount, false);
    else if (best >= A) WriteAdaptationReportEntry(report, k, A, s.Mean, s.Count, dataCount, true);
    // Pass 1 only sets the starting point: its misfit is not the best yet.
    const bool judged = k >= 2;
    if (judged && A > best) {
      restore();
      if (mode == 1) {
        mode = 2;
        // Cancels the loop's own increment, so changing the mode uses up none of the N passes: at
        // k = 3, k drops to 2 and pass 3 runs again.
        --k;
      } else {
        // The picks on hand belong to the rejected model. Rays and misfit are computed again so
        // that the plot and the final report entry describe the restored one.
        f.StartRayButtonClick(true);
        f.ResetPlotButtonClick(TModellingCaller::Window);
        s = misfit();
        WriteAdaptationReportEntry(report, k, s.AbsMean, s.Mean, s.Count, dataCount, true);
        k = N;
      }
    }
    if (judged) best = A;
  }
  reportFile.Finish();
  ModellingWindow.AdaptationRunning = false;
  EndLongOperation();
  ShowList(reportName);
  f.ResetPlotButtonClick(TModellingCaller::Window);
}

// Makes the ray raster without tracing any rays, as a 3D raster of the listed cuts or as one
// painted into the model image. Like a ray run it works with temporary FD parameters and guards
// the .FDR file.
void TModellingForm::RayRunPanel::RayRasterClick() {
  TModellingForm& f = *form_;
  if (running) return;
  Profile.TimeDimension = ShownModelTimeUnit();
  f.GetParametersFromControls();
  const TModelParameters saved = ModelRecords.ModelParameters;
  f.ResetPlotButtonClick(TModellingCaller::Window);
  bool error = false;
  UpdateRayRasterParameters(error);
  if (error) return;
  // Cleared by hand at the end, unlike in StartRayButtonClick, so a return added in between has to
  // clear it as well.
  running = true;
  BusyCommands busy(form_);
  const std::string modelName = f.FileNameEdit->text().toStdString();
  // The .FDR file stays with the rasters of its name: a raster that is not
  // made leaves the file it had.
  FileRollback parameterFile;
  parameterFile.Guard(ProjectFolderFile("MODEL", modelName + ".FDR"));
  WriteRayFDParameters(modelName);
  CheckRaytracingInput(error, true);
  bool rasterError = false;
  if (Check("Ray3DCheckBox")->isChecked() && !error) {
    // A velocity raster for the network raytracer is no profile to convert.
    RasterRayModelIn3D(Cuts(), true, ModellingWindow.NetworkRayTracingSelected && !RayVorlenFile->isChecked(),
                       rasterError);
  } else {
    // The cells are painted into the model image while they are computed.
    const ModellingWindowState& w = ModellingWindow;
    // Copies of the scale: whatever RasterizeModel does with them, the window's own values stay as
    // they are.
    float px = w.PlotUnitsPerPixelX, pz = w.PlotUnitsPerPixelZ;
    // Without a model image the raster is still computed: the null pointer and the false painting
    // flag go together and must be changed together.
    RasterizeModel(f.image_.isNull() ? nullptr : &f.image_, px, pz, w.ModelPlotXMin, w.ModelPlotZMin,
                   w.PlotMarginLeft, w.PlotMarginTop, modelName, ModelRecords.ModelParameters, w.ModelNominalFrequency, !f.image_.isNull(),
                   w.NetworkRayTracingSelected, w.GridRayTracingSelected, true, true, false, false, 0, rasterError);
    f.Image1->update();
  }
  if (rasterError) parameterFile.Undo();
  else parameterFile.Keep();
  if (RayVorlenFile->isChecked())
    ConvertRasterToDataFile(ProjectFolderFile("MODEL", modelName + ".FDP"), ProjectFolderFile("ROHDATA", modelName + ".DAT"),
                            1, Check("Ray3DCheckBox")->isChecked());
  // Gives the user's FD parameters back after the ray grid was written and rastered.
  ModelRecords.ModelParameters = saved;
  running = false;
}

// Exports the data or the calculated set in the 3D tomography format. An empty set ends the call
// before a name is asked for, and so does a cancelled or empty name.
void TModellingForm::exportcalctraveltimestoASCII1Click(bool calculated) {
  TPickList& list = calculated ? RayRuns.CalcTraveltimePicks : RayRuns.DataTraveltimePicks;
  const int32_t count = calculated ? RayRuns.CalcTraveltimeCount : ModellingWindow.DataTraveltimeCount;
  if (count < 1) return;
  std::string name;
  if (!InputText("ASCII filename", "enter ASCII-filename", name) || name.empty()) return;
  TAsciiExportOptions options;
  options.Format = kExportTomography3D;
  options.ShowResult = true;
  TExportListing listing;
  bool failed = false;
  ExportPicksToAscii(count, list, failed, name, "", options, listing);
  // Tested after the export, so the file is written even when there is no panel to show the
  // listing in. The lines are already in memory, which is why the list is filled here and not
  // through ShowList, which reads a file.
  if (!rayPanel_ || !listing.Shown) return;
  RayRunPanel& P = *rayPanel_;
  P.ListBox1->clear();
  for (const std::string& l : listing.Lines) P.ListBox1->addItem(QString::fromStdString(l));
  P.ListBox1->setVisible(true);
  P.ExitListBox1->setVisible(true);
}
