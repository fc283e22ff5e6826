// The side views of the CMP velocity window as a user switches them on from
// the View menu: the stack trace of the gather, the stack traces of the
// neighbouring ensembles with their caption edit, and the stack of a
// comparison model, in reflection mode, converted to depth and as a VSP
// corridor stack.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>
#include <filesystem>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/RadioGroup.h"
#include "shell/CmpWindowFixture.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProgramFontState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VorNmoForm.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 240, kTraces = 8;

class NmoSideViews : public CmpWindowTest {
 protected:
  void SetUp() override {
    CmpWindowTest::SetUp();
    win_ = OpenMainWindow();
    project_.MakeCurrentProject();
    SetRadarGather(0.5f, 0, 1);
    // Three ensembles side by side by name; the receivers of a shot at the
    // surface 1..8 m down the hole, so that a VSP reading has its offsets.
    for (const auto& [name, scale] : {std::pair<const char*, float>{"A", 2.0f}, {"GATHER", 1.0f}, {"Z", -1.5f}}) {
      vtest::TraceFileOptions o = GatherTraces(kTraces, kSamples);
      o.sample = [s = scale](int k, int i) { return s * float(std::sin(0.37 * i + 0.5 * k) + 0.1 * k); };
      o.header = [](int k, TTraceRecordWithSamples& h) { h.ReceiverZ = k; };
      WriteGather(project_, name, o);
    }
    TVelocityModelArray depths{}, velocities{};
    const float rows[][2] = {{0, 0.08f}, {2, 0.08f}, {2, 0.12f}, {6, 0.12f}, {6, 0.12f}};
    for (size_t r = 0; r < 5; ++r) {
      depths[r + 1] = rows[r][0];
      velocities[r + 1] = rows[r][1];
    }
    int32_t count = 5;
    model_ = project_.rawData() / "TWO.VEL";
    ASSERT_TRUE(WriteVelocityFile1D(model_.string(), "test", velocities, depths, "", count, 0, 0, false));

    w_ = OpenGather(*win_, project_.rawData() / "GATHER.DAT", {1300, 760});
    ASSERT_TRUE(w_);
    ASSERT_EQ(w_->Gather.Traces, kTraces);
    chooser_->answers.push_back({model_.string()});
    w_->loadmodel1->trigger();
    ASSERT_EQ(VelocityModels.Vel1DCount, 5);
  }
  void TearDown() override {
    delete w_.data();
    CmpWindowTest::TearDown();
  }

  // The traces of a scratch profile of the window; the window's globals stay.
  std::vector<std::vector<float>> ScratchTraces(const char* name) const {
    const ProfileState profile = Profile;
    const ProfileFileNames files = Files;
    const vtest::ReadProfile r = vtest::ReadConvertedProfile((project_.root() / name).string());
    Profile = profile;
    Files = files;
    return r.data;
  }

  std::unique_ptr<TVorlenWin> win_;
  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
  QPointer<TVorNmoForm> w_;
  fs::path model_;
};

// The stack of the gather among its neighbours is the gather's own stack
// trace, whatever the correction: moveout, moveout in depth, or the VSP
// corridor, also of the up-going wave field. A comparison model equal to the
// current one gives the same stack, so its green curve covers the red one
// everywhere.
TEST_F(NmoSideViews, NeighbourStacksAndTheComparisonStackFollowTheGathersCorrection) {
  ProgramFonts.TextFont.Font = QFont("Serif", 7);
  w_->CVSEnsembles->setValue(2);
  w_->StackTrace->trigger();
  w_->stacktracesAdjacentCMPS->trigger();
  ASSERT_TRUE(w_->StackTrace->isChecked());
  ASSERT_TRUE(w_->stacktracesAdjacentCMPS->isChecked());
  chooser_->answers.push_back({model_.string()});
  w_->showsecondmodel1->trigger();
  ASSERT_TRUE(w_->showsecondmodel1->isChecked());

  EXPECT_TRUE(w_->StackTracesAdjacentCMPSCaption->isVisible());
  EXPECT_EQ(w_->StackTracesAdjacentCMPSCaption->text(), "CMP stack");
  EXPECT_EQ(w_->StackTracesAdjacentCMPSCaption->font(), ProgramFonts.TextFont.Font);
  EXPECT_EQ(w_->StackTracesAdjacentCMPSCaption->geometry().left(), w_->StackTracesAdjacentCMPSImage->geometry().left());

  struct Case {
    const char* what;
    int mode;  // 0 reflection, 2 VSP
    bool depth, upgoing;
  };
  const Case cases[] = {
      {"reflection", 0, false, false},
      {"reflection in depth", 0, true, false},
      {"VSP corridor stack", 2, false, false},
      {"VSP corridor stack in depth", 2, true, false},
      {"VSP corridor stack of the up-going field", 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_->ReflectionTypeGroupBox->Item(c.mode)->click();
    w_->CorridorWidthEdit->setText("12");
    w_->CorridorTaperEdit->setText("3");
    w_->StackConvertToDepth->setChecked(c.depth);
    if (w_->CorridorStackUpgoingFilter->isChecked() != c.upgoing) w_->CorridorStackUpgoingFilter->click();
    ASSERT_EQ(w_->CorridorStackUpgoingFilter->isChecked(), c.upgoing);
    w_->Reset1->trigger();
    const std::vector<float>& stack = w_->StackTraceValues;
    ASSERT_EQ(stack.size(), size_t(kSamples));
    double energy = 0;
    for (float v : stack) energy += double(v) * v;
    ASSERT_GT(energy, 0);

    const std::vector<std::vector<float>> adjacent = ScratchTraces("DUMMYDA1.DAT");
    ASSERT_EQ(adjacent.size(), 3u);
    for (size_t i = 0; i < stack.size(); ++i) ASSERT_FLOAT_EQ(adjacent[1][i], stack[i]) << "sample " << i + 1;
    // The neighbours are corrected alike: their samples are the gather's scaled
    // (they have no up-going field of their own).
    if (!c.upgoing)
      for (size_t i = 0; i < stack.size(); ++i) ASSERT_NEAR(adjacent[0][i], 2 * stack[i], 1e-4) << "sample " << i + 1;

    // Below the red caption "stack".
    const QImage& image = w_->StackTraceImage->Picture();
    const int below = Slots.PlotMarginTop / 2 + QFontMetrics(ProgramFonts.TextFont.Font).height() + 1;
    int red = 0, green = 0;
    for (int y = below; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        red += image.pixel(x, y) == QColor(Qt::red).rgb();
        green += image.pixel(x, y) == QColor(Qt::darkGreen).rgb();
      }
    EXPECT_GT(green, 0);
    EXPECT_EQ(red, 0);
  }
}

// The 2D window's rotated display leaves the side views upright: the
// corrected gather and the neighbour stacks keep their distance across.
TEST_F(NmoSideViews, SideViewsStayUprightUnderARotatedDisplay) {
  w_->CVSEnsembles->setValue(2);
  w_->NMOcorrectedfile1->trigger();
  w_->stacktracesAdjacentCMPS->trigger();
  ASSERT_TRUE(w_->NMOCorrectImage1->isVisible());
  const float nmo = Slots.View[10].XUnitsPerPixel, adjacent = Slots.View[11].XUnitsPerPixel;
  ASSERT_NE(nmo, 0);
  ASSERT_NE(adjacent, 0);
  Plot.PlotRotated90 = true;
  w_->Reset1->trigger();
  EXPECT_FLOAT_EQ(Slots.View[10].XUnitsPerPixel, nmo);
  EXPECT_FLOAT_EQ(Slots.View[11].XUnitsPerPixel, adjacent);
  EXPECT_TRUE(Plot.PlotRotated90);
  Plot.PlotRotated90 = false;
}

}  // namespace
