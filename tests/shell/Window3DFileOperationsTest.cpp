// The whole-file operations of the 3D window's Analyse menu and its pick
// surfaces, driven through the launcher dialog as a user fills it: the file
// each writes, what the window holds afterwards, and what a refusal, a
// cancel or a failure leaves.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Window3DLoadFixture.h"
#include "picking/PickFiles.h"
#include "platform/Progress.h"
#include "platform/RadioGroup.h"
#include "platform/SystemInfo.h"
#include "state/LayerCodes.h"
#include "support/ModalAnswers.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/window/Use3DInterpolationForm.h"

namespace fs = std::filesystem;

namespace {

class Window3DFileOperationsTest : public Window3DLoadTest {
 protected:
  // 3 lines of 4 traces, 8 samples of 0.5 ns; trace t (file order) has
  // 100 t + s at sample s and the distance t - 1 in its header.
  std::string Cube(const std::string& name = "CUBE", const std::string& direction = "X",
                   std::function<float(int, int)> sample = {}) {
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf({4, 4, 4});
    r.samples = 8;
    r.direction = direction;
    r.constant = direction == "X" ? "Y" : "X";
    if (sample) r.sample = sample;
    return cubetest::Write3DFile(project, name, r);
  }
  void Load(const std::string& file) {
    Open("rohdata1", file);
    ASSERT_EQ(NameOf(1), fs::path(file).filename().string());
  }
  // Runs an Analyse menu item: Answer gets the launcher as it opens and ends
  // it (a button, the title bar); every other modal window after it (the load
  // options of the reload) is closed as it is. Returns how many were closed.
  int Operate(const char* item, const std::function<void(TUse3DInterpolationForm&)>& Answer) {
    int others = 0;
    bool launched = false;
    ModalAnswers closer([&](QWidget* modal) {
      if (auto* form = dynamic_cast<TUse3DInterpolationForm*>(modal)) {
        if (launched) return;
        launched = true;
        QPointer<TUse3DInterpolationForm> f(form);
        // Once this answer has returned: the reload's dialogs must find it answering.
        QTimer::singleShot(0, form, [f, &Answer] {
          if (f) Answer(*f);
        });
        return;
      }
      ++others;
      modal->close();
    });
    w->findChild<QAction*>(item)->trigger();
    EXPECT_TRUE(launched) << item;
    return others;
  }
  static std::function<void(TUse3DInterpolationForm&)> Start(int label) {
    return [label](TUse3DInterpolationForm& f) {
      f.SpinEdit1->setValue(label);
      f.CloseButton->click();
    };
  }
  fs::path Proc(const std::string& name) const { return project.procData() / name; }
};

}  // namespace

// Factors 2 and 4 per axis: the file written under the typed label, its
// header, its traces (each original point keeps its samples) and the window
// reloaded with it; the launcher offers 1, 2, 4, 8 with the last factor chosen.
TEST_F(Window3DFileOperationsTest, InterpolationWritesTheExpandedFileAndReloadsIt) {
  struct Case {
    const char* direction;
    int fx, fy, fz;
    float traceIncrement, lineIncrement;
  };
  // Lines along x: traces 1 m along x, lines 2 m along y; along y the reverse.
  const Case cases[] = {{"X", 1, 1, 2, 1, 2}, {"X", 2, 2, 1, 0.5f, 1}, {"X", 2, 1, 4, 0.5f, 2}, {"Y", 2, 1, 1, 1, 1}};
  int label = 10, lastFx = 1, lastFz = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.fx) + std::to_string(c.fy) + std::to_string(c.fz));
    const std::string file = Cube(std::string("C") + c.direction, c.direction);
    Load(file);
    const int nx = Volume3D.CubeNX, ny = Volume3D.CubeNY;
    const TCube3D before = Volume3D.Cube3DData;
    ++label;
    const int closed = Operate("Interpolate3Dfile1", [&](TUse3DInterpolationForm& f) {
      EXPECT_EQ(f.windowTitle(), "interpolate 3D-data");
      for (RadioGroup* g : {f.XInterGroup, f.YInterGroup, f.ZInterGroup}) {
        ASSERT_EQ(g->ItemCount(), 4);
        EXPECT_EQ(g->ItemText(3), "8");
      }
      EXPECT_EQ(f.XInterGroup->ItemText(0), "1");
      EXPECT_EQ(1 << f.XInterGroup->ItemIndex(), lastFx);
      EXPECT_EQ(1 << f.ZInterGroup->ItemIndex(), lastFz);
      EXPECT_EQ(f.CloseButton->text(), "start");
      f.XInterGroup->SetItemIndex(int(std::log2(c.fx)));
      f.YInterGroup->SetItemIndex(int(std::log2(c.fy)));
      f.ZInterGroup->SetItemIndex(int(std::log2(c.fz)));
      Start(label)(f);
    });
    lastFx = c.fx, lastFz = c.fz;
    EXPECT_EQ(closed, 1);
    const std::string out = Volume3D.Cube3DFileNames[1];
    ASSERT_EQ(fs::path(FromStoredName(out)).filename().string(),
              std::string("C") + c.direction + "." + std::to_string(label) + "T");
    EXPECT_EQ(Volume3D.CubeNX, nx * c.fx);
    EXPECT_EQ(Volume3D.CubeNY, ny * c.fy);
    EXPECT_EQ(Volume3D.CubeNZ, 8 * c.fz);

    const TLineTraces t = linegrid::ReadBack(out);
    EXPECT_EQ(Profile.NumberOfSamples, 8 * c.fz);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.5f / float(c.fz));
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, c.traceIncrement);
    EXPECT_FLOAT_EQ(Profile.LineIncrement, c.lineIncrement);
    ASSERT_EQ(t.Count(), 12 * c.fx * c.fy);
    EXPECT_EQ(Profile.NumberOfTraces, t.Count());
    const TProcessingFlowEntry* entry = nullptr;
    for (const TProcessingFlowEntry& e : Profile.HeaderProcessingFlow)
      if (e.Name() == "interpolate 3D-file") entry = &e;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->DialogCode, 10);
    EXPECT_EQ(entry->IntPar[0], c.fx);
    EXPECT_EQ(entry->IntPar[1], c.fy);
    EXPECT_EQ(entry->IntPar[2], c.fz);
    // Output trace w at its point and line; original points hold their samples.
    const bool alongX = std::string(c.direction) == "X";
    const int ox = nx * c.fx, oy = ny * c.fy;
    for (int w = 1; w <= t.Count(); ++w) {
      const int x = alongX ? (w - 1) % ox + 1 : (w - 1) / oy + 1;
      const int y = alongX ? (w - 1) / ox + 1 : (w - 1) % oy + 1;
      EXPECT_EQ(t.Headers[size_t(w - 1)].EnsembleNumber, alongX ? y : x) << w;
      EXPECT_EQ(t.Headers[size_t(w - 1)].TraceNumber, w);
      if ((x - 1) % c.fx || (y - 1) % c.fy) continue;
      for (int s = 1; s <= 8; ++s)
        EXPECT_NEAR(t.Trace(w - 1)[c.fz * (s - 1)], before.At((x - 1) / c.fx + 1, (y - 1) / c.fy + 1, s), 1)
            << w << " " << s;
    }
  }
}

// Where nothing may be written: all factors 1 (silently), beyond 2048 points
// per axis (the message) and a refused memory question; no reload then.
// Just below the limit, and with the question answered Yes, the file comes.
TEST_F(Window3DFileOperationsTest, InterpolationRefusalsWriteNothing) {
  // 1000 traces on each of 2 lines, 4 samples.
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({1000, 1000});
  r.samples = 4;
  Load(cubetest::Write3DFile(project, "LONG", r));
  ASSERT_EQ(Volume3D.CubeNX, 1000);
  struct Case {
    int fx, fz;
    uint64_t memory;  // 0: the real machine
    std::deque<PromptAnswer> answers;
    const char* message;
    bool written;
  };
  const char* question = "needed memory of 0 Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?";
  const Case cases[] = {
      {1, 1, 0, {}, nullptr, false},
      {4, 1, 0, {}, "max. number of 3D-points in one direction reached - interpolation too big", false},
      {1, 2, 1000, {PromptAnswer::No}, question, false},
      {1, 2, 1000, {PromptAnswer::Yes, PromptAnswer::Yes}, question, true},
      {2, 1, 0, {}, nullptr, true},
  };
  int label = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fx) + " " + std::to_string(c.fz) + " " + std::to_string(c.memory));
    Load((project.rawData() / "LONG.DAT").string());
    prompter_->clear();
    prompter_->answers = c.answers;
    ScopedFakeSystemInfo machine;
    if (c.memory) machine->total = c.memory;
    else machine->total = 64ull << 30;
    ++label;
    const int closed = Operate("Interpolate3Dfile1", [&](TUse3DInterpolationForm& f) {
      f.XInterGroup->SetItemIndex(int(std::log2(c.fx)));
      f.YInterGroup->SetItemIndex(0);
      f.ZInterGroup->SetItemIndex(int(std::log2(c.fz)));
      Start(label)(f);
    });
    const std::string out = "LONG." + std::to_string(label) + "T";
    EXPECT_EQ(fs::exists(Proc(out)), c.written);
    EXPECT_EQ(Flags.CancelFlag, !c.written);
    EXPECT_EQ(closed, c.written ? 1 : 0);
    EXPECT_EQ(NameOf(1), c.written ? out : "LONG.DAT");
    if (c.message) EXPECT_TRUE(prompter_->sawText(c.message));
    else EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown[0].text;
    if (c.memory && !c.written) EXPECT_EQ(w->ScrollMemo->toPlainText(), "needed memory: 0 Mbyte");
    if (c.written) EXPECT_EQ(Volume3D.CubeNX, 1000 * c.fx);
    else EXPECT_EQ(Volume3D.CubeNX, 1000);
  }
}

// Cancel, the title bar and Escape end the launcher without an operation,
// whatever CancelFlag was before, and the window is not reloaded.
TEST_F(Window3DFileOperationsTest, ClosingTheLauncherWithoutStartRunsNothing) {
  const std::string file = Cube();
  struct Case {
    const char* item;
    const char* how;
  };
  const Case cases[] = {{"Interpolate3Dfile1", "cancel"}, {"flipXYSorting1", "title bar"},
                        {"Normalize3Dcuts1", "Escape"}, {"Shift3Dcuts1", "title bar"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.how);
    Load(file);
    Flags.CancelFlag = false;
    const int closed = Operate(c.item, [&](TUse3DInterpolationForm& f) {
      f.SpinEdit1->setValue(3);
      f.ZInterGroup->SetItemIndex(1);
      const std::string how = c.how;
      if (how == "cancel") f.CancelButton->click();
      else if (how == "Escape") QTest::keyClick(&f, Qt::Key_Escape);
      else f.close();
    });
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(Flags.CancelFlag);
    EXPECT_FALSE(fs::exists(Proc("CUBE.03T")));
    EXPECT_EQ(NameOf(1), "CUBE.DAT");
  }
}

// A processing label typed beyond 0..99, negative or empty is held to the range.
TEST_F(Window3DFileOperationsTest, TypedProcessingLabelsAreHeldTo0To99) {
  const std::string file = Cube();
  const std::pair<const char*, const char*> cases[] = {{"120", "CUBE.99T"}, {"-5", "CUBE.00T"}, {"", "CUBE.00T"}};
  for (const auto& [typed, name] : cases) {
    SCOPED_TRACE(typed);
    fs::remove(Proc(name));
    Load(file);
    Operate("flipXYSorting1", [typed = typed](TUse3DInterpolationForm& f) {
      f.SpinEdit1->findChild<QLineEdit*>()->setText(typed);
      f.CloseButton->click();
    });
    EXPECT_EQ(NameOf(1), name);
    EXPECT_TRUE(fs::exists(Proc(name)));
  }
}

// "check zero traces and traceheader": an all-zero input trace stays zero
// where it was enlarged, and every trace carries its input trace's header;
// without it the zero trace is interpolated over.
TEST_F(Window3DFileOperationsTest, ZeroTracesStayZeroWhenChecked) {
  // Trace 6 is point (2, 2); it becomes points (3..4, 3..4) of 8 x 6.
  const std::string file = Cube("Z", "X", [](int t, int s) { return t == 6 ? 0.0f : float(100 * t + s); });
  for (bool checked : {true, false}) {
    SCOPED_TRACE(checked);
    Load(file);
    Operate("Interpolate3Dfile1", [checked](TUse3DInterpolationForm& f) {
      EXPECT_TRUE(f.CheckZeroTracesAndGeometry->isVisible());
      f.CheckZeroTracesAndGeometry->setChecked(checked);
      f.XInterGroup->SetItemIndex(1);
      f.YInterGroup->SetItemIndex(1);
      f.ZInterGroup->SetItemIndex(0);
      Start(checked ? 1 : 2)(f);
    });
    const TLineTraces t = linegrid::ReadBack(Volume3D.Cube3DFileNames[1]);
    ASSERT_EQ(t.Count(), 48);
    auto trace = [&](int x, int y) { return (y - 1) * 8 + x - 1; };
    auto zero = [&](int k) {
      for (int s = 0; s < 8; ++s)
        if (t.Trace(k)[s] != 0) return false;
      return true;
    };
    for (int x : {3, 4})
      for (int y : {3, 4}) EXPECT_EQ(zero(trace(x, y)), checked || (x == 3 && y == 3)) << x << " " << y;
    EXPECT_FALSE(zero(trace(5, 3)));
    if (!checked) continue;
    // Input trace 6 lies 5 m along; output (2, 1) takes input (1, 1), (8, 6) input (4, 3).
    const std::pair<std::pair<int, int>, double> headers[] = {{{3, 3}, 5}, {{4, 4}, 5}, {{2, 1}, 0}, {{8, 6}, 11}};
    for (const auto& [point, distance] : headers)
      EXPECT_DOUBLE_EQ(t.Headers[size_t(trace(point.first, point.second))].Distance, distance)
          << point.first << " " << point.second;
  }
}

// Exchanging the sorting twice gives the first trace order, headers and
// axis letters back; the first exchange writes the lines along y.
TEST_F(Window3DFileOperationsTest, ExchangingTheSortingTwiceGivesTheFileBack) {
  const std::string file = Cube();
  Load(file);
  const TLineTraces original = linegrid::ReadBack(file);
  auto flip = [this](int label) {
    return Operate("flipXYSorting1", [label](TUse3DInterpolationForm& f) {
      EXPECT_EQ(f.windowTitle(), "flipXY sorting 3D-data");
      for (RadioGroup* g : {f.XInterGroup, f.YInterGroup, f.ZInterGroup}) EXPECT_EQ(g->ItemCount(), 0);
      EXPECT_TRUE(f.SpinEdit1->isVisible());
      EXPECT_TRUE(f.CancelButton->isVisible());
      f.CheckZeroTracesAndGeometry->setChecked(true);
      Start(label)(f);
    });
  };
  EXPECT_EQ(flip(1), 1);
  ASSERT_EQ(NameOf(1), "CUBE.01T");
  const TLineTraces once = linegrid::ReadBack(Volume3D.Cube3DFileNames[1]);
  EXPECT_EQ(Profile.ProfileDirectionAxis + Profile.ProfileConstantAxis, "YX");
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 2);
  EXPECT_FLOAT_EQ(Profile.LineIncrement, 1);
  EXPECT_EQ(linegrid::Ensembles(once), std::vector<int>({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
  // New trace 2 is point (1, 2): input trace 5, samples and header.
  EXPECT_EQ(once.Trace(1)[0], original.Trace(4)[0]);
  EXPECT_DOUBLE_EQ(once.Headers[1].Distance, original.Headers[4].Distance);
  EXPECT_EQ(Volume3D.CubeNX, 4);

  EXPECT_EQ(flip(2), 1);
  ASSERT_EQ(NameOf(1), "CUBE.02T");
  const TLineTraces twice = linegrid::ReadBack(Volume3D.Cube3DFileNames[1]);
  EXPECT_EQ(Profile.ProfileDirectionAxis + Profile.ProfileConstantAxis, "XY");
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 1);
  EXPECT_EQ(twice.Samples, original.Samples);
  EXPECT_EQ(linegrid::Ensembles(twice), linegrid::Ensembles(original));
  for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(twice.Headers[size_t(k)].Distance, original.Headers[size_t(k)].Distance);
}

// Normalisation areas typed into the window's panel: where two overlap the
// lower-numbered one decides; the file is read back without the load
// options and the panel's switch is cleared.
TEST_F(Window3DFileOperationsTest, NormalisationTakesTheLowestNumberedArea) {
  const std::string file = Cube();
  Load(file);
  const TLineTraces original = linegrid::ReadBack(file);
  w->Normalize3DCutActive->click();
  ASSERT_TRUE(w->Normalize3DCutActive->isChecked());
  struct Area {
    int number, x0, x1, y0, y1;
    const char* factor;
  };
  for (const Area& a : {Area{1, 2, 3, 1, 1, "2"}, Area{2, 1, 4, 1, 3, "0.5"}}) {
    w->Normalize3DCutNumber->setValue(a.number);
    w->Normalize3DXCutStartEdit->setValue(a.x0);
    w->Normalize3DXCutEndEdit->setValue(a.x1);
    w->Normalize3DYCutStartEdit->setValue(a.y0);
    w->Normalize3DYCutEndEdit->setValue(a.y1);
    w->Normalize3DCutNormalizeFactorEdit->setText(a.factor);
  }
  const int closed = Operate("Normalize3Dcuts1", [](TUse3DInterpolationForm& f) {
    EXPECT_EQ(f.windowTitle(), "normalize_3D-cuts");
    EXPECT_EQ(f.XInterGroup->ItemCount(), 0);
    Start(7)(f);
  });
  EXPECT_EQ(closed, 0);
  ASSERT_EQ(NameOf(1), "CUBE.07T");
  EXPECT_FALSE(w->Normalize3DCutActive->isChecked());
  const TLineTraces t = linegrid::ReadBack(Volume3D.Cube3DFileNames[1]);
  ASSERT_EQ(t.Count(), 12);
  // (2, 1) and (3, 1) in area 1, the rest in area 2.
  for (int k = 0; k < 12; ++k) {
    const float factor = k == 1 || k == 2 ? 2.0f : 0.5f;
    for (int s = 0; s < 8; ++s) EXPECT_FLOAT_EQ(t.Trace(k)[s], factor * original.Trace(k)[s]) << k << " " << s;
    EXPECT_DOUBLE_EQ(t.Headers[size_t(k)].Distance, original.Headers[size_t(k)].Distance);
  }
  bool entry = false;
  for (const TProcessingFlowEntry& e : Profile.HeaderProcessingFlow) entry = entry || e.Name() == "normalize_3D-cuts";
  EXPECT_TRUE(entry);
  // The window shows the normalised file.
  EXPECT_EQ(Volume3D.Cube3DData.At(2, 1, 1), 2 * original.Trace(1)[0]);
}

// An output that cannot be created: the message, no file name replaced, and
// the cube and header variables as they were.
TEST_F(Window3DFileOperationsTest, AnOutputThatCannotBeCreatedChangesNothing) {
  const std::string file = Cube();
  // A file where the processed-data folder should be.
  fs::remove_all(project.procData());
  { std::ofstream(project.procData()) << "x"; }
  for (const char* item : {"Interpolate3Dfile1", "flipXYSorting1", "Normalize3Dcuts1"}) {
    SCOPED_TRACE(item);
    Load(file);
    const float traceIncrement = Profile.TraceIncrement;
    const std::string axes = Profile.ProfileDirectionAxis;
    prompter_->clear();
    const int closed = Operate(item, [](TUse3DInterpolationForm& f) {
      if (f.XInterGroup->ItemCount()) f.XInterGroup->SetItemIndex(1);
      Start(5)(f);
    });
    EXPECT_EQ(closed, 0);
    ASSERT_FALSE(prompter_->shown.empty());
    EXPECT_EQ(prompter_->shown[0].text.rfind("error during assigning output file ", 0), 0u) << prompter_->shown[0].text;
    EXPECT_NE(prompter_->shown[0].text.find("CUBE.05T"), std::string::npos);
    EXPECT_EQ(NameOf(1), "CUBE.DAT");
    EXPECT_EQ(Volume3D.CubeNX, 4);
    EXPECT_EQ(Volume3D.Cube3DData.Size1, 5);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, traceIncrement);
    EXPECT_EQ(Profile.ProfileDirectionAxis, axes);
  }
}

// Cancel in the status window while the spectrum is computed: no file, the
// cube as it was, the progress in the window's memo.
TEST_F(Window3DFileOperationsTest, CancellingTheTransformWritesNothing) {
  Load(Cube());
  ScopedRecordingProgress progress;
  progress->cancelAfterPoints = 1;
  const int closed = Operate("Interpolate3Dfile1", [](TUse3DInterpolationForm& f) {
    f.ZInterGroup->SetItemIndex(1);
    Start(4)(f);
  });
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(fs::exists(Proc("CUBE.04T")));
  EXPECT_EQ(Volume3D.CubeNZ, 8);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.5f);
  const QStringList memo = w->ScrollMemo->toPlainText().split('\n');
  ASSERT_EQ(memo.size(), 2);
  EXPECT_TRUE(memo[0].startsWith("needed memory: "));
  EXPECT_TRUE(memo[1].startsWith("transform into frequency range - no: ")) << memo[1].toStdString();
}

// The status window as an earlier run left it, its bar full: the
// interpolation, which counts its steps in the memo alone, does not show a
// run that has just started as ended.
TEST_F(Window3DFileOperationsTest, ARunStartsWithItsBarEmpty) {
  Load(Cube());
  ScopedRecordingProgress progress;
  progress->maximum = 12;
  progress->position = 12;
  int shownAtFirstPoint = -1;
  progress->atPoint = [&](int point) {
    if (point == 1) shownAtFirstPoint = progress->position;
  };
  Operate("Interpolate3Dfile1", [](TUse3DInterpolationForm& f) {
    f.ZInterGroup->SetItemIndex(1);
    Start(4)(f);
  });
  ASSERT_TRUE(fs::exists(Proc("CUBE.04T")));
  EXPECT_EQ(shownAtFirstPoint, 0);
}

namespace {

TPickRecord PickAt(double x, double y, double t, int32_t code) {
  TPickRecord p;
  p.ShotX = x, p.ShotY = y, p.Time = t, p.Code = code;
  return p;
}

}  // namespace

// "pick surfaces for 3D-cube" with pick codes: the launcher in its pick mode,
// closed by its title bar, sizes the boxes; a box at the cube's corner fills
// only the points inside; codes not listed stay out and code 0 is warned of.
TEST_F(Window3DFileOperationsTest, PickSurfacesFillTheirBoxesInsideTheCube) {
  Load(Cube());
  const Volume3DState& v = Volume3D;
  // A pick of code 1 at the last point of the cube, one of code 2 at the first.
  const double x = v.RasterXOrigin + (v.CubeNX - 1) * v.CubeXIncrement;
  const double y = v.RasterYOrigin + (v.CubeNY - 1) * v.CubeYIncrement;
  const double t = v.RasterZOrigin + (v.CubeNZ - 1) * v.CubeZIncrement;
  TPickList list;
  list.Header.LayerNumber = 9;
  list.Picks = {PickAt(x, y, t, 1), PickAt(v.RasterXOrigin, v.RasterYOrigin, v.RasterZOrigin, 2)};
  bool error = true;
  fs::create_directories(project.root() / "LINEDATA");
  SavePickFile(1, list, error, "SURF");
  ASSERT_FALSE(error);
  LayerCodes.LayerColors[3] = 0;
  LayerCodes.LayerColors[4] = 0x00ff00;
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({(project.root() / "LINEDATA" / "SURF.PCK").string()});
  prompter_->inputs.push_back("1,0");
  w->UsePickCode->setChecked(true);
  Operate("Picksfor3Dfile1", [](TUse3DInterpolationForm& f) {
    EXPECT_EQ(f.windowTitle(), "3D-picks");
    EXPECT_EQ(f.CloseButton->text(), "close");
    for (QWidget* hidden : std::initializer_list<QWidget*>{f.CancelButton, f.Label1, f.SpinEdit1, f.ProcLabelsMemo,
                                                          f.CheckZeroTracesAndGeometry})
      EXPECT_TRUE(hidden->isHidden());
    for (RadioGroup* g : {f.XInterGroup, f.YInterGroup, f.ZInterGroup}) {
      ASSERT_EQ(g->ItemCount(), 6);
      EXPECT_EQ(g->ItemIndex(), 1);
    }
    f.XInterGroup->SetItemIndex(2);
    f.YInterGroup->SetItemIndex(0);
    f.ZInterGroup->SetItemIndex(1);
    f.close();
  });
  ASSERT_FALSE(chooser->asked.empty());
  EXPECT_EQ(chooser->asked[0].request.Title, "multi pickfile choice");
  EXPECT_TRUE(prompter_->sawText("picks with code 0 found - these will not be displayed - please change code"));
  EXPECT_EQ(LayerCodes.LayerColors[3], 0x800000);
  EXPECT_EQ(LayerCodes.LayerColors[4], 0x00ff00);
  EXPECT_EQ(v.Interpol3DXChoice, 3);
  EXPECT_EQ(v.Interpol3DYChoice, 1);
  EXPECT_EQ(v.Interpol3DZChoice, 2);
  EXPECT_TRUE(w->findChild<QAction*>("Picksfor3Dfile1")->isChecked());
  // Box x: p - 1 .. p + 1, y: p, z: p .. p + 1; only (NX - 1 .. NX, NY, NZ) lie inside.
  const TCube3D& c = v.Cube3DData4;
  ASSERT_EQ(c.Size1, v.CubeNX + 1);
  std::vector<std::array<int, 4>> filled;
  for (int i = 1; i < c.Size1; ++i)
    for (int j = 1; j < c.Size2; ++j)
      for (int k = 1; k < c.Size3; ++k)
        if (c.At(i, j, k)) filled.push_back({i, j, k, c.At(i, j, k)});
  EXPECT_EQ(filled, (std::vector<std::array<int, 4>>{{v.CubeNX - 1, v.CubeNY, v.CubeNZ, 1},
                                                     {v.CubeNX, v.CubeNY, v.CubeNZ, 1}}));
}

// The pick-surface item ends early: without a cube it stays unticked; a
// cancelled file choice unticks it; a cancelled code query leaves it ticked
// with nothing filled.
TEST_F(Window3DFileOperationsTest, PickSurfacesEndEarly) {
  QAction* item = w->findChild<QAction*>("Picksfor3Dfile1");
  ScopedScriptedFileChooser chooser;
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(chooser->asked.empty());

  Load(Cube());
  w->UsePickCode->setChecked(true);
  chooser->answers.push_back({});
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(Volume3D.Cube3DData4.Empty());

  chooser->answers.push_back({(project.rawData() / "CUBE.DAT").string()});
  item->trigger();  // the code query finds no answer: cancelled
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(Volume3D.Cube3DData4.Empty());
}
