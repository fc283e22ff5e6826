// The 3D window's rotatable cube and its tool windows as the program builds
// them: the axis ticks the cube view draws set the increments the plot
// options then show, a depth axis converts the time axis with the profile's
// units, and the time-slice window shows its last slice, reaches the plot
// options and its help, and closes quietly over an edit that does not convert;
// joining equidistant lines lists the lines in a list window; a new primary
// cube drops the pick surfaces of the old one; cube mode turns the plot
// options back to scaled plots without trace normalisation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <fstream>
#include <set>

#include "ModalCloser.h"
#include "display/PlotOptionsDialog.h"
#include "platform/RadioGroup.h"
#include "platform/FileChooser.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Window3DProgramFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "core/HeaderRecord.h"
#include "support/ProfileFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/GenerateTimeslices.h"
#include "volume3d/window/ListBoxForm.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "platform/Help.h"

namespace {

class Window3DCubeViewTest : public Window3DWideTest {
 protected:
  // 20 traces 0.5 apart on 8 lines 1 apart, 64 samples of 1 ns, in the
  // given distance unit, through "Open 3D-file", "&rawdata".
  void LoadCube(const std::string& name = "DIP3D", const std::string& distanceUnit = "METER") {
    const std::string file = cubetest::WriteDippingReflectorCube(project, name);
    Profile.DistanceDimension = distanceUnit;
    WriteParameterFile(false);
    Window3DProgramTest::LoadCube(file);
  }
};

TEST_F(Window3DCubeViewTest, AxisTicksSetTheIncrementsThePlotOptionsShow) {
  // x spans 9.5 and y 7: steps of 1. Time spans 63 ns: a step of 10; as
  // depth at 0.1 m/ns it spans 3.15 m, or 315 cm.
  struct Case {
    const char* name;
    bool depthAxis;
    const char* distanceUnit;
    float depthStep;
  };
  const Case cases[] = {
      {"TIMEAX", false, "METER", 10},
      {"DEPTHM", true, "METER", 1},
      {"DEPTHCM", true, "CM", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadCube(c.name, c.distanceUnit);
    Plot.PlotShowAxis = true;
    Plot.ManualAxisIncrements = false;
    Plot.MediumVelocity = 0.1f;
    Plot.UseDepthAxis3D = c.depthAxis;
    Slots.XAxisIncrement[1] = Slots.YAxisIncrement[1] = Slots.DepthAxisIncrement[1] = 0;
    w->SpeedButton19->click();
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(Slots.XAxisIncrement[1], 1);
    EXPECT_FLOAT_EQ(Slots.YAxisIncrement[1], 1);
    EXPECT_FLOAT_EQ(Slots.DepthAxisIncrement[1], c.depthStep);
    w->SpeedButton4->click();
  }
  // The plot options opened from the window show the drawn steps.
  Plot.UseDepthAxis3D = false;
  w->SpeedButton19->click();
  w->Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  EXPECT_EQ(PlotOptions->DxEdit->text(), "1");
  EXPECT_EQ(PlotOptions->DzEdit->text(), "10");
  PlotOptions->hide();
}

TEST_F(Window3DCubeViewTest, TimeSliceWindowOpensThePlotOptionsOnceAndItsHelp) {
  ScopedRecordingHelpViewer viewer;
  std::filesystem::create_directories(programDir() / "help");
  std::ofstream(programDir() / "help" / "30400.html") << "<html></html>";
  bool done = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    if (modal->objectName() != "GenerateTimeslices") return false;
    auto* form = static_cast<TGenerateTimeslices*>(modal);
    EXPECT_EQ(form->windowTitle(), "GenerateTimeslices");
    EXPECT_EQ(form->Options1SpeedButton->toolTip(), "enter plot options");
    // The edits are read before the plot options open.
    form->XStartEdit->setText("5");
    form->Options1SpeedButton->click();
    EXPECT_DOUBLE_EQ(Volume3D.TimeSliceXStart, 5);
    EXPECT_TRUE(PlotOptions && PlotOptions->isVisible());
    EXPECT_FALSE(prompter_->sawText("plot options menu already open - please close it"));
    form->Options1SpeedButton->click();
    EXPECT_TRUE(prompter_->sawText("plot options menu already open - please close it"));
    if (PlotOptions) PlotOptions->hide();
    form->HelpButton->click();
    EXPECT_EQ(viewer->opened.size(), 1u);
    form->close();
    done = true;
    return true;
  });
  w->findChild<QAction*>("GenerateTimeslices1")->trigger();
  EXPECT_TRUE(done);
}

TEST_F(Window3DCubeViewTest, TimeSliceWindowShowsItsLastSliceAndClosesQuietly) {
  // Five lines along x, 2 apart, of 9 traces 1 apart; 20 samples of 1 ns,
  // captioned as an import captions them.
  Plot.XAxisCaption = "DISTANCE [METER]";
  Plot.YAxisCaption = "TIME [ns]";
  std::vector<std::string> lines;
  for (int l = 0; l < 5; ++l) {
    linegrid::LineRecipe r;
    r.name = "TSL" + std::to_string(l);
    r.x0 = 0, r.x1 = 8, r.y0 = r.y1 = 2 * l;
    r.traces = 9;
    r.samples = 20;
    r.sample = [l](int t, int k) { return float(100 * l + 10 * t + k); };
    lines.push_back(linegrid::WriteLine(project, r));
  }
  bool done = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    if (modal->objectName() != "GenerateTimeslices") return false;
    auto* form = static_cast<TGenerateTimeslices*>(modal);
    {
      ScopedScriptedFileChooser chooser;
      chooser->answers.push_back(lines);
      form->Filepath->setCurrentText("rawdata");
      form->findChild<QPushButton*>("LoadDataButton")->click();
    }
    EXPECT_EQ(form->ListBox1->count(), 5);
    form->XStartEdit->setText("0"), form->XEndEdit->setText("8");
    form->YStartEdit->setText("0"), form->YEndEdit->setText("8");
    form->XRasterEdit->setText("1"), form->YRasterEdit->setText("1");
    form->XInterpolEdit->setText("1"), form->YInterpolEdit->setText("3");
    form->TimeBeginEdit->setText("2"), form->TimeEndEdit->setText("10"), form->SliceNumberEdit->setText("2");
    form->SummingBox->setCurrentIndex(0);
    form->FileNameSpecBox->setCurrentIndex(0);
    const QImage before = form->Image2->pixmap().toImage();
    form->CreateTimeSlices->click();
    // The last slice is the current profile and shows in the lower picture.
    EXPECT_TRUE(Plot.PlotShowSecondLine);
    EXPECT_EQ(Files.DataFileNames[1], Files.OutputDataFileName);
    const QImage shown = form->Image2->pixmap().toImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_NE(shown, before);
    std::set<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 3)
      for (int x = 0; x < shown.width(); x += 3) colours.insert(shown.pixel(x, y));
    EXPECT_GT(colours.size(), 3u) << "the slice's amplitudes show in colour";
    // Its axes are x and y in the lines' distance unit, not distance and time.
    const std::string sliceHeader = Files.OutputHeaderFileName;
    Files.HeaderFileName = sliceHeader;
    ReadParameterFile(1, 3, 0);
    EXPECT_EQ(Plot.XAxisCaption, "X-DISTANCE [METER]") << sliceHeader;
    EXPECT_EQ(Plot.YAxisCaption, "Y-DISTANCE [METER]") << sliceHeader;
    // A number that does not convert is not saved, and closing says nothing.
    prompter_->clear();
    form->XRasterEdit->setText("x");
    form->close();
    EXPECT_TRUE(prompter_->shown.empty());
    done = true;
    return true;
  });
  w->findChild<QAction*>("GenerateTimeslices1")->trigger();
  EXPECT_TRUE(done);
}

TEST_F(Window3DCubeViewTest, JoinedLinesAreListedInTheirOwnWindow) {
  // Two lines along x: the second starts 2 later and ends 1 earlier; both
  // are listed with the joined file's start, each line whole.
  std::vector<std::string> lines;
  for (int l = 0; l < 2; ++l) {
    linegrid::LineRecipe r;
    r.name = "JL" + std::to_string(l);
    r.x0 = 2 * l, r.x1 = 8 - l, r.y0 = r.y1 = 0;
    r.traces = l == 0 ? 9 : 5;
    lines.push_back(linegrid::WriteLine(project, r));
  }
  TGenerate3DPanel* p = OpenJoinPanel(lines);
  ASSERT_NE(p, nullptr);
  p->LineIncrementEdit->setText("0.5");
  p->FileName3DEdit->setText("JOIN3D");
  w->Picksfor3Dfile1->setChecked(true);
  QStringList listed, cut;
  bool optionsShown = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    if (auto* list = qobject_cast<QDialog*>(modal); list && modal->objectName() == "ListBoxForm") {
      QApplication::processEvents();
      QListWidget* box = static_cast<TListBoxForm*>(list)->ListBox;
      // Each line shows whole, none behind the list's edge.
      for (int i = 0; i < box->count(); ++i) {
        const QString text = box->item(i)->text();
        listed << text;
        if (box->fontMetrics().horizontalAdvance(text) > box->viewport()->width()) cut << text;
      }
      if (box->horizontalScrollBar()->maximum() > 0) cut << "the list scrolls sideways";
      modal->close();
      return false;
    }
    if (modal->objectName() != "Vor3DProcessingForm") return false;
    optionsShown = true;
    modal->close();
    return true;
  });
  p->StartGenerate->click();
  EXPECT_EQ(listed.join('|').toStdString(),
            "3D-files consists of the following files:|"
            "JL0.DAT / profiledir.-start:0 / profile-const.:0|"
            "JL1.DAT / profiledir.-start:0 / profile-const.:0.5");
  EXPECT_EQ(cut.join('|').toStdString(), "");
  EXPECT_TRUE(optionsShown);
  EXPECT_FALSE(w->Picksfor3Dfile1->isChecked()) << "the pick surfaces belonged to the cube before";
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown[0].text;
}

TEST_F(Window3DCubeViewTest, CubeModeSetsThePlotOptionsToScaledPlotsWithoutTraceNormalisation) {
  LoadCube();
  Plot.PlotTraceNormalize = true;
  Plot.FixedPixelsPerTrace = Plot.FixedPixelsPerSample = true;
  w->SpeedButton19->click();
  EXPECT_FALSE(Plot.FixedPixelsPerTrace);
  EXPECT_FALSE(Plot.FixedPixelsPerSample);
  w->Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  EXPECT_EQ(PlotOptions->PointmodeScale->ItemIndex(), 0);
  EXPECT_FALSE(PlotOptions->Tracenormalize->isChecked());
  PlotOptions->hide();
}

TEST_F(Window3DCubeViewTest, ANewPrimaryCubeUnticksThePickSurfacesOfTheOldOne) {
  LoadCube("FIRST3D");
  w->Picksfor3Dfile1->setChecked(true);
  LoadCube("SECOND3D");
  EXPECT_FALSE(w->Picksfor3Dfile1->isChecked());
}

}  // namespace
