// The modelling window's model exchange and derived-model commands: ASCII
// model files, the CSV table, ".ras" raster files, 1D models, the model
// filled into a profile, two-way-time picks and combined layers.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

#include "core/FileNameRoutines.h"
#include "core/TextRoutines.h"
#include "output/DataExportForm.h"
#include "modelling/model/DerivedModels.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelExchange.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterConversions.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/RayRunState.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"

namespace {

// The ".VEL" files last chosen with "load &1D-models".
std::vector<std::string>& OneDModelFiles() { return ModellingWindow.OneDModelFiles; }

std::string Upper(const std::string& s) {
  std::string upper;
  UpperCaseText(s, upper);
  return upper;
}

// A name typed for a new file stays in its project folder.
bool TypedNameOk(const std::string& name) {
  // Separators, the drive colon and any ".." are refused, even inside a name: "a..b" fails while
  // "line.v2" passes. An empty name passes too, so the callers test for that before calling this.
  if (name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos) return true;
  ShowErrorAbort("invalid filename " + name);
  return false;
}

// The trailing slash marks the result as a folder; it is used here as the starting folder of the
// file dialogs.
std::string ProjectSubfolder(const char* folder) {
  return (std::filesystem::path(Dirs.ProjectDirectory) / folder).string() + "/";
}

// The title is compared as it stands, ampersand included, so "File" would not find "&File" and
// would add a second menu at the end of the bar.
QMenu* MenuNamed(QMenuBar* bar, const QString& title) {
  for (QAction* a : bar->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return bar->addMenu(title);
}

}  // namespace

// Needs the FD panel with its grid layout to exist already, because the buttons, the file name box
// and the fill button are appended below the rows that grid has.
void TModellingForm::BuildModelExchangeControls() {
  QMenu* file = MenuNamed(menuBar(), "&File");
  connect(file->addAction("load from ASCII"), &QAction::triggered, this,
          [this] { loadfromASCII1Click(TModelExchangeCaller::Window); });
  QMenu* exportMenu = file->addMenu("&export to ASCII");
  connect(exportMenu->addAction("each modelpoint"), &QAction::triggered, this, [this] { exporttoASCII1Click(); });
  connect(exportMenu->addAction("csv tabella"), &QAction::triggered, this, [this] { ExportModelTotabellaClick(); });
  exportcalctraveltimestoASCII1 = file->addAction("export calc.traveltimes to ASCII");
  exportdatatraveltimestoASCII1 = file->addAction("export data traveltimes to ASCII");
  connect(exportcalctraveltimestoASCII1, &QAction::triggered, this, [this] { exportcalctraveltimestoASCII1Click(true); });
  connect(exportdatatraveltimestoASCII1, &QAction::triggered, this, [this] { exportcalctraveltimestoASCII1Click(false); });
  // Enabled while the travel-time panel holds the list.
  connect(file, &QMenu::aboutToShow, this, [this] {
    // Both counts are read each time the menu opens, so loading or calculating travel times needs
    // no call to update these items.
    exportcalctraveltimestoASCII1->setEnabled(RayRuns.CalcTraveltimeCount > 0);
    exportdatatraveltimestoASCII1->setEnabled(ModellingWindow.DataTraveltimeCount > 0);
  });
  connect(file->addAction("export Vorlenw rasterfiles"), &QAction::triggered, this,
          [this] { exportVorlenwrasterfiles1Click(); });
  connect(file->addAction("load &1D-models"), &QAction::triggered, this, [this] { load1Dmodels1Click(); });
  connect(file->addAction("load &additional model"), &QAction::triggered, this, [this] { loadadditionalmodel1Click(); });
  connect(file->addAction("&print model"), &QAction::triggered, this, [this] { print1Click(); });
  connect(file->addAction("copy &to clipboard"), &QAction::triggered, this, [this] { CopyToClipboardButtonClick(); });
  QMenu* edit = MenuNamed(menuBar(), "&Edit");
  connect(edit->addAction("&create 2D-model from 1D-models"), &QAction::triggered, this,
          [this] { create2Dmodelfrom1Dmodels1Click(); });
  connect(edit->addAction("create several 1D-models"), &QAction::triggered, this,
          [this] { createseveral1Dmodels1Click(); });
  QAction* fill = edit->addAction("fill actual model");
  fill->setCheckable(true);
  // QAction emits triggered for a user's choice but not for setChecked. The button can therefore
  // mirror its state back into this item, through the toggled connection further down, without
  // starting a second fill. The button is set before the call because the handler reads its state.
  connect(fill, &QAction::triggered, this, [this](bool ticked) {
    FillButton->setChecked(ticked);
    FillButtonClick(TModelExchangeCaller::Window);
  });
  mixrasterfilewithwithlayerbgoundary1 = edit->addAction("mix rasterfile with with lower layer boundary");
  mixrasterfilewithwithlayerbgoundary1->setCheckable(true);
  connect(mixrasterfilewithwithlayerbgoundary1, &QAction::triggered, this,
          [this] { mixrasterfilewithwithlayerbgoundary1Click(); });
  QMenu* view = MenuNamed(menuBar(), "&View");
  showadditionalmodel1 = view->addAction("show &additional models");
  show1Dmodels1 = view->addAction("show &1D models");
  showadditionalrasterfile1 = view->addAction("show additional rasterfile");
  for (QAction* a : {showadditionalmodel1, show1Dmodels1, showadditionalrasterfile1}) a->setCheckable(true);
  // Connected to triggered, unlike the two items below: the handler flips the view flag itself and
  // then calls setChecked on this item, which with toggled would call the handler again.
  connect(showadditionalrasterfile1, &QAction::triggered, this, [this] { showadditionalrasterfile1Click(); });
  // Connected to toggled so that setChecked from the load commands also sets the flag; they rely
  // on this before they redraw.
  connect(showadditionalmodel1, &QAction::toggled, this, [](bool on) { ModellingWindow.showadditionalmodel = on; });
  connect(show1Dmodels1, &QAction::toggled, this, [](bool on) { ModellingWindow.show1Dmodels = on; });
  QMenu* analyse = MenuNamed(menuBar(), "&Analyse");
  QAction* picks = analyse->addAction("generate &pickfile (2-way traveltimes)");
  picks->setToolTip("generates 2-way traveltimes from the model and stores them as a pickfile");
  connect(picks, &QAction::triggered, this, [this] { generatepickfile1Click(); });

  auto* grid = static_cast<QGridLayout*>(FDGroupBox->layout());
  // The counter is shared with the lambda by reference, so buttons made through it and widgets
  // placed directly keep taking the next free row in order.
  int row = grid->rowCount();
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    grid->addWidget(b, row++, 0, 1, 2);
    return b;
  };
  connect(button("ExportRaster", "export"), &QPushButton::clicked, this, [this] { ExportRasterClick(); });
  connect(button("ImportRaster", "import"), &QPushButton::clicked, this, [this] { ImportRasterClick(); });
  TwoDRasterFileEdit = new QLineEdit;
  TwoDRasterFileEdit->setObjectName("TwoDRasterFileEdit");
  TwoDRasterFileEdit->setToolTip("enter the filename of the Vorlenw rasterfile - if blank a dummyfile will be used");
  grid->addWidget(new QLabel("rasterfilename: "), row, 0);
  grid->addWidget(TwoDRasterFileEdit, row++, 1);
  FillButton = new QToolButton;
  FillButton->setObjectName("FillButton");
  FillButton->setText("fill");
  FillButton->setCheckable(true);
  grid->addWidget(FillButton, row++, 0, 1, 2);
  connect(FillButton, &QToolButton::clicked, this, [this] { FillButtonClick(TModelExchangeCaller::Window); });
  // Keeps the menu item in step when code sets the button, for instance after a cancelled raster
  // choice or a finished mix.
  connect(FillButton, &QToolButton::toggled, fill, &QAction::setChecked);
  QPushButton* combine = button("CombineLayers", "combine layers");
  combine->setToolTip("combine different layer to one layer");
  connect(combine, &QPushButton::clicked, this, [this] { CombineLayersClick(); });
  connect(button("SoftAfterDepthsButton", "sort->depths"), &QPushButton::clicked, this, [] { SortLayersByDepth(); });
}

// ------------------------------------------------------------- ASCII model

void TModellingForm::exporttoASCII1Click() {
  std::string name;
  // The extension is appended to whatever was typed: "line1" becomes "line1.MOD".
  if (!InputText("ASCII filename", "enter ASCII-filename", name) || name.empty() || !TypedNameOk(name)) return;
  WriteAsciiModelFile(ProjectFolderFile("ASCII", name + ".MOD"));
}

// For DataAnalysis no dialog is shown and LayerModels.ModelFileName is read as it stands, so that
// caller must have set it first. The other callers choose the file here, and cancelling leaves the
// current model untouched.
void TModellingForm::loadfromASCII1Click(TModelExchangeCaller caller) {
  if (caller != TModelExchangeCaller::DataAnalysis) {
    ShowModelTable();
    FileDialogRequest request;
    request.InitialFolder = ProjectSubfolder("ascii");
    request.Filter = "model datafiles(*.MOD)|*.mod";
    request.DefaultExt = "MOD";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    if (!chosen.Accepted || chosen.Files.empty() || chosen.Files.front().empty()) return;
    LayerModels.ModelFileName = chosen.Files.front();
    std::string name;
    ExtractFileNameUpper(LayerModels.ModelFileName, name);
    StripFileExt(name);
    // The bare name goes into the file name box, from which the later exports build their own
    // names, such as the CSV table and the ".ras" file.
    FileNameEdit->setText(QString::fromStdString(name));
  }
  // Both layer indices are reset before the read, so a selection made in the previous model is not
  // carried into the new one. The table, the controls and the plot are then refreshed from the
  // model just read.
  LayerModels.CurrentLayer = 1;
  LayerModels.TableLayer = 0;
  ReadAsciiModelFile(LayerModels.ModelFileName);
  ActualizeStringGrid1(true);
  ActualizeControls();
  ResetPlotButtonClick(TModellingCaller::Window);
}

void TModellingForm::ExportModelTotabellaClick() {
  std::string text;
  // The prompt asks for the increment; the file name comes from the file name box. Text that does
  // not parse as a number ends the command before anything is written.
  if (!InputText("export model to tabella", "enter the rasterincrement for the tabella", text) || text.empty()) return;
  double increment = 0;
  if (!TryParseReal(text, increment)) {
    ShowErrorAbort("'" + text + "' is not a valid floating point value");
    return;
  }
  WriteModelTable(ProjectFolderFile("ASCII", FileNameEdit->text().toStdString() + ".CSV"), float(increment));
}

// ------------------------------------------------------------ ".ras" files

void TModellingForm::ExportRasterClick() {
  const std::string name = FileNameEdit->text().toStdString();
  // With the box ticked the raster is computed anew before it is exported; otherwise the ".FDP"
  // file already in the MODEL folder is converted. setChecked does not emit clicked, so the raster
  // handler is called explicitly.
  if (findChild<QCheckBox*>("CheckDoRaster")->isChecked()) {
    DoRaster->setChecked(true);
    DoRasterClick();
  }
  WriteRasterExchangeFile(ProjectFolderFile("MODEL", name + ".FDP"), ProjectFolderFile("ASCII", Upper(name) + ".ras"));
}

void TModellingForm::ImportRasterClick() {
  // The controls are taken into the records first, since the raster parameters and the input check
  // work from them. An input error ends the command before the file dialog opens.
  GetParametersFromControls();
  ResetPlotButtonClick(TModellingCaller::Window);
  UpdateRasterParameters(0);
  bool error = false;
  CheckFDInput(error, false);
  if (error) return;
  FileDialogRequest request;
  request.Title = "import FD-raster file";
  request.InitialFolder = ProjectSubfolder("ascii");
  request.Filter = "ascii raster-file(*.ras)|*.ras";
  request.DefaultExt = "ras";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string name = FileNameEdit->text().toStdString();
  // The parameter file is written under the model's name before the raster of the same name. If
  // that fails the import stops, and the profile conversion runs only after the raster was read
  // successfully.
  if (!WriteFDParameterFile(ModelRecords.ModelParameters, name)) return;
  if (ReadRasterExchangeFile(chosen.Files.front(), ProjectFolderFile("MODEL", name + ".FDP"))) ConvertFDRasterToProfile();
}

// -------------------------------------------------------------- 1D models

void TModellingForm::load1Dmodels1Click() {
  FileDialogRequest request;
  request.InitialFolder = ProjectSubfolder("rohdata");
  request.Filter = "model datafiles(*.vel)|*.vel";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // The new choice replaces the earlier list. "create 2D-model from 1D-models" works from this
  // same list later and does nothing while it is empty.
  OneDModelFiles() = chosen.Files;
  show1Dmodels1->setChecked(true);
  PlotModelWindow(true, true, false, true);
}

void TModellingForm::loadadditionalmodel1Click() {
  FileDialogRequest request;
  request.InitialFolder = ProjectSubfolder("model");
  request.Filter = "model datafiles(*.dat,*.MOD)|*.dat;*.MOD";
  request.DefaultExt = "DAT";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  ModellingWindow.AdditionalModelFiles = chosen.Files;
  // Ticking the item sets the view flag through its toggled connection, so this must come before
  // the redraw.
  showadditionalmodel1->setChecked(true);
  PlotModelWindow(true, true, false, true);
}

// Flips the flag in ModellingWindow and makes the item and the fill button follow it; the item's
// own tick is not read. Code that wants the view off must therefore call this while the flag is
// true, otherwise the call opens the file dialog instead.
void TModellingForm::showadditionalrasterfile1Click() {
  ModellingWindowState& w = ModellingWindow;
  // Saved before the button is overwritten below, so that a cancelled dialog can put it back.
  const bool filled = FillButton->isChecked();
  w.showadditionalrasterfile = !w.showadditionalrasterfile;
  showadditionalrasterfile1->setChecked(w.showadditionalrasterfile);
  FillButton->setChecked(w.showadditionalrasterfile);
  if (!w.showadditionalrasterfile) {
    ResetPlotButtonClick(TModellingCaller::Window);
    // setChecked does not emit triggered, so the mix handler is not entered from here.
    mixrasterfilewithwithlayerbgoundary1->setChecked(false);
    return;
  }
  if (!ChooseAdditionalRaster("rohdata", 2)) {
    // Nothing chosen: nothing to show, the item and the fill stay as they were.
    w.showadditionalrasterfile = false;
    showadditionalrasterfile1->setChecked(false);
    FillButton->setChecked(filled);
    return;
  }
  PlotModelWindow(false, true, false, false);
}

bool TModellingForm::ChooseAdditionalRaster(const char* folder, int filterIndex) {
  static const char* const kRasterKinds[] = {"fdp", "fds", "fdd"};
  // SHWaveMode picks the raster extension: 0 gives "fdp", 1 "fds" and 2 "fdd". The clamp keeps the
  // index inside the table, so 3 would also give "fdd".
  const char* kind = kRasterKinds[std::clamp(ModellingWindow.SHWaveMode, 0, 2)];
  FileDialogRequest request;
  request.InitialFolder = ProjectSubfolder(folder);
  request.Filter = std::string("rasterfiles(*.") + kind + ")|*." + kind +
                   "|vorlen-files(*.??t)|*.??t|confidence-files(*.con)|*.con";
  request.FilterIndex = filterIndex;
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  // Filter numbers count from 1, so 2 is the "vorlen-files" entry, whose file is used directly as
  // slot 7. Files of the other two entries are converted into DUMMYRAS.DAT in the project folder,
  // with the filter number telling the converter which was chosen.
  if (chosen.FilterIndex == 2) {
    Files.DataFileNames[7] = chosen.Files.front();
  } else {
    ConvertRasterToDataFile(chosen.Files.front(), (std::filesystem::path(Dirs.ProjectDirectory) / "DUMMYRAS.DAT").string(),
                            chosen.FilterIndex, false);
  }
  return true;
}

void TModellingForm::mixrasterfilewithwithlayerbgoundary1Click() {
  QAction* item = mixrasterfilewithwithlayerbgoundary1;
  // The item has toggled itself already.
  const bool on = item->isChecked();
  const std::string raster = TwoDRasterFileEdit->text().toStdString();
  if (raster.empty()) {
    // Puts the tick back to its state before the click, since nothing was switched.
    item->setChecked(!on);
    ShowErrorAbort("no rasterfile name entered");
    return;
  }
  // Edits still standing in the table are taken into the model first, so the mix works with the
  // values the user sees.
  if (ModelTableForm) GetParametersFromStringGrid1(true);
  ModellingWindowState& w = ModellingWindow;
  if (!on) {
    // The call below toggles, so it is made only while the raster view is on. It then clears the
    // flag, releases the fill button and resets the plot.
    if (w.showadditionalrasterfile) {
      showadditionalrasterfile1->setChecked(false);
      showadditionalrasterfile1Click();
    }
    return;
  }
  if (!ModelTableForm) ShowModelTable();
  // A raster already on view is mixed as it is. Otherwise one is chosen here, starting in the
  // "model" folder with the first filter preselected.
  if (!w.showadditionalrasterfile) {
    if (!ChooseAdditionalRaster("model", 1)) {
      item->setChecked(false);
      return;
    }
    PlotModelWindow(false, true, false, false);
  }
  // The view flag is set only after the mix succeeds; on failure it keeps its value and just this
  // item is unticked.
  if (!MixAdditionalRasterWithModel(raster, &image_)) {
    item->setChecked(false);
    return;
  }
  // Emits toggled but not clicked, so the "fill actual model" item follows without a fill being
  // run over the mixed raster.
  FillButton->setChecked(true);
  w.showadditionalrasterfile = true;
  showadditionalrasterfile1->setChecked(true);
  PlotModelWindow(false, true, false, false);
}

void TModellingForm::create2Dmodelfrom1Dmodels1Click() {
  if (OneDModelFiles().empty()) return;
  Create2DModelFrom1DModels(OneDModelFiles());
  ResetPlotButtonClick(TModellingCaller::Window);
}

void TModellingForm::createseveral1Dmodels1Click() {
  // Offered as the default in the prompt. Clearing the text cancels, and text that is not an
  // integer is reported without creating models.
  std::string text = "11";
  if (!InputText("create several 1D-models",
                 "enter the number of several 1D-models the 2D-model will be subdivided", text) ||
      text.empty())
    return;
  int32_t count = 0;
  if (!TryParseInt(text, count)) {
    ShowErrorAbort("'" + text + "' is not a valid integer value");
    return;
  }
  CreateSeveral1DModels(count, FileNameEdit->text().toStdString());
}

// ------------------------------------------------------------------ fill

void TModellingForm::FillButtonClick(TModelExchangeCaller caller) {
  // The button's state on entry decides: pressed fills the model, released switches the view.
  // Callers other than the button must set it first, as the menu item does. Controls and table are
  // read in both cases, so pending edits reach the model.
  GetParametersFromControls();
  GetParametersFromStringGrid1(true);
  if (!FillButton->isChecked()) {
    // Released: the raster view is switched (off), and with it the mix.
    showadditionalrasterfile1Click();
    return;
  }
  ShowModelTable();
  ModellingWindowState& w = ModellingWindow;
  int32_t nx = 0, nz = 0;
  std::string file;
  if (caller == TModelExchangeCaller::Print) {
    // The print takes the plot size held in the window state, the 2D window one less than its
    // trace and sample counts (500 traces give 499), and the window its picture without margins: a
    // width of 1000 with margins of 40 and 60 gives 900.
    nx = w.ModelPlotWidth, nz = w.ModelPlotHeight;
  } else if (caller == TModelExchangeCaller::DataAnalysis) {
    nx = Profile.InputNumberOfTraces - 1, nz = int32_t(Profile.InputNumberOfSamples) - 1;
  } else {
    nx = ModelPictureSize().width() - w.AltitudeAxisMargin - w.PlotMarginLeft;
    nz = ModelPictureSize().height() - w.PlotMarginTop - w.PlotMarginBottom;
  }
  if (caller == TModelExchangeCaller::DataAnalysis) {
    std::string name;
    ExtractFileNameUpper(LayerModels.ModelFileName, name);
    StripFileExt(name);
    file = ProjectFolderFile("ROHDATA", name + ".DAT");
    // Asked before the fill, so a refusal leaves both the existing file and slot 7 unchanged. The
    // other callers get no question here and use the entered raster name, or DUMMYDAT.DAT when the
    // box is empty.
    if (CanOpenFile(file) &&
        !AskYesNo("Vorlenw file " + file + " already exists - do yo want to overwrite it?"))
      return;
  } else {
    const std::string raster = TwoDRasterFileEdit->text().toStdString();
    file = raster.empty() ? (std::filesystem::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT").string()
                          : ProjectFolderFile("ROHDATA", raster + ".DAT");
  }
  if (!FillModelIntoProfile(file, nx, nz, &image_)) return;
  // Slot 7 is also where a chosen additional raster is put, so a fill replaces that choice. It is
  // set only after a successful fill. A print leaves the view flag and the window's picture alone.
  Files.DataFileNames[7] = file;
  if (caller != TModelExchangeCaller::Print) {
    w.showadditionalrasterfile = true;
    showadditionalrasterfile1->setChecked(true);
    PlotModelWindow(false, true, false, false);
  }
}

// ---------------------------------------------------------- picks, layers

void TModellingForm::generatepickfile1Click() {
  std::string name;
  if (!InputText("pickfilename", "enter pickfilename", name) || name.empty() || !TypedNameOk(name)) return;
  // The first ray tracing type is selected before the picks are generated, and it stays selected
  // afterwards.
  RayTracingType->setCurrentIndex(0);
  const ModellingWindowState& w = ModellingWindow;
  const int32_t nx = ModelPictureSize().width() - w.AltitudeAxisMargin - w.PlotMarginLeft;
  GenerateTwoWayTimePicks(name, FileNameEdit->text().toStdString(), nx, &image_);
  // The picture was handed over for writing, so a repaint is queued to bring the window up to
  // date.
  update();
}

void TModellingForm::CombineLayersClick() {
  std::string text;
  if (!InputText("combine layers", "enter the layer numbers of the layers to be combined: ", text)) return;
  int32_t count = 0, step = 1;
  std::vector<int32_t> items;
  try {
    ParseNumberList(text, count, items, step);
  } catch (const ConversionError& e) {
    // Text that cannot be parsed is reported here, before any layer is changed.
    ShowErrorAbort(e.what());
    return;
  }
  std::vector<int32_t> layers;
  // The parsed numbers start at index 1, so entry 0 is skipped. Both limits apply: a count of 2
  // with three entries takes items 1 and 2, and a count of 5 with three entries also stops after
  // item 2.
  for (int32_t i = 1; i <= count && size_t(i) < items.size(); ++i) layers.push_back(items[size_t(i)]);
  CombineLayers(layers);
  // The table is refilled from the combined layers before the redraw, so neither shows the old
  // layer set.
  ActualizeStringGrid1(true);
  PlotModelWindow(true, true, false, true);
}

void TModellingForm::exportVorlenwrasterfiles1Click() {
  // Lives on the stack although it has a parent: exec returns when the dialog closes, and its
  // destructor then removes it from this window's children, so it is not deleted twice.
  TDataExportForm form(this);
  form.exec();
}
