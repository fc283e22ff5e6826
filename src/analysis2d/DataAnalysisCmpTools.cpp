/*
 * Adds the borehole view, the CMP processing, the traceheader geometry check and the velocity
 * determination from multi-offset files to the 2D window. InstallCmpAndChartTools connects the
 * menu items and buttons and creates the borehole link and the multi-offset panel as Qt children
 * of the window, which therefore owns them. The borehole form is opened either from its menu item
 * or by the pick saving, which reaches the link through a registered service object. The
 * multi-offset panel collects files and limits, has the velocities computed into the global pick
 * lists and a text file, and then replots. File names travel through global states, so they must
 * be set before the form or plot that uses them.
 */
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "analysis2d/DataAnalysisCmpTools.h"
#include "analysis2d/BoreholeView.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/MultiOffsetVelocities.h"
#include "analysis2d/SingleChartWindow.h"
#include "core/TextRoutines.h"
#include "display/PlotInForm.h"
#include "picking/PickSaveServices.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PickExportState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/TwoColumnDataState.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------- borehole

class TBoreholeLink::PickSaveLink : public PickSaveServices {
 public:
  // Puts itself in front of the services installed so far and remembers them, since calls this
  // window cannot answer are handed on to them.
  PickSaveLink(TBoreholeLink& Link, TDataAnalysis& Window) : link_(Link), w_(Window) {
    previous_ = SetPickSaveServices(this);
  }
  ~PickSaveLink() override {
    // Steps back only if it is still the installed one, so services registered later are left in
    // place.
    if (&CurrentPickSaveServices() == this) SetPickSaveServices(previous_);
  }
  // What this window does not show goes to the services installed before it.
  bool ThreeComponentAnglesAvailable() const override { return Before().ThreeComponentAnglesAvailable(); }
  void ThreeComponentAngle(const std::string& DataFileName, int32_t Trace, int32_t Sample, double& Angle) override {
    Before().ThreeComponentAngle(DataFileName, Trace, Sample, Angle);
  }
  void ShowMigrationIn3DPointView(const std::string& AxisFile, const std::string& ResultFile) override {
    Before().ShowMigrationIn3DPointView(AxisFile, ResultFile);
  }
  void Close3DPointView() override { Before().Close3DPointView(); }

  void ShowVelocityDepthChart(int32_t Count) override {
    std::vector<double> x, y;
    // The trace buffers are read from index 1 and the vectors from 0: a Count of 3 takes elements
    // 1 to 3 into places 0 to 2. The second limit keeps the index inside the buffers.
    for (int32_t i = 1; i <= Count && i < kFilterArrayLength; ++i) {
      x.push_back(TraceData3[size_t(i)]);
      y.push_back(TraceData4[size_t(i)]);
    }
    TSingleChartForm& chart = SingleChartFormOf(w_);
    chart.show();
    chart.FormShow(TChartMode::SavePick);
    // The length comes from the vector and not from Count, which may be larger than what the loop
    // was allowed to copy.
    chart.ShowSingleChart02(1, int32_t(x.size()), x, y, "velocity depth");
  }
  bool BoreholeLineShown() const override { return link_.Borehole1->isChecked(); }
  void ShowBoreholeView() override { link_.ShowFromPickSave(PickExport.GNMigDataFileName); }
  void CloseBoreholeView() override { link_.Close(); }

 private:
  PickSaveServices& Before() const { return previous_ ? *previous_ : defaults_; }
  TBoreholeLink& link_;
  TDataAnalysis& w_;
  PickSaveServices* previous_ = nullptr;
  // Takes the calls when nothing was installed before, so Before always has an object to return.
  // It is mutable because Before is const but hands out a reference that can be changed.
  mutable PickSaveServices defaults_;
};

TBoreholeLink::TBoreholeLink(TDataAnalysis& Window) : QObject(&Window), w_(Window) {
  // BoreholeLinkOf finds the link by this name, so the two strings must stay the same.
  setObjectName("BoreholeLink");
  Borehole1 = data_analysis::AddMenuItem(Window.view1, "Borehole1", "&Borehole", true);
  connect(Borehole1, &QAction::triggered, this, [this] {
    // The check mark is the state; the handler toggles it.
    Borehole1->setChecked(!Borehole1->isChecked());
    Borehole1Click();
  });
  // Created after the menu item, because the service object reads Borehole1 as soon as it is asked
  // whether the borehole line is shown.
  pickSave_ = std::make_unique<PickSaveLink>(*this, Window);
}

// Defined here and not in the class, because the unique_ptr needs the complete PickSaveLink to
// delete it.
TBoreholeLink::~TBoreholeLink() = default;

// Creates the form on first use and keeps it for later calls. All values are handed over before
// FormShow, which is called explicitly so that a form already on screen is set up again as well.
// FromPickSave is 0 from the menu and 1 from the pick saving.
TBoreholeForm& TBoreholeLink::Open(int FromPickSave) {
  if (!BoreholeForm) {
    BoreholeForm = new TBoreholeForm(&w_);
    BoreholeForm->OnClosed = [this] { Borehole1->setChecked(false); };
  }
  BoreholeForm->BoreholeFromPickSave = FromPickSave;
  PickExport.BoreholeFromPickSave = FromPickSave;
  BoreholeForm->BoreholeFileName = PickExport.BoreholeFileName;
  // The distance range of view 1 is copied at this moment. ShowAfterPlot does not renew it, only
  // another Open does.
  BoreholeForm->X0 = Slots.View[1].PlotOriginX;
  BoreholeForm->X1 = Slots.View[1].PlotEndX;
  BoreholeForm->show();
  BoreholeForm->FormShow();
  return *BoreholeForm;
}

void TBoreholeLink::Borehole1Click() {
  // On the menu path Qt has already switched the mark and the lambda has switched it back, so this
  // line makes the one change that counts: off, on by Qt, off again, and on here. Code that calls
  // this method directly gets the same toggle.
  Borehole1->setChecked(!Borehole1->isChecked());
  if (!Borehole1->isChecked()) {
    Close();
    return;
  }
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory;
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) {
    // A cancelled dialog takes the mark back and leaves the earlier borehole file name as it was.
    Borehole1->setChecked(false);
    return;
  }
  PickExport.BoreholeFileName = chosen.Files.front();
  Open(0);
}

void TBoreholeLink::ShowFromPickSave(const std::string& MigrationResultFile) {
  // The form is needed before Open is called, because the migration result file must be in it when
  // Open runs FormShow. The borehole file is the one last set in PickExport.
  if (!BoreholeForm) {
    BoreholeForm = new TBoreholeForm(&w_);
    BoreholeForm->OnClosed = [this] { Borehole1->setChecked(false); };
  }
  BoreholeForm->MigrationResultFileName = MigrationResultFile;
  Open(1);
}

void TBoreholeLink::ShowAfterPlot() {
  // Brings back a form that exists but is out of sight while the menu item is still checked. A
  // visible form is left alone, and none is created here.
  if (!Borehole1->isChecked() || !BoreholeForm || BoreholeForm->isVisible()) return;
  BoreholeForm->show();
  BoreholeForm->FormShow();
}

void TBoreholeLink::Close() {
  if (BoreholeForm) BoreholeForm->close();
}

TBoreholeLink* BoreholeLinkOf(TDataAnalysis& Window) {
  // Searches only the window's direct children and gives null until InstallCmpAndChartTools has
  // created the link.
  return Window.findChild<TBoreholeLink*>("BoreholeLink", Qt::FindDirectChildrenOnly);
}

// ---------------------------------------------------------------- multi-offset

TMultiOffsetPanel::TMultiOffsetPanel(TDataAnalysis& Window) : QWidget(&Window, Qt::Tool), w_(Window) {
  setObjectName("PickPanel7");
  setWindowTitle("multioffset veloc.det.");
  auto* column = new QVBoxLayout(this);
  MultiOffsetFilesListBox = new QListWidget(this);
  MultiOffsetFilesListBox->setObjectName("MultiOffsetFilesListBox");
  column->addWidget(MultiOffsetFilesListBox);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  PickMultiOffsetFiles = data_analysis::AddToolButton(this, row, "PickMultiOffsetFiles", "multioffset files");
  PickMultiOffsetStart = data_analysis::AddToolButton(this, row, "PickMultiOffsetStart", "start");
  PickMultiOffsetAverageMedian = data_analysis::AddCheckBox(this, row, "PickMultiOffsetAverageMedian", "median");
  auto* form = new QFormLayout;
  column->addLayout(form);
  // Builds one labelled input line. An empty hint means no tooltip.
  const auto edit = [&](const char* name, const char* label, const char* text, const char* hint) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    if (*hint) e->setToolTip(hint);
    form->addRow(label, e);
    return e;
  };
  PickMultiOffsetMinVelocity = edit("PickMultiOffsetMinVelocity", "min.vel.", "", "");
  PickMultiOffsetMaxVelocity = edit("PickMultiOffsetMaxVelocity", "max.vel.", "", "");
  PickMultiOffsetTShift = edit("PickMultiOffsetTShift", "t-shift:", "0",
                               "enter a time shift for the automatic velocity determination - necessary if the picked "
                               "arrival has a time shift in comparison to time zero");
  PickMultiOffsetAverage = edit("PickMultiOffsetAverage", "average:", "0",
                                "enter an average range given in the actual distance dimension for the automatic "
                                "velocity determination");
  hide();
  connect(PickMultiOffsetFiles, &QToolButton::clicked, this, [this] { PickMultiOffsetFilesClick(); });
  connect(PickMultiOffsetStart, &QToolButton::clicked, this, [this] { PickMultiOffsetStartClick(); });
}

void TMultiOffsetPanel::PickMultiOffsetClick() {
  setVisible(w_.PickMultiOffset->isChecked());
  const QString v = QString::fromStdString(FormatGeneral(Plot.MediumVelocity, 7));
  // Both limits are filled with the current medium velocity on every click of the button, also
  // when it closes the panel, so limits typed earlier are overwritten.
  PickMultiOffsetMinVelocity->setText(v);
  PickMultiOffsetMaxVelocity->setText(v);
}

void TMultiOffsetPanel::PickMultiOffsetFilesClick() {
  FileDialogRequest r;
  r.InitialFolder = (fs::path(Dirs.ProjectDirectory) / "PROCDATA").string();
  r.Filter = "multi offset data files (*.??T)|*.??T";
  const FileDialogResult chosen = ChooseFilesToOpen(r);
  // Cancelling keeps the present list, while an accepted choice replaces it completely.
  if (!chosen.Accepted) return;
  MultiOffsetFilesListBox->clear();
  for (const std::string& f : chosen.Files) {
    // Only the file name is kept, in capitals: line1.01t is listed as LINE1.01T.
    // PickMultiOffsetStartClick puts the PROCDATA folder in front again, so the files are expected
    // there.
    std::string upper;
    UpperCaseText(FileNameOfPath(f), upper);
    MultiOffsetFilesListBox->addItem(QString::fromStdString(upper));
  }
}

void TMultiOffsetPanel::PickMultiOffsetStartClick() {
  TMultiOffsetRequest r;
  const fs::path proc = fs::path(Dirs.ProjectDirectory) / "PROCDATA";
  for (int i = 0; i < MultiOffsetFilesListBox->count(); ++i)
    r.FileNames.push_back((proc / MultiOffsetFilesListBox->item(i)->text().toStdString()).string());
  // Pairs each input line with its place in the request, so one loop checks them all. The first
  // text that is no number ends the command before any global state has been touched.
  struct Field {
    QLineEdit* edit;
    float* value;
  } fields[] = {{PickMultiOffsetMinVelocity, &r.MinVelocity},
                {PickMultiOffsetMaxVelocity, &r.MaxVelocity},
                {PickMultiOffsetTShift, &r.TimeShift},
                {PickMultiOffsetAverage, &r.AverageRange}};
  for (const Field& f : fields) {
    const std::string text = f.edit->text().toStdString();
    double v = 0;
    if (!TryParseReal(text, v)) {
      ShowErrorAbort("'" + text + "' is not a valid floating point value");
      return;
    }
    *f.value = float(v);
  }
  r.Median = PickMultiOffsetAverageMedian->isChecked();
  // A text file of its own: DUMMY.DAT is the binary scratch of other commands.
  r.ResultFileName = (fs::path(Dirs.ProjectDirectory) / "MULTIOFF.DAT").string();
  // The two-column display takes its file from this global name, so it has to point to the result
  // before add2columdata1Click runs.
  TwoColumnData.TwoColumnDataFileName = r.ResultFileName;
  r.SecondLineFile = Files.DataFileNames[2];
  w_.LoadSecPicks->setChecked(true);
  const TMultiOffsetOutcome outcome =
      ComputeMultiOffsetVelocities(r, Picks.PickList, Picks.PickCount, Picks.PickList3, Picks.PickCount3);
  MakeLineCurrent(1);
  if (!outcome.ResultWritten) return;
  Picks.PickListChanged = true;
  // setChecked on its own does not run a click handler, so the handler is called by hand. The
  // replot comes last, when the new picks and the two-column file are both in place.
  w_.add2columdata1->setChecked(true);
  w_.add2columdata1Click(true);
  w_.SpeedButton6Click(TAnalysisSender::SpeedButton6);
}

// ---------------------------------------------------------------- install

void InstallCmpAndChartTools(TDataAnalysis& w) {
  QToolButton* cmp = w.SpeedCMPProcessing;
  cmp->setEnabled(true);
  cmp->setToolTip("");
  // The panel is fetched at the time of the click. The argument tells its handler whether the call
  // came from the button (false) or from the menu (true).
  QObject::connect(cmp, &QToolButton::clicked, &w, [&w] { CmpProcessingPanelOf(w).SpeedCMPProcessingClick(false); });
  QAction* menu = data_analysis::AddMenuItem(w.Analysis1, "CMPprocessing1", "&CMP-processing");
  QObject::connect(menu, &QAction::triggered, &w, [&w] { CmpProcessingPanelOf(w).SpeedCMPProcessingClick(true); });
  QAction* check = data_analysis::AddMenuItem(w.view1, "ViewGeometryCheck", "traceheader geometry check", true);
  QObject::connect(check, &QAction::triggered, &w, [&w, check] {
    // Switching the check on needs a primary line. Without one the mark is taken back and nothing
    // is plotted. Switching it off goes straight to the replot.
    if (check->isChecked() && w.PrimaryLineMissing()) {
      check->setChecked(false);
      return;
    }
    w.SpeedButton6Click(TAnalysisSender::Plot1);
  });
  // The window is the parent and deletes the link, so no pointer is kept here.
  new TBoreholeLink(w);
  auto* multi = new TMultiOffsetPanel(w);
  // The button must be checkable, since PickMultiOffsetClick shows or hides the panel by its
  // checked state.
  w.PickMultiOffset->setCheckable(true);
  w.PickMultiOffset->setToolTip(
      "if activated multioffset data may be used for a direct velocity determination");
  QObject::connect(w.PickMultiOffset, &QToolButton::clicked, multi, [multi] { multi->PickMultiOffsetClick(); });
}
