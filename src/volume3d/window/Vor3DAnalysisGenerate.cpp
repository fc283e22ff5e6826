// The 3D window's tools that make files: the 3D file from 2D lines, the
// time-slice window and the whole-file operations.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include "core/FileNaming.h"
#include "core/LongOperation.h"
#include "core/TextRoutines.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/GenerateTimeslices.h"
#include "volume3d/window/ListBoxForm.h"
#include "volume3d/window/Adjust3DFilesPanel.h"
#include "volume3d/window/Use3DInterpolationForm.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DKarnForm.h"

namespace {

// A panel of the window as a tool window of its own, titled with its caption
// and sized to fit the screen.
void AsPanelWindow(QGroupBox* Panel) {
  Panel->setWindowFlag(Qt::Tool);
  Panel->setWindowTitle(Panel->title());
  FitWindowToScreen(Panel);
}

// The window's info memo, written while an operation runs.
class ScrollMemoLines : public Load3DMemo {
 public:
  explicit ScrollMemoLines(QPlainTextEdit* Memo) : memo_(Memo) {}
  void Clear() override { memo_->clear(); }
  void Add(const std::string& line) override {
    memo_->appendPlainText(QString::fromStdString(WithSystemSeparators(line)));
  }
  void ReplaceLine(int index, const std::string& line) override {
    const QString text = memo_->toPlainText();
    QStringList lines = text.isEmpty() ? QStringList() : text.split('\n');
    while (lines.size() <= index) lines << QString();
    lines[index] = QString::fromStdString(WithSystemSeparators(line));
    memo_->setPlainText(lines.join('\n'));
  }

 private:
  QPlainTextEdit* memo_;
};

}  // namespace

void Interpretation3DServices::RunTimeSlicesWindow(TGenerateTimeslices& form) { form.exec(); }
void Interpretation3DServices::RunUse3DInterpolation(TUse3DInterpolationForm& form) { form.exec(); }

void TVor3DAnalysis::Load2Click() {
  if (!GenerateGroupBox) {
    GenerateGroupBox = new TGenerate3DPanel(this);
    // A window of its own beside the 3D window: over the options it would hide them.
    AsPanelWindow(GenerateGroupBox);
    connect(GenerateGroupBox->StartGenerate, &QPushButton::clicked, this, [this] { StartGenerateClick(); });
    connect(GenerateGroupBox->CancelGenerate, &QPushButton::clicked, this, [this] { CancelGenerateClick(); });
  }
  TGenerate3DPanel& p = *GenerateGroupBox;
  p.show();
  p.raise();
  Volume3D.Data3DLoaded = true;
  if (Picks1) Picks1->setChecked(false);
  p.Construction3DTypeChange();
  ReadTimeSliceParameters("", true);
  p.ShowGenerateParameters();
  FitWindowToScreen(&p);
  PlaceBeside(&p, this);
}

void TVor3DAnalysis::adjust23Dfiles1Click() {
  if (!Adjust3DFilesGroupBox) {
    TAdjust3DFilesPanel* p = Adjust3DFilesGroupBox = new TAdjust3DFilesPanel(this);
    AsPanelWindow(p);
    p->LoadBothFiles = [this] {
      Volume3DState& v = Volume3D;
      ShowTimeSliceInAddition->setChecked(false);
      v.UseEnvelopeSlices = false;
      // As after a file choice: without it the cut set-up takes the window
      // for 2D lines and the second file no longer matches the first.
      v.Data3DLoaded = true;
      LoadCube(1, v.Cube3DData);
      Second3DFile->setChecked(true);
      v.Second3DFileChecked = true;
      LoadCube(2, v.Cube3DData2);
      Apply3DProcessingClick(T3DSender::None);
    };
    p->SecondFileOff = [this] { SecondViewOff(); };
    connect(p->AdjustStart, &QPushButton::clicked, this,
            [this] { Adjust3DFilesGroupBox->AdjustStartClick(Volume3D.Cube3DData); });
  }
  TAdjust3DFilesPanel& p = *Adjust3DFilesGroupBox;
  p.show();
  PlaceBeside(&p, this);
  p.raise();
}

void TVor3DAnalysis::CancelGenerateClick() {
  if (GenerateGroupBox) GenerateGroupBox->hide();
}

void TVor3DAnalysis::StartGenerateClick() {
  TGenerate3DPanel& p = *GenerateGroupBox;
  Volume3DState& v = Volume3D;
  const bool read = p.ReadGenerateParameters();
  if (v.TimeSliceXStart >= 1e7 || v.TimeSliceXEnd >= 1e7 || v.TimeSliceYStart >= 1e7 || v.TimeSliceYEnd >= 1e7) {
    p.ShowGenerateParameters();
    ShowInformation("3D-coordinates > 10000000 - the coordinates might have been rescaled - please check");
  }
  if (!read) {
    ShowInformation("wrong 3D-input parameters - please check");
    return;
  }
  const std::string name = p.FileName3DEdit->text().toStdString();
  if (name.empty()) {
    ShowErrorAbort("no file name entered");
    return;
  }
  if (!AcceptNewName(name)) return;
  auto finish = [&] {
    p.ReadGenerateParameters();
    WriteTimeSliceParameters("", true);
    p.hide();
  };
  TGenerate3DRequest q;
  q.Type = p.SelectedType();
  try {
    TextToSingle(p.InputScalingEdit->text().toStdString(), q.InputScaling);
  } catch (const ConversionError& e) {
    finish();
    ShowErrorOk(e.what());
    return;
  }
  v.OverlaySecond3DFile = false;
  if (q.Type == 0) {
    // Sorting by coordinates reads every line's header, and with it a line
    // increment: the typed one is read after it.
    p.SortGenerateFileList();
    p.ReadGenerateParameters();
  }
  q.LineIncrement = Profile.LineIncrement;
  q.Lines = p.LineFileNames();
  q.OutputDataFileName = Dirs.ProjectDirectory + "/ROHDATA/" + name + ".DAT";
  q.TimeIncrementScale = p.TimeIncrementSpinEdit->value();
  q.AddByMaxAbs = p.AddXYScansByXOR->isChecked();
  q.MeanFilter = p.AddXYScansApplyMeanFilter->isChecked();
  q.MeanFilterSize = p.AddXYScansApplyMeanFilterSize->value();
  bool error = false;
  std::vector<std::string> joined;
  if (q.Type >= 0) {
    BeginLongOperation();
    setEnabled(false);
    RunGenerate3DFile(q, p.UpdateTraceheaderCoordinates->isChecked(), error, &joined);
    setEnabled(true);
    EndLongOperation();
  }
  finish();
  if (error) return;
  if (q.Type == 0) {
    TListBoxForm list(this);
    list.ListBox->addItem("3D-files consists of the following files:");
    for (const std::string& l : joined) list.ListBox->addItem(QString::fromStdString(l));
    FitListToLines(list.ListBox);
    list.exec();
  }

  ShowTimeSliceInAddition->setChecked(false);
  v.UseEnvelopeSlices = false;
  v.Processing3DOptions[0] = 0;
  RunLoadOptionsDialog(true, false);
  if (!v.Cube3DFileNames[1].empty()) {
    if (v.Processing3DOptions[0] == 3) {
      LoadPrimaryWithEnvelopeSlices();
    } else {
      v.UseEnvelopeSlices = false;
      LoadCube(1, v.Cube3DData);
    }
  }
  Picksfor3Dfile1->setChecked(false);
}

void TVor3DAnalysis::GenerateTimeslicesfrom2Dlines1Click() {
  TGenerateTimeslices form(this);
  CurrentInterpretation3DServices().RunTimeSlicesWindow(form);
}

void Interpretation3DServices::RunScan3DWindow(TVor3DKarnForm& form) { form.exec(); }

void TVor3DAnalysis::EnterScan3DClick() {
  bool assembled = false;
  {
    TVor3DKarnForm form(this);
    CurrentInterpretation3DServices().RunScan3DWindow(form);
    assembled = form.result() == QDialog::Accepted;
  }
  // Only a finished assembly hands a file over: after a cancel the names left
  // in the shared file slots belong to other windows.
  FormActivate(assembled ? T3DSender::EnterScan3D : T3DSender::None);
}

void TVor3DAnalysis::LoadScanAssemblyResult() {
  Volume3DState& v = Volume3D;
  if (Files.DataFileNames[1].empty()) return;
  ShowTimeSliceInAddition->setChecked(false);
  v.Cube3DFileNames[1] = Files.DataFileNames[1];
  v.Cube3DFileNames[2] = Files.DataFileNames[2];
  v.Cube3DFileKinds[1] = 0;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  v.Data3DLoaded = true;
  Picks1->setChecked(false);
  v.Processing3DOptions[0] = 0;
  v.UseEnvelopeSlices = false;
  LoadCube(1, v.Cube3DData);
  // A section file beside the volume is its time-slice cube; else the volume
  // gives its own envelope slices.
  Window3D.ScanSectionFileLoaded = !v.Cube3DFileNames[2].empty();
  LoadDataClick(T3DSender::ShowTimeSliceInAddition);
  Window3D.ScanSectionFileLoaded = false;
  v.UseEnvelopeSlices = true;
  Second3DFile->setChecked(false);
  v.Second3DFileChecked = false;
  ScrollBox[2]->hide();
  Reset1Click();
}

void TVor3DAnalysis::Run3DFileOperation(const std::string& Mode) {
  Volume3DState& v = Volume3D;
  if (v.Cube3DFileNames[1].empty()) return;
  {
    ScrollMemoLines memo(ScrollMemo);
    TUse3DInterpolationForm form(this, Mode);
    form.Memo = &memo;
    CurrentInterpretation3DServices().RunUse3DInterpolation(form);
  }
  v.OverlaySecond3DFile = false;
  if (Flags.CancelFlag) return;
  if (Mode == "shift_3D-cuts" || Mode == "normalize_3D-cuts") return LoadProcessedPrimary(Mode == "shift_3D-cuts");
  Apply3DProcessingClick(T3DSender::overlaid3Dfile1);
}

void TVor3DAnalysis::LoadProcessedPrimary(bool Shifted) {
  Volume3DState& v = Volume3D;
  // The new file holds the shift or normalisation already: the cuts must not
  // apply the table a second time.
  SwitchOffCutProcessing(Shifted, !Shifted);
  LoadCube(1, v.Cube3DData);
  if (v.UseEnvelopeSlices) {
    ShowTimeSliceInAddition->setChecked(false);
    v.Processing3DOptions[0] = 0;
    v.Processing3DOptions[1] = 2;
    LoadPrimaryAsEnvelope();
    v.Processing3DOptions[1] = 3;
    if (Second3DFile->isChecked()) v.OverlaySecond3DFile = true;
    Second3DFile->setChecked(false);
    v.Second3DFileChecked = false;
    ScrollBox[2]->hide();
  }
  Reset1Click();
}
