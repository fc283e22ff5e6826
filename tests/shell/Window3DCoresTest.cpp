// Cores and model contours in the 3D window as the program runs it: the core
// adaptation's velocity reaches the chosen layer or, with "change all", every
// layer of every core; "save" writes the adapted cores; the model contour
// items load their model files and switch off without a dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "core/CoreFiles.h"
#include "display/ColorValue.h"
#include "modelling/model/ModelFiles.h"
#include "platform/FileChooser.h"
#include "shell/Window3DLoadFixture.h"
#include "state/AdaptationState.h"
#include "state/CoreState.h"
#include "state/LayerCodes.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "volume3d/CubeTestSupport.h"

namespace {

namespace fs = std::filesystem;

class Window3DCoresTest : public Window3DLoadTest {
 protected:
  void LoadCube() {
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf({3, 3, 3});
    r.samples = 16;
    r.sample = [](int t, int s) { return float(10 * t + s); };
    Open("rohdata1", cubetest::Write3DFile(project, "CUBE", r));
    ASSERT_TRUE(Volume3D.Data3DLoaded);
  }
  void Type(const char* text) {
    w->HypEdit1->clear();
    QTest::keyClicks(w->HypEdit1, text);
  }
  static float Velocity(int core, int layer) { return Cores.CoreStore[size_t(core)].IntervalVelocity[size_t(layer)]; }
};

TEST_F(Window3DCoresTest, TheTypedVelocityReachesTheChosenLayerOrEveryLayerAndIsSaved) {
  LoadCube();
  const std::string file = (project.root() / "ASCII" / "CORES.COR").string();
  fs::create_directories(project.root() / "ASCII");
  {
    std::ofstream out(file, std::ios::binary);
    // Core 1 stands in the first x-cut (x 10, y 22), its layers 2 ns each.
    out << "CORE 1\r\n10 22 0\r\n1 0.1 0 0.1 0.1\r\n2 0.15 0 0.12 0.15\r\n"
        << "CORE 2\r\n6 0 0\r\n3 1.0 0 0.08 0.09\r\n"
        << "CORE 3\r\n7 0 0\r\n";
  }
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({file});
    w->Coredata1->trigger();
  }
  ASSERT_TRUE(w->Coredata1->isChecked());
  ASSERT_FALSE(w->CoreAdaptations->isHidden());
  // The group and the buttons of its row are shown whole: the rows make room for it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (QWidget* control : std::initializer_list<QWidget*>{w->HypEdit1, w->CoreAdaptationChangeAll, w->SaveCoreAdaptation,
                                                          w->Options1SpeedButton, w->PickCodeEdit}) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect());
  }
  ASSERT_EQ(Cores.CoreStore[3].LayerCount, 0);
  Cores.CoreStore[3].IntervalVelocity[1] = 0.5f;  // beyond its layer count

  // Nothing chosen and "change all" off: no layer changes.
  Type("0.2");
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.2f);
  EXPECT_FLOAT_EQ(Velocity(1, 1), 0.1f);
  EXPECT_FLOAT_EQ(Velocity(1, 2), 0.15f);
  // The layer clicked in the cut shows its velocity and takes the typed one alone.
  const QImage& picture = w->Image[1]->Picture;
  const QRgb secondLayer = ColorValueToQColor(LayerCodes.LayerColors[2]).rgb();
  QPoint onBar(-1, -1);
  for (int y = 0; y < picture.height() && onBar.x() < 0; ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) == secondLayer) {
        onBar = QPoint(x + 1, y + 1);
        break;
      }
  ASSERT_GE(onBar.x(), 0) << "the second layer of core 1 is not drawn";
  QTest::mouseClick(w->Image[1], Qt::LeftButton, {}, onBar);
  EXPECT_EQ(w->HypEdit1->text(), "0.15");
  Type("0.2");
  EXPECT_FLOAT_EQ(Velocity(1, 1), 0.1f);
  EXPECT_FLOAT_EQ(Velocity(1, 2), 0.2f);
  EXPECT_FLOAT_EQ(Velocity(2, 1), 0.09f);
  // Zero, negative and unreadable velocities change nothing.
  for (const char* text : {"0", "-0.3", "abc"}) {
    SCOPED_TRACE(text);
    Type(text);
    EXPECT_FLOAT_EQ(Velocity(1, 2), 0.2f);
  }
  // "change all": every layer of every core with layers.
  w->CoreAdaptationChangeAll->setChecked(true);
  Type("0.11");
  for (const auto& [core, layer] : {std::pair{1, 1}, {1, 2}, {2, 1}}) EXPECT_FLOAT_EQ(Velocity(core, layer), 0.11f);
  EXPECT_FLOAT_EQ(Velocity(3, 1), 0.5f);

  w->SaveCoreAdaptation->click();
  Cores.CoreStore.assign(size_t(kMaxCores) + 1, TCoreRecord{});
  std::string name = file;
  LoadCoreData(name, "");
  EXPECT_FLOAT_EQ(Velocity(1, 2), 0.11f);
  EXPECT_FLOAT_EQ(Velocity(2, 1), 0.11f);
}

TEST_F(Window3DCoresTest, ModelContourItemsLoadTheirModelsAndSwitchOffWithoutADialog) {
  // A model of one layer of two points, saved as the modelling window saves it.
  ResetModel(LayerModels.CurrentModel, true);
  TLayerSlot& layer = LayerModels.CurrentModel->Layers[1];
  layer.PointCount = 2;
  layer.Points[1].X = 0, layer.Points[1].Z = 1;
  layer.Points[2].X = 5, layer.Points[2].Z = 1;
  ModellingWindow.FileNameEdit = "CONTOUR";
  fs::create_directories(project.root() / "MODEL");
  prompter_->answers.push_back(PromptAnswer::Yes);
  ASSERT_TRUE(SaveCurrentModel()) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
  const std::string model = (project.root() / "MODEL" / "CONTOUR.MOD").string();
  ASSERT_TRUE(fs::exists(model));
  ResetModel(LayerModels.CurrentModel, true);
  LayerModels.SecondModel.reset();

  ScopedScriptedFileChooser chooser;
  // Without a 3D file the items stay off and ask for nothing.
  for (const char* item : {"modelcontoursprimaryfile1", "modelcontourssecondaryfile1"}) {
    SCOPED_TRACE(item);
    w->findChild<QAction*>(item)->trigger();
    EXPECT_FALSE(w->findChild<QAction*>(item)->isChecked());
  }
  EXPECT_TRUE(chooser->asked.empty());

  LoadCube();
  const size_t asked = chooser->asked.size();
  // A secondary model while no primary one is shown is the primary one too.
  chooser->answers.push_back({model});
  w->modelcontourssecondaryfile1->trigger();
  ASSERT_EQ(chooser->asked.size(), asked + 1);
  EXPECT_EQ(chooser->asked.back().request.Filter, "model datafiles(*.dat,*.MOD)|*.dat;*.mod");
  EXPECT_TRUE(w->modelcontourssecondaryfile1->isChecked());
  EXPECT_TRUE(w->modelcontoursprimaryfile1->isChecked());
  EXPECT_TRUE(w->modelsurfaces1->isChecked());
  ASSERT_TRUE(LayerModels.SecondModel);
  EXPECT_EQ(LayerModels.SecondModel->Layers[1].PointCount, 2);
  EXPECT_EQ(LayerModels.CurrentModel->Layers[1].PointCount, 2);

  // Shown contours switch off without a dialog; the primary item follows.
  w->modelsurfaces1->trigger();
  EXPECT_FALSE(w->modelsurfaces1->isChecked());
  EXPECT_FALSE(w->modelcontoursprimaryfile1->isChecked());
  w->modelcontourssecondaryfile1->trigger();
  EXPECT_FALSE(w->modelcontourssecondaryfile1->isChecked());
  EXPECT_EQ(chooser->asked.size(), asked + 1);
  // A dialog left without a file leaves the item off.
  chooser->answers.push_back({});
  w->modelcontoursprimaryfile1->trigger();
  EXPECT_EQ(chooser->asked.size(), asked + 2);
  EXPECT_FALSE(w->modelcontoursprimaryfile1->isChecked());
  EXPECT_FALSE(w->modelsurfaces1->isChecked());
}

}  // namespace
