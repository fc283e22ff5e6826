/*
 * Holds the widgets and state of the ray and travel-time panels and stands between the modelling
 * window and the run logic. The form creates a RayRunPanel, fills its widget pointers, and for a
 * run takes a snapshot of the controls through Choices, which it passes on together with the
 * panel. The run then talks back through the host overrides: file choosers, memo lines, view
 * switches and event processing. Because events are processed during a run, the running flag has
 * to keep a second run from starting inside the first.
 */
#pragma once
// The ray panel and travel-time panel of the modelling window, shared by the
// files that implement its handlers (ModellingRayRuns.cpp,
// ModellingTraveltimePanel.cpp). Included by those only.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/TextRoutines.h"
#include "modelling/RayRunServices.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "core/FileNameRoutines.h"
#include "core/LongOperation.h"
#include "modelling/raster/RasterizeModel.h"
#include "modelling/runs/CheckRayReport.h"
#include "modelling/runs/DataTraveltimeRuns.h"
#include "modelling/runs/RayRunDriver.h"
#include "modelling/runs/ReflectorAdaptation.h"
#include "modelling/runs/TraveltimePanel.h"
#include "modelling/runs/WavefrontInversion.h"
#include "modelling/window/LinearRegressionForm.h"
#include "modelling/window/ModellingForm.h"
#include "picking/PickAsciiExport.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"
#include "state/TravelTimeState.h"

#include <QPoint>
#include <array>

// The QObject base is there for ownership: the form is the parent and deletes the panel with
// itself. The host base is what the run functions are handed, so they can ask for files or write
// to the memo through it. The class has no signals or slots of its own; clicks reach it through
// lambdas connected by the form.
class TModellingForm::RayRunPanel : public QObject, public TWavefrontHost {
 public:
  explicit RayRunPanel(TModellingForm* form) : QObject(form), form_(form) {}

  TModellingForm* form_;
  // The widget pointers stay null until CreateRayRunPanel has run, so handlers must not be called
  // before that.
  QCheckBox *RayCheckRaster = nullptr, *ReflectionsActLayer = nullptr, *RayVorlenFile = nullptr;
  QPushButton* RayRaster = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QAction *loadtraveltimes1 = nullptr, *loadcalctraveltimes1 = nullptr;
  QAction *datatraveltimes1 = nullptr, *calctraveltimes1 = nullptr, *calcrays1 = nullptr;
  QWidget* Image2 = nullptr;
  QImage panelImage;
  // Set while StartRayButtonClick or RayRasterClick is at work, and tested there and in
  // loadtraveltimes1Click, so that a click arriving through ProcessEvents cannot change picks or
  // parameters under a run.
  bool running = false;
  QPushButton *AdaptActualReflector = nullptr, *CheckRaysButton = nullptr, *ShowRaysButton = nullptr;
  QPushButton* ExitListBox1 = nullptr;
  QCheckBox* ShowColorRays = nullptr;
  QListWidget* ListBox1 = nullptr;
  QSpinBox* WavefrontVelocityNumber = nullptr;
  QGroupBox* Ray3DBox = nullptr;
  QListWidget* Ray3DListBox = nullptr;
  QAction *showtraveltimepoints1 = nullptr, *showtraveltimepoints2 = nullptr;
  QAction *showtraveltimelines0 = nullptr, *showtraveltimelines1 = nullptr;

  // The cut names in list order, which the raster stage receives as they stand. After the 3D box
  // is switched on, the first entry is the current model.
  std::vector<std::string> Cuts() const {
    std::vector<std::string> cuts;
    for (int i = 0; i < Ray3DListBox->count(); ++i) cuts.push_back(Ray3DListBox->item(i)->text().toStdString());
    return cuts;
  }

  // Switching 3D on forces a raster from the model and locks the ray-tracing type to its first
  // entry; it also rebuilds the list, so cuts loaded earlier are dropped. Switching it off just
  // hides the box and unlocks the type: the former type and raster setting do not come back.
  void Ray3DCheckBoxClick() {
    QCheckBox* ray3D = Check("Ray3DCheckBox");
    if (!ray3D->isChecked()) {
      Ray3DBox->setVisible(false);
      form_->RayTracingType->setEnabled(true);
      return;
    }
    Ray3DBox->raise();
    Ray3DBox->setVisible(true);
    RayCheckRaster->setChecked(true);
    form_->RayTracingType->setCurrentIndex(0);
    form_->RayTracingType->setEnabled(false);
    Ray3DListBox->clear();
    // The folder is cut off but the extension stays: "model/line1.mod" is listed as "LINE1.MOD".
    Ray3DListBox->addItem(
        QString::fromStdString(UpperCaseAscii(std::filesystem::path(LayerModels.ModelFileName).filename().string())));
    form_->SecCoordBox->setCurrentIndex(1);
  }

  void RayRasterClick();
  QAction *calculatetraveltimedifferences1 = nullptr, *calculatetraveltimedifferences2 = nullptr;
  QAction* Resettraveltimesrays1 = nullptr;
  std::string lastPickFile;

  // The list is cleared before the file is read, so a file that cannot be shown leaves it empty
  // and does not open it. ExitListBox1 appears together with the list because it is the button
  // that hides both again.
  void ShowList(const std::string& file) {
    std::vector<std::string> lines;
    ListBox1->clear();
    if (!ShowTextFileInListBox(file, lines)) return;
    for (const std::string& l : lines) ListBox1->addItem(QString::fromStdString(l));
    ListBox1->setVisible(true);
    ExitListBox1->setVisible(true);
  }

  // "adapt reflector" serves the reflections at the current layer alone.
  bool AdaptReflectorAllowed() const {
    return form_->Reflections_check->isChecked() && !Check("Refractions_check")->isChecked() &&
           ReflectionsActLayer->isChecked();
  }

  // "reflections", "refractions" and "act layer" kept consistent.
  void Reflections_checkClick() {
    QCheckBox* refl = form_->Reflections_check;
    QCheckBox* refr = Check("Refractions_check");
    // Compared by its text, so renaming this entry of the output box would switch off the special
    // case without any error.
    const bool exploding = form_->RayOutputType->currentText() == "exploding reflector";
    // Has to come before the test below: an exploding reflector implies reflections, so the
    // reflection branch must be taken even if the box was not ticked. The boxes are connected
    // through clicked, which setChecked does not send, so changing them here does not call this
    // method again.
    if (exploding) refl->setChecked(true);
    if (refl->isChecked()) {
      form_->RayPodvin->setChecked(true);
      Check("Smooth_RayCheck")->setText("high resol.");
      refr->setVisible(true);
      AdaptActualReflector->setEnabled(AdaptReflectorAllowed());
      if (exploding) refr->setChecked(false);
      Check("Ray3DCheckBox")->setEnabled(false);
      Check("SingleFileForDataTravelTimes")->setChecked(false);
    } else {
      Check("Smooth_RayCheck")->setText("smooth rays");
      refr->setVisible(false);
      AdaptActualReflector->setEnabled(false);
      Check("Ray3DCheckBox")->setEnabled(true);
    }
  }

  void AdaptActualReflectorClick();
  void CheckRaysButtonClick();
  void ShowRaysButtonClick();
  void calculatetraveltimedifferences1Click(bool allCoordinates);

  // Searches the form's children by object name on each call and gives null if there is no such
  // box. Callers use the result without a test, so a renamed box must be renamed here too.
  QCheckBox* Check(const char* name) const { return form_->findChild<QCheckBox*>(name); }
  QLineEdit* RayFileNameEdit() const { return form_->findChild<QLineEdit*>("RayFileNameEdit"); }

  // Copies the controls into plain values, so that a run does not depend on widgets the user may
  // touch meanwhile. RayTracingType travels as its text and OutputItem as an index compared with
  // the kRay constants, so the order of the output box's entries matters.
  TRayRunChoices Choices(bool fromAdaptation) const {
    TRayRunChoices c;
    c.RayTracingType = form_->RayTracingType->currentText().toStdString();
    c.OutputItem = form_->RayOutputType->currentIndex();
    c.RasterFromModel = RayCheckRaster->isChecked();
    c.Topography = form_->TopographyBox->isChecked();
    c.Reflections = form_->Reflections_check->isChecked();
    c.ReflectionsActLayer = ReflectionsActLayer->isChecked();
    c.Refractions = Check("Refractions_check")->isChecked();
    c.CalcRays = Check("CalcRaysCheck")->isChecked();
    c.Ray3D = Check("Ray3DCheckBox")->isChecked();
    c.SynchronizeDistancies = Check("RaySynchronizeDistancies")->isChecked();
    c.SingleFile = Check("SingleFileForDataTravelTimes")->isChecked();
    c.SecondCoordinate = form_->SecCoordBox->currentIndex();
    c.FromAdaptation = fromAdaptation;
    c.ModelNameText = form_->FileNameEdit->text().toStdString();
    return c;
  }

  // --- TRayRunHost ---
  void SetRayFileName(const std::string& name) override {
    QLineEdit* e = RayFileNameEdit();
    // With signals blocked, setting the text does not set off handlers of the edit; the window
    // state is written directly below instead. The earlier blocking state is put back, not simply
    // false, so a caller that had already blocked the edit keeps it blocked.
    const bool blocked = e->blockSignals(true);
    e->setText(QString::fromStdString(name));
    e->blockSignals(blocked);
    ModellingWindow.RayOutputFileEdit = name;
  }
  void MemoClear() override { Memo1->clear(); }
  void MemoAdd(const std::string& line) override {
    Memo1->appendPlainText(QString::fromStdString(WithSystemSeparators(line)));
  }
  void MemoShow(bool visible) override { Memo1->setVisible(visible); }
  // A cancelled dialog returns false and leaves fileName as the caller passed it.
  bool ChooseShotFile(std::string& fileName) override {
    FileDialogRequest r;
    r.InitialFolder = Dirs.ProjectDirectory + "/model/";
    r.Filter = "fd-shotfiles(fdshots.*)|fdshots.*";
    const FileDialogResult res = ChooseFileToOpen(r);
    if (!res.Accepted || res.Files.empty()) return false;
    fileName = res.Files.front();
    return true;
  }
  bool ChooseRasterFile(std::string& fileName, int32_t& filterIndex) override {
    FileDialogRequest r;
    r.InitialFolder = Dirs.ProjectDirectory + "/model/";
    r.Filter = "rasterfiles(*.fdp)|*.fdp|vorlen-files(*.??t)|*.??t";
    r.FilterIndex = 1;
    const FileDialogResult res = ChooseFileToOpen(r);
    if (!res.Accepted || res.Files.empty()) return false;
    // Tells the caller which kind of file was chosen: 1 for the *.fdp rasters, 2 for the vorlen
    // files. It is written only on success, like fileName.
    filterIndex = res.FilterIndex;
    fileName = res.Files.front();
    return true;
  }
  void ShowChosenRaster() override {
    ModellingWindow.showadditionalrasterfile = true;
    form_->showadditionalrasterfile1->setChecked(true);
    form_->PlotModelWindow(false, true, false, false);
  }
  void ShowCalculatedViews(bool calcRays) override {
    // Both actions are connected through toggled, so a tick that really changes replots the model
    // window, while setting the state it already has does nothing.
    calctraveltimes1->setChecked(true);
    calcrays1->setChecked(calcRays);
  }
  // Lets clicks through in the middle of a run, which is why the running flag is needed.
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  bool ChoosePickFile(std::string& fileName, int32_t& fileType) override {
    FileDialogRequest r;
    r.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
    r.Filter = "pick data (*.PCK,*.TTC)|*.PCK;*.TTC";
    const FileDialogResult res = ChooseFileToOpen(r);
    if (!res.Accepted || res.Files.empty()) return false;
    fileName = res.Files.front();
    fileType = res.FilterIndex;
    return true;
  }
  void ShowRegressionWindow() override {
    // Modal: the run that asked for this window waits in exec until the user closes it.
    TLinearRegressionForm regression(form_);
    regression.setWindowTitle("velocity determination using linear regression");
    regression.ShowLinRegressionPoints(true);
    regression.exec();
  }

  // --- travel-time panel (ModellingTraveltimePanel.cpp) ---
  QListWidget* ShowCoordinates = nullptr;  // "x:", "z:", "l:", "v:"
  QComboBox* TravelTimeProject = nullptr;  // "traveltimes"
  QSpinBox* ViewShotNumberInBold = nullptr;  // "highlighted shot"
  QPushButton* ViewShotNumberReset = nullptr;
  QCheckBox* ViewShotNumberInBoldWithoutOtherShots = nullptr;  // "hide other shots"
  QWidget* colorrayPanel = nullptr;
  QCheckBox* colorraysbasedontraveltimedifferences1 = nullptr;  // "color rays on dt's"
  QSpinBox* colorraySpinEdit = nullptr;  // "factor"
  QPushButton* ColorRayResetButton = nullptr;
  QToolButton* Line2PointsAdaptation = nullptr;
  QAction *velocityadaptation1 = nullptr, *content1 = nullptr;
  // The velocity line: start and last rubber-band pixel, start position and time.
  QPoint VelocityLineStartPixel, VelocityLineLastPixel;
  float VelocityLineStartX = 0, VelocityLineStartTime = 0;

  void BuildTraveltimeControls();
  TTraveltimeViews Views() const;
  // The two actions exclude each other, since calculatetraveltimedifferences1Click unticks the
  // other one; code that just needs to know whether differences are wanted asks here.
  bool DifferencesChecked() const {
    return calculatetraveltimedifferences1->isChecked() || calculatetraveltimedifferences2->isChecked();
  }
  void ShowCursor(int mode, int x, int y, float& xValue, float& second);
  void Image2MouseDown(int x, int y);
  void Image2MouseMove(int x, int y);
  void Image2MouseUp(int x, int y);
  void velocityadaptation1Click();
  void ViewShotNumberInBoldChange();
  void colorraysbasedontraveltimedifferences1Click();
  void Resettraveltimesrays1Click();
  void content1Click();
  // The statistics of all shots, or of the highlighted shot only.
  // Draws the statistics into the panel; a tolerance below 0 is the panel's position bin.
  TTraveltimeStatistics ShowTraveltimeDifferences(bool allCoordinates, bool onlyHighlighted, float tolerance = -1);
};
