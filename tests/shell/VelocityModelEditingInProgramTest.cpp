// The CMP velocity window's model image as a user works it: a gather opened
// from the main window, a model loaded by the menu, then clicks and drags on
// the model image with the edit switches chosen, undo, reset, save, the
// comparison model, the velocity picks and the image's axes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "shell/CmpWindowFixture.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProgramFontState.h"
#include "state/VelocityModelState.h"
#include "support/ProfileFixture.h"
#include "velocity/MoveoutTime.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VorNmoForm.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 200, kTraces = 24;
constexpr double kClicked = std::numeric_limits<double>::infinity();  // the value under the mouse

struct Row {
  double depth, velocity;
};

class VelocityModelEditing : public CmpWindowTest {
 protected:
  void SetUp() override {
    CmpWindowTest::SetUp();
    win_ = OpenMainWindow();
    project_.MakeCurrentProject();
    SetRadarGather(float(kDt), kStart, float(kDx));
    const fs::path gather = WriteGather(project_, "CMPGATHER", ReflectionGather(kTraces, kSamples));
    w_ = OpenGather(*win_, gather, {1300, 760});
    ASSERT_TRUE(w_);
    ASSERT_EQ(w_->Gather.Traces, kTraces);
  }

  // A model file of the project's raw data.
  fs::path WriteModel(const std::string& name, const std::vector<Row>& rows) {
    TVelocityModelArray depths{}, velocities{};
    for (size_t r = 0; r < rows.size(); ++r) {
      depths[r + 1] = float(rows[r].depth);
      velocities[r + 1] = float(rows[r].velocity);
    }
    int32_t count = int32_t(rows.size());
    const fs::path file = project_.rawData() / (name + ".VEL");
    EXPECT_TRUE(WriteVelocityFile1D(file.string(), "test", velocities, depths, "", count, 0, 0, false));
    return file;
  }
  void LoadModel(const fs::path& file) {
    chooser_->answers.push_back({file.string()});
    w_->loadmodel1->trigger();
  }
  static void Choose(RadioGroup* group, const QString& text) {
    for (QRadioButton* b : group->findChildren<QRadioButton*>())
      if (b->text() == text) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no choice " << text.toStdString();
  }
  // The model image's pixel of (velocity, depth), as its plot maps them.
  QPoint At(double v, double z) const {
    const VelocityModelState& s = VelocityModels;
    const int w = w_->ModelImage->width() - w_->ModelLeft, h = w_->ModelImage->height() - w_->ModelTop;
    return {w_->ModelLeft + int(std::lround((v - s.Vel1DMinVelocity) / (s.Vel1DMaxVelocity - s.Vel1DMinVelocity) * w)),
            w_->ModelTop + int(std::lround((z - s.Vel1DMinDepth) / (s.Vel1DMaxDepth - s.Vel1DMinDepth) * h))};
  }
  Row ValuesAt(QPoint p) const {
    Row r{};
    w_->PixelToModelValues(p.x(), p.y(), r.velocity, r.depth);
    return r;
  }
  static std::vector<Row> ModelRows() {
    std::vector<Row> rows;
    for (int32_t r = 1; r <= VelocityModels.Vel1DCount; ++r)
      rows.push_back({VelocityModels.Vel1DTimes[size_t(r)], VelocityModels.Vel1DVelocities[size_t(r)]});
    return rows;
  }
  static void ExpectRows(const std::vector<Row>& expected, const Row& clicked, const std::string& what) {
    const std::vector<Row> rows = ModelRows();
    ASSERT_EQ(rows.size(), expected.size()) << what;
    for (size_t r = 0; r < rows.size(); ++r) {
      const double d = expected[r].depth == kClicked ? clicked.depth : expected[r].depth;
      const double v = expected[r].velocity == kClicked ? clicked.velocity : expected[r].velocity;
      EXPECT_NEAR(rows[r].depth, d, 1e-4) << what << ", row " << r + 1;
      EXPECT_NEAR(rows[r].velocity, v, 1e-6) << what << ", row " << r + 1;
    }
  }
  static int CountColour(const QImage& image, QRect area, QRgb colour) {
    area &= image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  }

  std::unique_ptr<TVorlenWin> win_;
  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
  QPointer<TVorNmoForm> w_;
};

// Two layers: 0.08 down to 2, 0.12 down to 5, and the closing row.
const std::vector<Row> kTwoLayers = {{0, 0.08}, {2, 0.08}, {2, 0.12}, {5, 0.12}, {5, 0.12}};

TEST_F(VelocityModelEditing, ClicksAndDragsOnTheModelImageEditTheLoadedModelAndUndoRestoresIt) {
  const fs::path file = WriteModel("TWO", kTwoLayers);
  struct Case {
    const char* what;
    const char* operation;  // "insert", "remove", "change"
    const char* target;     // "boundary", "velocity"
    const char* side;       // "upper", "lower", "at boundary", "in layer"
    Row press, drag;        // drag.depth < 0: a click only
    std::vector<Row> expected;
  };
  const Case cases[] = {
      {"insert inside the first layer splits it at the click", "insert", "boundary", "in layer", {1, 0.1}, {-1, 0},
       {{0, 0.08}, {kClicked, 0.08}, {kClicked, kClicked}, {2, kClicked}, {2, 0.12}, {5, 0.12}, {5, 0.12}}},
      {"insert below the deepest row extends the model to the click", "insert", "boundary", "in layer", {5.5, 0.1},
       {-1, 0},
       {{0, 0.08}, {2, 0.08}, {2, 0.12}, {5, 0.12}, {5, 0.12}, {kClicked, 0.12}, {kClicked, kClicked}}},
      {"remove at the upper boundary joins the layers", "remove", "boundary", "in layer", {2, 0.1}, {-1, 0},
       {{0, 0.08}, {5, 0.08}, {5, 0.12}}},
      {"remove at the last boundary only shortens the model", "remove", "boundary", "in layer", {5, 0.1}, {-1, 0},
       {{0, 0.08}, {2, 0.08}, {2, 0.12}}},
      {"change: dragging a boundary moves both of its rows", "change", "boundary", "in layer", {2, 0.1}, {3, 0.1},
       {{0, 0.08}, {kClicked, 0.08}, {kClicked, 0.12}, {5, 0.12}, {5, 0.12}}},
      {"change: dragging the upper velocity of a boundary", "change", "velocity", "upper", {2, 0.1}, {2, 0.09},
       {{0, 0.08}, {2, kClicked}, {2, 0.12}, {5, 0.12}, {5, 0.12}}},
      {"change: dragging the lower velocity of a boundary", "change", "velocity", "lower", {2, 0.1}, {2, 0.11},
       {{0, 0.08}, {2, 0.08}, {2, kClicked}, {5, 0.12}, {5, 0.12}}},
      {"change: dragging a layer's velocity keeps its gradient", "change", "velocity", "in layer", {3, 0.1},
       {3, 0.1},
       {{0, 0.08}, {2, 0.08}, {2, kClicked}, {5, kClicked}, {5, 0.12}}},
  };
  for (const Case& c : cases) {
    LoadModel(file);
    ExpectRows(kTwoLayers, {}, std::string(c.what) + " (loaded)");
    Choose(w_->ChangeGroupBox, c.operation);
    Choose(w_->BoundaryVelocity, c.target);
    Choose(w_->UpperLowerGroupBox, c.side);
    const QPoint press = At(c.press.velocity, c.press.depth);
    QTest::mousePress(w_->ModelImage, Qt::LeftButton, {}, press);
    Row clicked = ValuesAt(press);
    if (c.drag.depth >= 0) {
      const QPoint to = At(c.drag.velocity, c.drag.depth);
      // Every PlotDelay-th move drags.
      for (int k = 0; k < std::max(1, GlobalSettings.PlotDelay); ++k) QTest::mouseMove(w_->ModelImage, to);
      clicked = ValuesAt(to);
    }
    QTest::mouseRelease(w_->ModelImage, Qt::LeftButton, {}, c.drag.depth >= 0 ? At(c.drag.velocity, c.drag.depth)
                                                                                : press);
    EXPECT_FALSE(w_->Dragging) << c.what;
    ExpectRows(c.expected, clicked, c.what);
    w_->UndoModel->click();
    ExpectRows(kTwoLayers, {}, std::string(c.what) + " (undone)");
  }

  // A full table takes no further boundary.
  std::vector<Row> full;
  for (int r = 1; r <= 1023; ++r) full.push_back({double((r / 2) * 0.004), 0.1});
  LoadModel(WriteModel("FULL", full));
  ASSERT_EQ(VelocityModels.Vel1DCount, 1023);
  Choose(w_->ChangeGroupBox, "insert");
  prompter_->clear();
  QTest::mouseClick(w_->ModelImage, Qt::LeftButton, {}, At(0.1, 1.001));
  EXPECT_TRUE(prompter_->sawText("max. number of layers reached"));
  EXPECT_EQ(VelocityModels.Vel1DCount, 1023);
}

TEST_F(VelocityModelEditing, ResetAsksSaveWritesTheModelDownToTheImageBottomAndTheSecondModelIsDrawnInGreen) {
  // The first model of a radar gather: 0.1 down to where half the data's length reaches.
  ASSERT_EQ(VelocityModels.Vel1DCount, 1);
  const double end = (kSamples - 1) * kDt + kStart;
  EXPECT_FLOAT_EQ(VelocityModels.Vel1DVelocities[1], 0.1f);
  EXPECT_FLOAT_EQ(VelocityModels.Vel1DTimes[2], float(end * 0.5 * 0.1));

  const fs::path file = WriteModel("TWO", kTwoLayers);
  LoadModel(file);
  ASSERT_EQ(VelocityModels.Vel1DCount, 5);
  EXPECT_EQ(w_->ModelImageInfo->text(), "TWO.VEL");

  // Reset: No keeps the model, Yes gives one layer at half the image's top velocity.
  prompter_->answers.push_back(PromptAnswer::No);
  w_->ResetModel->click();
  EXPECT_TRUE(prompter_->sawText("do you wish to reset the velocity model"));
  EXPECT_EQ(VelocityModels.Vel1DCount, 5);
  prompter_->answers.push_back(PromptAnswer::Yes);
  w_->ResetModel->click();
  ASSERT_EQ(VelocityModels.Vel1DCount, 1);
  EXPECT_FLOAT_EQ(VelocityModels.Vel1DVelocities[1], VelocityModels.Vel1DMaxVelocity * 0.5f);

  // "save" carries the closing row down to the image's maximum depth; the
  // last counted row stays where the model has it.
  LoadModel(file);
  w_->MaxDepthEdit->setText("8");
  prompter_->inputs.push_back("SAVED.txt");
  w_->SaveModel->click();
  const fs::path saved = project_.rawData() / "SAVED.VEL";
  ASSERT_TRUE(fs::exists(saved));
  {
    TVelocityModelArray depths{}, velocities{};
    std::string title, label;
    int32_t count = 0;
    float position = 0, second = 0;
    bool error = false;
    ReadVelocityFile1D(saved.string(), title, velocities, depths, label, count, position, second, error, false);
    ASSERT_FALSE(error);
    ASSERT_EQ(count, 5);
    EXPECT_FLOAT_EQ(depths[4], 5);
    EXPECT_FLOAT_EQ(depths[5], 5);
    EXPECT_FLOAT_EQ(depths[6], 8);
  }

  // The comparison model in green, its deepest velocity continued to the bottom.
  const fs::path other = WriteModel("OTHER", {{0, 0.09}, {3, 0.09}, {3, 0.11}, {4, 0.11}, {4, 0.11}});
  w_->StackTrace->trigger();
  ASSERT_TRUE(w_->StackTrace->isChecked());
  const QRgb green = QColor(Qt::darkGreen).rgb();
  EXPECT_EQ(CountColour(w_->StackTraceImage->Picture(), w_->StackTraceImage->Picture().rect(), green), 0);
  chooser_->answers.push_back({other.string()});
  w_->showsecondmodel1->trigger();
  ASSERT_TRUE(w_->showsecondmodel1->isChecked());
  const QImage& model = w_->ModelImage->Picture();
  const QPoint top = At(0.09, 1.5), below = At(0.11, 5);
  EXPECT_GT(CountColour(model, QRect(top - QPoint(1, 1), QSize(3, 3)), green), 0) << "first layer";
  EXPECT_GT(CountColour(model, QRect(below - QPoint(1, 1), QSize(3, 3)), green), 0) << "below the last row";
  // Nothing behind the file's last row: no line back towards velocity 0.
  EXPECT_EQ(CountColour(model, QRect(At(0.11 * 3.5 / 4, 3.5) - QPoint(2, 2), QSize(5, 5)), green), 0);
  // Its stack trace beside the current model's.
  const QImage& stack = w_->StackTraceImage->Picture();
  EXPECT_GT(CountColour(stack, stack.rect(), green), 10);
  EXPECT_GT(CountColour(stack, stack.rect(), QColor(Qt::red).rgb()), 10);

  // A cancelled choice shows no comparison model: the item stays off.
  w_->showsecondmodel1->trigger();
  ASSERT_FALSE(w_->showsecondmodel1->isChecked());
  w_->showsecondmodel1->trigger();
  EXPECT_FALSE(w_->showsecondmodel1->isChecked());
  EXPECT_EQ(CountColour(w_->ModelImage->Picture(), w_->ModelImage->Picture().rect(), green), 0);
  EXPECT_EQ(CountColour(w_->StackTraceImage->Picture(), w_->StackTraceImage->Picture().rect(), green), 0);
}

// "save" of a model loaded and not edited: the file comes back row for row
// (a velocity not above 0 reads as 0.001), the top of its last layer stays
// and its closing row keeps a depth below the image; only a closing row
// above the image's bottom is carried down to it.
TEST_F(VelocityModelEditing, SavingALoadedModelKeepsItsLayers) {
  const std::string rows = "0 .1\r\n1 .1\r\n1 .08\r\n3 -.08\r\n3 .07\r\n6 .07\r\n";
  const fs::path file = project_.rawData() / "LOADED.VEL";
  std::ofstream(file, std::ios::binary) << "title\r\nlabel\r\n0 0\r\n" << rows;
  const struct Case {
    const char* what;
    const char* maxDepth;  // typed before saving; nullptr: as the load set it
    std::vector<Row> saved;
  } cases[] = {
      {"as loaded", nullptr, {{0, .1}, {1, .1}, {1, .08}, {3, .001}, {3, .07}, {6, .07}}},
      {"image deeper than the closing row", "8", {{0, .1}, {1, .1}, {1, .08}, {3, .001}, {3, .07}, {8, .07}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadModel(file);
    ASSERT_EQ(VelocityModels.Vel1DCount, 5);
    // The image reaches 10 % below the last counted row.
    EXPECT_EQ(w_->MaxDepthEdit->text(), "4");
    if (c.maxDepth) w_->MaxDepthEdit->setText(c.maxDepth);
    prompter_->inputs.push_back("RESAVED");
    if (fs::exists(project_.rawData() / "RESAVED.VEL")) prompter_->answers.push_back(PromptAnswer::Yes);
    w_->SaveModel->click();
    std::ifstream in(project_.rawData() / "RESAVED.VEL", std::ios::binary);
    std::string line;
    for (int header = 0; header < 3; ++header) std::getline(in, line);
    std::vector<Row> written;
    for (Row r{}; in >> r.depth >> r.velocity;) written.push_back(r);
    ASSERT_EQ(written.size(), c.saved.size());
    for (size_t k = 0; k < written.size(); ++k) {
      EXPECT_NEAR(written[k].depth, c.saved[k].depth, 1e-4) << "row " << k + 1;
      EXPECT_NEAR(written[k].velocity, c.saved[k].velocity, 1e-4) << "row " << k + 1;
    }
  }
}

TEST_F(VelocityModelEditing, TheModelImageCarriesCaptionedAxesInThePlotOptionsMargins) {
  EXPECT_EQ(w_->ModelLeft, Plot.AxisWidth);
  EXPECT_EQ(w_->ModelTop, Plot.AxisHeight);
  const QImage& img = w_->ModelImage->Picture();
  const QFontMetrics text(ProgramFonts.TextFont.Font);
  // The velocity caption stands centred over the plot in the upper half of the top margin.
  const QRect band(w_->ModelLeft, 0, img.width() - w_->ModelLeft, w_->ModelTop / 2);
  int first = img.width(), last = -1;
  for (int x = band.left(); x <= band.right(); ++x)
    for (int y = band.top(); y <= band.bottom(); ++y)
      if (qGray(img.pixel(x, y)) < 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  ASSERT_GE(last, first);
  const int caption = text.horizontalAdvance("velocity [m/ns]");
  EXPECT_NEAR(last - first + 1, caption, 4);
  EXPECT_NEAR((first + last) / 2.0, w_->ModelLeft + band.width() / 2.0, 4);
  // The depth caption runs down the outer part of the left margin.
  int upper = img.height(), lower = -1;
  for (int y = w_->ModelTop; y < img.height(); ++y)
    for (int x = 0; x < w_->ModelLeft / 3; ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        upper = std::min(upper, y);
        lower = std::max(lower, y);
      }
  ASSERT_GE(lower, upper);
  EXPECT_NEAR(lower - upper + 1, text.horizontalAdvance("depth [METER]"), 4);
}

TEST_F(VelocityModelEditing, VelocityPicksTakeTheSymbolFontAndConstantVelocityPanelsAreSeparated) {
  ProgramFonts.SymbolFont.Color = 0xFF0000;  // blue
  ProgramFonts.SymbolFont.Font.setBold(false);
  w_->TabControl2->setCurrentIndex(1);
  w_->MinVelocity1->setText("0.06");
  w_->MaxVelocity1->setText("0.16");
  w_->VelocityIncrement->setText("0.01");
  w_->TimeWindowEdit->setText("0.5");
  w_->StartAnalysis->click();
  ASSERT_TRUE(w_->SemblanceButton->isChecked());
  ASSERT_TRUE(w_->AnalysisMap.Valid);
  Choose(w_->ChangeGroupBox, "insert");
  const QPoint pick = w_->AnalysisMap.ToPixel(kV, kT0).toPoint();
  QTest::mouseClick(w_->AnalysisImage, Qt::LeftButton, {}, pick);
  ASSERT_EQ(VelocityModels.Vel1DCount, 3);
  const QImage& raster = w_->AnalysisImage->Picture();
  const double half = QFontMetrics(ProgramFonts.SymbolFont.Font).height() / 6.0;
  const QRgb blue = QColor(Qt::blue).rgb();
  // A thin cross of the symbol colour, as wide as a sixth of the font's height each way.
  const int r = int(std::ceil(half)) + 1;
  EXPECT_GT(CountColour(raster, QRect(pick - QPoint(r, r), pick + QPoint(r, r)), blue), 2);
  EXPECT_EQ(CountColour(raster, QRect(pick - QPoint(r + 6, r + 6), pick + QPoint(r + 6, r + 6)), blue),
            CountColour(raster, QRect(pick - QPoint(r, r), pick + QPoint(r, r)), blue));

  // Constant-velocity panels: lines in the curve colour between the panels.
  w_->TabControl2->setCurrentIndex(3);
  w_->MinVelocity1->setText("0.06");
  w_->MaxVelocity1->setText("0.12");
  w_->VelocityIncrement->setText("0.02");
  w_->StartAnalysis->click();
  ASSERT_TRUE(w_->CVMoveoutButton->isChecked());
  ASSERT_TRUE(w_->AnalysisMap.Valid);
  const QImage& panels = w_->AnalysisImage->Picture();
  const QRgb curves = QColor(GlobalSettings.CMPCurvesColor & 0xFF, (GlobalSettings.CMPCurvesColor >> 8) & 0xFF,
                             (GlobalSettings.CMPCurvesColor >> 16) & 0xFF)
                          .rgb();
  const int y = w_->AnalysisMap.ToPixel(0.06, kT0 * 0.5).toPoint().y();
  for (double v : {0.07, 0.09, 0.11}) {
    const int x = w_->AnalysisMap.ToPixel(v, kT0 * 0.5).toPoint().x();
    EXPECT_GT(CountColour(panels, QRect(x - 1, y - 2, 3, 5), curves), 0) << "between the panels at " << v;
  }
}

TEST_F(VelocityModelEditing, ReflectionCurveOptionsDrawTheirCurvesOverTheGather) {
  // One layer that fits the gather's reflection: 0.1 down to 1.5 (t0 = 30).
  LoadModel(WriteModel("ONE", {{0, kV}, {1.5, kV}, {1.5, kV}}));
  ASSERT_EQ(VelocityModels.Vel1DCount, 3);
  const QRgb red = QColor(Qt::red).rgb(), lime = QColor(Qt::green).rgb(), green = QColor(Qt::darkGreen).rgb();
  const auto drawnNear = [&](double x, double t, QRgb colour) {
    const QPoint p = w_->DataMap.ToPixel(x, t).toPoint();
    return CountColour(w_->DataImage1->Picture(), QRect(p - QPoint(1, 1), QSize(3, 3)), colour) > 0;
  };
  const auto hyperbola = [](double t0, double x, double cos2) { return std::sqrt(t0 * t0 + cos2 * x * x / (kV * kV)); };
  for (double x : {0.5, 1.5}) EXPECT_TRUE(drawnNear(x, hyperbola(kT0, x, 1), red)) << x;

  // The first surface multiple, in lime beside the red curves.
  w_->CalculateMultiples->click();
  for (double x : {0.5, 1.5}) EXPECT_TRUE(drawnNear(x, hyperbola(2 * kT0, x, 1), lime)) << x;
  w_->CalculateMultiples->click();
  EXPECT_FALSE(drawnNear(1.5, hyperbola(2 * kT0, 1.5, 1), lime));

  // Ray-traced reflections in green: the ray at angle 19 pi / 200 reaches 3 tan(angle) at 30 / cos(angle).
  w_->raybasedreflections1->trigger();
  ASSERT_TRUE(w_->raybasedreflections1->isChecked());
  const double angle = 19 * 0.015707964;
  EXPECT_TRUE(drawnNear(3 * std::tan(angle), kT0 / std::cos(angle), green));
  w_->raybasedreflections1->trigger();

  // A dip of 60 degrees flattens the hyperbola to a quarter of its moveout.
  w_->DipCorrectButton->click();
  ASSERT_TRUE(w_->DipAngles->isVisible());
  w_->DipAngleLayer->setValue(1);
  w_->DipAngleText->selectAll();
  QTest::keyClicks(w_->DipAngleText, "60");
  EXPECT_TRUE(drawnNear(1.5, hyperbola(kT0, 1.5, 0.25), red));
  EXPECT_FALSE(drawnNear(1.5, hyperbola(kT0, 1.5, 1), red));
  w_->DipCorrectReset->click();
  EXPECT_TRUE(drawnNear(1.5, hyperbola(kT0, 1.5, 1), red));

  // A curve of one point is no curve.
  GlobalSettings.CMPCurvesSize = 1;
  w_->CalculateMultiples->click();
  EXPECT_EQ(CountColour(w_->DataImage1->Picture(), w_->DataImage1->Picture().rect(), red),
            CountColour(w_->DataImage1Work, w_->DataImage1Work.rect(), red));
}

TEST_F(VelocityModelEditing, AVspGatherShowsItsLayerBottomsDottedAcrossThePlot) {
  Choose(w_->ReflectionTypeGroupBox, "VSP");
  LoadModel(WriteModel("VSP", {{0, 0.1}, {1, 0.1}, {1, 0.12}, {2, 0.12}, {2, 0.12}}));
  ASSERT_EQ(VelocityModels.Vel1DCount, 5);
  ASSERT_TRUE(w_->DataMap.Valid);
  const QRgb curves = QColor(GlobalSettings.CMPCurvesColor & 0xFF, (GlobalSettings.CMPCurvesColor >> 8) & 0xFF,
                             (GlobalSettings.CMPCurvesColor >> 16) & 0xFF)
                          .rgb();
  const QImage& data = w_->DataImage1->Picture();
  // The display is turned: depth runs down, the time across.
  ASSERT_TRUE(w_->DataMap.Rotated);
  const int left = w_->DataMap.ToPixel(0, w_->DataMap.OriginY).toPoint().x();
  const int right = w_->DataMap.ToPixel(0, w_->DataMap.EndY).toPoint().x();
  // A dotted line covers about half of its row; the direct arrival crosses a row once.
  for (double depth : {1.0, 2.0}) {
    const int y = w_->DataMap.ToPixel(depth, 0).toPoint().y();
    EXPECT_GT(CountColour(data, QRect(left, y - 1, right - left, 3), curves), (right - left) / 4) << depth;
  }
  const int between = w_->DataMap.ToPixel(1.5, 0).toPoint().y();
  EXPECT_LT(CountColour(data, QRect(left, between - 1, right - left, 3), curves), (right - left) / 8);
}

// "load model" and "show second model" with a file that is no model: one
// message when it is chosen, and the model, its file and the drawings stay as
// they were; drawing the window again says nothing more.
TEST_F(VelocityModelEditing, AFileThatIsNoModelIsRefusedWhenChosenAndTheModelStays) {
  const fs::path two = WriteModel("TWO", kTwoLayers);
  LoadModel(two);
  ExpectRows(kTwoLayers, {}, "loaded");
  struct Case {
    const char* name;
    const char* text;
    const char* tail;
  } cases[] = {
      {"WORDS.VEL", "title\r\nlabel\r\n0 0\r\nthese are words\r\n", " holds no velocities"},
      {"EMPTY.VEL", "", " holds no velocities"},
      {"MISSING.VEL", nullptr, " not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path bad = project_.rawData() / c.name;
    if (c.text) std::ofstream(bad, std::ios::binary) << c.text;
    prompter_->clear();
    LoadModel(bad);
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, "1D-velocityfile " + bad.string() + c.tail);
    ExpectRows(kTwoLayers, {}, c.name);
    EXPECT_EQ(FromStoredName(VelocityModels.Vel1DFileName), two);

    prompter_->clear();
    chooser_->answers.push_back({bad.string()});
    w_->showsecondmodel1->trigger();
    EXPECT_EQ(prompter_->shown.size(), 1u);
    EXPECT_FALSE(w_->showsecondmodel1->isChecked());
    prompter_->clear();
    w_->RedrawAnalysis(true);
    w_->resize(w_->width() - 10, w_->height());
    QApplication::processEvents();
    EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  }
}

}  // namespace
