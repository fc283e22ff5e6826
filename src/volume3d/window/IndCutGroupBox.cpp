/*
 * Builds and runs the panel in which three cube points and a fill scale define a cut plane. A
 * change in a point edit reaches IndCutX1Change, which saves the edits to Window3D, rewrites the
 * point labels and lets GenerateIndCutClick compute plane_ and repaint Sketch; the azimuth text is
 * then taken from that fresh plane. Window3D.IndCutEdits mirrors the nine point edits and the
 * tolerance, and the panel can be refilled from it. EditsSuppressed keeps point edits changed by
 * code from redrawing. Element 0 of the point arrays stays null, so loops run from 1 to 3.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include "volume3d/window/IndCutGroupBox.h"
#include "state/CubeViewState.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/display/IndCutSketch.h"

TIndCutGroupBox::TIndCutGroupBox(QWidget* parent) : QGroupBox("define individual cut", parent) {
  setObjectName("IndCutGroupBox");
  auto* grid = new QGridLayout(this);
  const char* axes[3] = {"x", "y", "z"};
  for (int i = 1; i <= 3; ++i) {
    std::array<QSpinBox*, 4>* edits[3] = {&IndCutX, &IndCutY, &IndCutZ};
    for (int a = 0; a < 3; ++a) {
      auto* s = new QSpinBox(this);
      // Axis letter and point number form the name: a = 0 with i = 2 gives "IndCutX2".
      s->setObjectName(QString("IndCut%1%2").arg(QChar(axes[a][0]).toUpper()).arg(i));
      // The range stays at the single value 1 until SetCubeRanges supplies the cube's size.
      s->setRange(1, 1);
      s->setValue(1);
      static const char* ordinal[4] = {"", "first", "second", "third"};
      s->setToolTip(QString("enter the %1 sample in %2-direction for the cut").arg(ordinal[i]).arg(axes[a]));
      (*edits[a])[size_t(i)] = s;
      grid->addWidget(s, i - 1, a);
      // Connected after setRange and setValue on purpose: the slot reads all point edits and the
      // tolerance, and some of those pointers are still null while this loop runs.
      connect(s, &QSpinBox::valueChanged, this, [this] { IndCutX1Change(); });
    }
    IndCutPoint[size_t(i)] = new QLabel("1/1/1", this);
    IndCutPoint[size_t(i)]->setObjectName(QString("IndCutPoint%1").arg(i));
    grid->addWidget(IndCutPoint[size_t(i)], i - 1, 3);
  }
  IndCutTolerance = new QSpinBox(this);
  IndCutTolerance->setObjectName("IndCutTolerance");
  IndCutTolerance->setRange(1, 10000);
  IndCutTolerance->setValue(100);
  IndCutTolerance->setToolTip("increase this factor if the cut will not be completely filled due to numerical "
                              "inaccuracies, decrease if more than one cut will be plotted");
  grid->addWidget(new QLabel("fill scale (%)", this), 3, 0);
  grid->addWidget(IndCutTolerance, 3, 1);
  AutoGenerateIndCut = new QCheckBox("automatic", this);
  AutoGenerateIndCut->setObjectName("AutoGenerateIndCut");
  GenerateIndCut = new QPushButton("generate", this);
  GenerateIndCut->setObjectName("GenerateIndCut");
  CloseIndCut = new QPushButton("close", this);
  CloseIndCut->setObjectName("CloseIndCut");
  grid->addWidget(AutoGenerateIndCut, 4, 0);
  grid->addWidget(GenerateIndCut, 4, 1);
  grid->addWidget(CloseIndCut, 4, 2);
  ExportToVorlenIndCut = new QPushButton("Vorlen 2D-file", this);
  ExportToVorlenIndCut->setObjectName("ExportToVorlenIndCut");
  ExportToVorlenIndCut->setToolTip("generate a Vorlen 2D-file of the actual cut");
  grid->addWidget(ExportToVorlenIndCut, 5, 0, 1, 2);
  // Azimuth and dip on a row of their own, below the export button.
  IndCutAzimuth = new QLabel("azimuth:", this);
  IndCutAzimuth->setObjectName("IndCutAzimuth");
  IndCutDip = new QLabel("dip: ", this);
  IndCutDip->setObjectName("IndCutDip");
  grid->addWidget(IndCutAzimuth, 6, 0, 1, 2);
  grid->addWidget(IndCutDip, 6, 2, 1, 2);
  IndCutImage = new QLabel(this);
  IndCutImage->setObjectName("IndCutImage");
  IndCutImage->setFixedSize(115, 117);
  grid->addWidget(IndCutImage, 7, 0, 1, 3);
  Image15 = new QLabel("z", this);
  Image15->setObjectName("Image15");
  Image16 = new QLabel("-z", this);
  Image16->setObjectName("Image16");
  // Both labels share one grid cell; GenerateIndCutClick shows exactly one of them, depending on
  // FlipZ.
  grid->addWidget(Image15, 7, 3);
  grid->addWidget(Image16, 7, 3);
  Image16->hide();
  Sketch = QImage(115, 117, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before anything can show it.
  Sketch.fill(Qt::white);
  connect(IndCutTolerance, &QSpinBox::valueChanged, this, [this] { IndCutToleranceChange(); });
  connect(GenerateIndCut, &QPushButton::clicked, this, [this] { GenerateIndCutClick(true); });
  // clicked arrives after the box has changed, so GenerateIndCutClick already reads the new tick.
  // It is not emitted by setChecked.
  connect(AutoGenerateIndCut, &QCheckBox::clicked, this, [this] { GenerateIndCutClick(false); });
  connect(CloseIndCut, &QPushButton::clicked, this, [this] { CloseIndCutClick(); });
}

TIndCutPoints TIndCutGroupBox::Points() const {
  TIndCutPoints p;
  for (int i = 1; i <= 3; ++i) {
    p.X[size_t(i)] = IndCutX[size_t(i)]->value();
    p.Y[size_t(i)] = IndCutY[size_t(i)]->value();
    p.Z[size_t(i)] = IndCutZ[size_t(i)]->value();
  }
  return p;
}

// Narrowing a range can clamp a value and fire IndCutX1Change; with the flag set, that only saves
// the edits and leaves labels and sketch alone. With nx = 50, an x of 80 becomes 50. The former
// flag value is put back, so a caller's own suppression survives.
void TIndCutGroupBox::SetCubeRanges(int32_t nx, int32_t ny, int32_t nz) {
  const bool saved = EditsSuppressed;
  EditsSuppressed = true;
  for (int i = 1; i <= 3; ++i) {
    // An empty cube (nx = 0) still gets the valid range 1 to 1.
    IndCutX[size_t(i)]->setRange(1, std::max(1, nx));
    IndCutY[size_t(i)]->setRange(1, std::max(1, ny));
    IndCutZ[size_t(i)]->setRange(1, std::max(1, nz));
  }
  EditsSuppressed = saved;
}

// Slots 0 to 2 hold x, 3 to 5 y, 6 to 8 z and 9 the tolerance; the second y edit (i = 2) goes to
// slot 4. ShowEditsFromState relies on the same layout.
void TIndCutGroupBox::KeepEditsInState() {
  std::array<int32_t, 10>& e = Window3D.IndCutEdits;
  for (int i = 1; i <= 3; ++i) {
    e[size_t(i - 1)] = IndCutX[size_t(i)]->value();
    e[size_t(i + 2)] = IndCutY[size_t(i)]->value();
    e[size_t(i + 5)] = IndCutZ[size_t(i)]->value();
  }
  e[9] = IndCutTolerance->value();
}

void TIndCutGroupBox::ShowEditsFromState() {
  // This must be a copy: each setValue that changes an edit runs KeepEditsInState, which would
  // overwrite the slots not yet shown with the old edit values.
  const std::array<int32_t, 10> e = Window3D.IndCutEdits;
  const bool saved = EditsSuppressed;
  EditsSuppressed = true;
  for (int i = 1; i <= 3; ++i) {
    IndCutX[size_t(i)]->setValue(e[size_t(i - 1)]);
    IndCutY[size_t(i)]->setValue(e[size_t(i + 2)]);
    IndCutZ[size_t(i)]->setValue(e[size_t(i + 5)]);
  }
  IndCutTolerance->setValue(e[9]);
  EditsSuppressed = saved;
  // Stores what the edits accepted after clamping, even when no change signal was fired. A stored
  // 80 in an edit limited to 50 ends up as 50 in the state.
  KeepEditsInState();
}

void TIndCutGroupBox::IndCutX1Change() {
  // Runs before the suppression test, so the state follows the edits even while code fills them.
  KeepEditsInState();
  if (EditsSuppressed) return;
  const TIndCutPoints p = Points();
  for (int i = 1; i <= 3; ++i) IndCutPoint[size_t(i)]->setText(QString::fromStdString(IndCutPointLabel(p, i)));
  GenerateIndCutClick(false);
  // Needs the plane_ just computed by GenerateIndCutClick. The leading :: picks the free function,
  // which the label member of the same name would otherwise hide.
  IndCutAzimuth->setText(QString::fromStdString(IndCutAzimuthText(::IndCutAzimuth(plane_))));
  IndCutDip->setText(QString::fromStdString(IndCutDipText(::IndCutDip(p))));
}

void TIndCutGroupBox::GenerateIndCutClick(bool fromGenerateButton) {
  TIndCutSketchInput in;
  in.Points = Points();
  plane_ = IndividualCutPlane(in.Points, IndCutTolerance->value());
  in.Plane = plane_;
  in.XMaxEdit = IndCutX[1]->maximum();
  in.YMaxEdit = IndCutY[1]->maximum();
  in.ZMaxEdit = IndCutZ[1]->maximum();
  const Volume3DState& v = Volume3D;
  // Limits the shown part to samples that exist: bounds 0 to 120 in a cube of 100 become 1 to 100.
  in.XMin = std::max(1, v.CubeXMin);
  in.XMax = std::min(v.CubeXMax, v.CubeNX);
  in.YMin = std::max(1, v.CubeYMin);
  in.YMax = std::min(v.CubeYMax, v.CubeNY);
  in.ZMin = std::max(1, v.CubeZMin);
  in.ZMax = std::min(v.CubeZMax, v.CubeNZ);
  // FlipZ may be unset, and calling an empty std::function throws, so it is tested first and
  // counts as false.
  in.FlipZ = FlipZ && FlipZ();
  in.DrawPlanePoints = fromGenerateButton || AutoGenerateIndCut->isChecked();
  Image16->setVisible(in.FlipZ);
  Image15->setVisible(!in.FlipZ);
  DrawIndCutSketch(Sketch, in);
  IndCutImage->setPixmap(QPixmap::fromImage(Sketch));
}

// Unless the cut button is down only the state is updated, and plane_ keeps the former tolerance
// until the next GenerateIndCutClick.
void TIndCutGroupBox::IndCutToleranceChange() {
  KeepEditsInState();
  if (CutButtonDown && CutButtonDown()) GenerateIndCutClick(false);
}

// The parameters are written first, and OnClose, which is optional, is called last, when the panel
// is already hidden.
void TIndCutGroupBox::CloseIndCutClick() {
  WriteTimeSliceParameters("", true);
  hide();
  if (OnClose) OnClose();
}

void TIndCutGroupBox::closeEvent(QCloseEvent* event) {
  QGroupBox::closeEvent(event);
  if (event->isAccepted() && !isHidden()) return;
  CloseIndCutClick();
}
