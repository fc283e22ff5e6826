/*
 * Lets the user choose two 3D files, shows their geometry, proposes a common range and raster
 * increment, and runs the adjustment on both. The file names live in slots 1 and 2 of the shared
 * Volume3D state, so a choice must come before the start. The run has two stages, resampling of
 * both files and then filling with zero traces, and the first error ends it. The constructor
 * connects the select and cancel buttons only; AdjustStartClick needs a cube from its caller.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "volume3d/window/Adjust3DFilesPanel.h"
#include "core/LongOperation.h"
#include "core/TextRoutines.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/Adjust3DFiles.h"

TAdjust3DFilesPanel::TAdjust3DFilesPanel(QWidget* parent) : QGroupBox("adjust two 3D-files", parent) {
  setObjectName("Adjust3DFilesGroupBox");
  // The widgets are created without a parent; adding them to this layout makes them children of
  // the panel, which then deletes them.
  auto* g = new QGridLayout(this);
  // Returns the pointer in its own type, so that a widget can be named and assigned to its member
  // at once.
  auto named = [](auto* w, const char* name) {
    w->setObjectName(name);
    return w;
  };
  AdjustSelect3DFiles = named(new QPushButton("select two 3D-files for adjusting"), "AdjustSelect3DFiles");
  g->addWidget(AdjustSelect3DFiles, 0, 0, 1, 4);
  AdjustPrimaryFileInfo = named(new QPlainTextEdit, "AdjustPrimaryFileInfo");
  AdjustSecondaryFileInfo = named(new QPlainTextEdit, "AdjustSecondaryFileInfo");
  for (QPlainTextEdit* m : {AdjustPrimaryFileInfo, AdjustSecondaryFileInfo}) m->setReadOnly(true);
  g->addWidget(AdjustPrimaryFileInfo, 1, 0, 1, 2);
  g->addWidget(AdjustSecondaryFileInfo, 1, 2, 1, 2);
  // Takes two grid columns, the caption in col and the edit in col + 1; the pairs of a row
  // therefore start at columns 0 and 2.
  auto edit = [&](const char* name, const char* caption, int row, int col) {
    auto* e = named(new QLineEdit, name);
    g->addWidget(new QLabel(caption), row, col);
    g->addWidget(e, row, col + 1);
    return e;
  };
  AdjustXStartEdit = edit("AdjustXStartEdit", "XStart:", 2, 0);
  AdjustXEndEdit = edit("AdjustXEndEdit", "XEnd:", 2, 2);
  AdjustYStartEdit = edit("AdjustYStartEdit", "YStart:", 3, 0);
  AdjustYEndEdit = edit("AdjustYEndEdit", "YEnd:", 3, 2);
  AdjustRasterIncrementEdit = edit("AdjustRasterIncrementEdit", "Rasterincrement:", 4, 0);
  AdjustXStartEdit->setToolTip("enter the start coordinate in x-direction");
  AdjustRasterIncrementEdit->setToolTip("enter the wanted reasterincrement in x- and y-direction");
  AdjustProcessingSpinEdit = named(new QSpinBox, "AdjustProcessingSpinEdit");
  AdjustProcessingSpinEdit->setRange(0, 99);
  AdjustProcessingSpinEdit->setToolTip(
      "enter the processing label for defining the file-extension of the adjusted 3D-files");
  g->addWidget(new QLabel("processing label"), 4, 2);
  g->addWidget(AdjustProcessingSpinEdit, 4, 3);
  AdjustUpdateTraceheaderCoordinates =
      named(new QCheckBox("update traceheader coordinates"), "AdjustUpdateTraceheaderCoordinates");
  AdjustUpdateTraceheaderCoordinates->setToolTip("if deactivated the original traceheader coordinates will be preserved");
  g->addWidget(AdjustUpdateTraceheaderCoordinates, 5, 0, 1, 4);
  AdjustStatusMemo = named(new QPlainTextEdit, "AdjustStatusMemo");
  AdjustStatusMemo->setReadOnly(true);
  g->addWidget(AdjustStatusMemo, 6, 0, 1, 4);
  AdjustStart = named(new QPushButton("Start"), "AdjustStart");
  AdjustCancel = named(new QPushButton("Cancel"), "AdjustCancel");
  g->addWidget(AdjustStart, 7, 0, 1, 2);
  g->addWidget(AdjustCancel, 7, 2, 1, 2);
  connect(AdjustSelect3DFiles, &QPushButton::clicked, this, [this] { AdjustSelect3DFilesClick(); });
  connect(AdjustCancel, &QPushButton::clicked, this, [this] { hide(); });
}

void TAdjust3DFilesPanel::AdjustSelect3DFilesClick() {
  FileDialogRequest r;
  r.Title = "single 3D-file choice";
  r.InitialFolder = Dirs.ProjectDirectory;
  const FileDialogResult f = ChooseFilesToOpen(r);
  // Fewer than two files leave the earlier choice and the panel as they were; of more than two,
  // the first two are taken.
  if (!f.Accepted || f.Files.size() < 2) return;
  Volume3D.Cube3DFileNames[1] = f.Files[0];
  Volume3D.Cube3DFileNames[2] = f.Files[1];
  ShowAdjustSelect3DFilesInformations();
}

void TAdjust3DFilesPanel::ShowAdjustSelect3DFilesInformations() {
  auto g = [](double v) { return QString::fromStdString(FormatGeneral(v, 10)); };
  for (int slot = 1; slot <= 2; ++slot) {
    QPlainTextEdit* memo = slot == 1 ? AdjustPrimaryFileInfo : AdjustSecondaryFileInfo;
    memo->clear();
    const std::string file = Volume3D.Cube3DFileNames[size_t(slot)];
    T3DFileRaster r;
    // A file whose geometry cannot be read leaves its memo empty, and the range edits are not
    // touched for it.
    if (!Analyse3DFileGeometry(file, r)) continue;
    memo->appendPlainText(QString::fromStdString(ShownName(file)));
    memo->appendPlainText("xmin: " + g(r.XStart) + " / xmax: " + g(r.XEnd));
    memo->appendPlainText("ymin: " + g(r.YStart) + " / ymax: " + g(r.YEnd));
    memo->appendPlainText("xincr: " + g(r.XIncrement) + " / yincr: " + g(r.YIncrement));
    if (slot == 1) {
      AdjustXStartEdit->setText(g(r.XStart)), AdjustXEndEdit->setText(g(r.XEnd));
      AdjustYStartEdit->setText(g(r.YStart)), AdjustYEndEdit->setText(g(r.YEnd));
      // A line increment of 0 is replaced by the trace increment, so both arguments are then the
      // same.
      AdjustRasterIncrementEdit->setText(
          g(SuggestedAdjustRasterIncrement(Profile.LineIncrement == 0 ? Profile.TraceIncrement : Profile.LineIncrement,
                                           Profile.TraceIncrement)));
      continue;
    }
    // The second file may only extend the range set by the first, so that the result covers both.
    // With 0 to 50 from the first file and 10 to 80 from the second, the start stays 0 and the end
    // becomes 80. Text that cannot be converted is replaced by the second file's value.
    auto widen = [&](QLineEdit* e, double v, bool lower) {
      double shown = 0;
      bool ok = true;
      try {
        TextToDouble(e->text().toStdString(), shown);
      } catch (...) {
        ok = false;
      }
      if (!ok || (lower ? v < shown : v > shown)) e->setText(g(v));
    };
    widen(AdjustXStartEdit, r.XStart, true), widen(AdjustXEndEdit, r.XEnd, false);
    widen(AdjustYStartEdit, r.YStart, true), widen(AdjustYEndEdit, r.YEnd, false);
  }
}

void TAdjust3DFilesPanel::ClearInputs() {
  AdjustPrimaryFileInfo->clear(), AdjustSecondaryFileInfo->clear();
  for (QLineEdit* e : {AdjustXStartEdit, AdjustXEndEdit, AdjustYStartEdit, AdjustYEndEdit, AdjustRasterIncrementEdit})
    e->clear();
}

bool TAdjust3DFilesPanel::AdjustStartClick(TCube3D& Cube) {
  Volume3DState& v = Volume3D;
  double r = 0;
  TAdjustRange range;
  // All five numbers are converted before any shared setting, file or cursor is touched, so a
  // mistyped entry ends here with a message and no other effect.
  try {
    TextToDouble(AdjustRasterIncrementEdit->text().toStdString(), r);
    TextToDouble(AdjustXStartEdit->text().toStdString(), range.XStart);
    TextToDouble(AdjustXEndEdit->text().toStdString(), range.XEnd);
    TextToDouble(AdjustYStartEdit->text().toStdString(), range.YStart);
    TextToDouble(AdjustYEndEdit->text().toStdString(), range.YEnd);
  } catch (const ConversionError& e) {
    ShowErrorOk(e.what());
    return false;
  }
  // A second file still shown would be held against every file the run
  // loads on its way (the turned scratch file), and stop it with a box.
  if (SecondFileOff) SecondFileOff();
  // These shared settings are not put back at the end, whether the run succeeds or stops.
  v.Processing3DOptions = {0, 0};
  v.UseEnvelopeSlices = false;
  v.OverlaySecond3DFile = false;
  const int32_t label = AdjustProcessingSpinEdit->value();
  // Qt stacks override cursors, so this needs its one restore below; the stages in between must
  // not return early.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  auto status = [&](const std::string& line, const std::string& file) {
    AdjustStatusMemo->clear();
    AdjustStatusMemo->appendPlainText(QString::fromStdString(line));
    AdjustStatusMemo->appendPlainText(QString::fromStdString(WithSystemSeparators(file)));
  };
  // Indexed by slot like the file names; element 0 is not used.
  bool flipped[3] = {false, false, false};
  bool error = false;
  BeginLongOperation();
  for (int32_t slot = 1; slot <= 2 && !error; ++slot) {
    status("trace resampling and expand 3D-file for", v.Cube3DFileNames[size_t(slot)]);
    // Both stages return true on failure, the reverse of this method's own result.
    error = ResampleAndExpand3DFile(slot, label, r, flipped[slot]);
  }
  EndLongOperation();
  const bool update = AdjustUpdateTraceheaderCoordinates->isChecked();
  for (int32_t slot = 1; slot <= 2 && !error; ++slot) {
    status("include zero traces for", v.Cube3DFileNames[size_t(slot)]);
    // The name in slot 1 is put back after each pass, whatever the call leaves there, so the
    // second pass and the final reload find the first file's name unchanged.
    const std::string first = v.Cube3DFileNames[1];
    // The flag is set for the second file only, and only when exactly one of the two was flipped:
    // false and true give true, true and true give false.
    error = IncludeZeroTraces3DFile(slot, slot == 2 && flipped[1] != flipped[2], range, update, Cube);
    v.Cube3DFileNames[1] = first;
  }
  QGuiApplication::restoreOverrideCursor();
  // After a failure the panel stays open with its inputs and the last status, ready for another
  // start.
  if (error) return false;
  AdjustStatusMemo->clear();
  AdjustStatusMemo->appendPlainText("data are loaded into RAM");
  if (LoadBothFiles) LoadBothFiles();
  ClearInputs();
  hide();
  return true;
}
