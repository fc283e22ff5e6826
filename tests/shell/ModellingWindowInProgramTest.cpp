// The modelling window as the main window's "modelling" button opens it, used
// through its controls: what its pictures show after the user's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ModalCloser.h"
#include "ProgramProjectFixture.h"
#include "modelling/window/ModellingForm.h"
#include "picking/PickFiles.h"
#include "shell/MainWindow.h"
#include "state/PickState.h"
#include "state/ProgramFontState.h"

namespace {

class ModellingWindowInProgramTest : public ProgramProjectTest {
 protected:
  void TearDown() override {
    delete ModellingFormInstance();
    ProgramProjectTest::TearDown();
  }

  TModellingForm* Open() {
    program_->MainWindow().ButtonModelling->click();
    TModellingForm* form = ModellingFormInstance();
    EXPECT_NE(form, nullptr);
    form->resize(1000, 700);
    QTest::qWait(1);
    return form;
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // The bounds typed as the user types them, then "reset plot".
  static void ShowModelArea(TModellingForm* form, const char* xMax, const char* zMax) {
    Type(form->XMaxEdit, xMax);
    Type(form->ZMaxEdit, zMax);
    form->ResetPlotButton->click();
  }

  QAction* MenuItem(TModellingForm* form, const char* caption) {
    for (QAction* a : form->findChildren<QAction*>())
      if (a->text() == caption) return a;
    ADD_FAILURE() << caption;
    return nullptr;
  }
  // LINEDATA/<Name>.PCK: one shot at x 10 heard from 0 to 100 m.
  std::string WriteShotPicks(const char* Name) {
    TPickList picks;
    for (int x = 0; x <= 100; x += 5) {
      TPickRecord p;
      p.ShotX = 10;
      p.ReceiverX = p.Distance = x;
      p.Time = std::abs(x - 10) / 0.1;
      p.Tag = 1;
      picks.Picks.push_back(p);
    }
    std::filesystem::create_directories(project_.root() / "LINEDATA");
    bool error = true;
    SavePickFile(int32_t(picks.Picks.size()), picks, error, Name);
    EXPECT_FALSE(error);
    return (project_.root() / "LINEDATA" / (std::string(Name) + ".PCK")).string();
  }

  // Dark pixels of the picture in the rectangle.
  static int Ink(const QImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  }
};

// The model picture carries its depth axis on the left, its distance axis on
// top and, with "altitude", the altitude axis on the right, each with numbers;
// a larger number font chosen in "&Global" widens the room they take.
TEST_F(ModellingWindowInProgramTest, TheModelPictureShowsItsAxes) {
  TModellingForm* form = Open();
  ShowModelArea(form, "100", "30");
  QImage picture = form->ModelImage();
  ASSERT_FALSE(picture.isNull());
  const int w = picture.width(), h = picture.height();
  EXPECT_GT(Ink(picture, 0, h / 4, 25, 3 * h / 4), 20) << "numbers of the depth axis";
  // (Row 0 would hold the surface line when there were no axes.)
  EXPECT_GT(Ink(picture, w / 4, 2, 3 * w / 4, 12), 20) << "numbers of the distance axis";
  EXPECT_EQ(Ink(picture, w - 25, h / 4, w, 3 * h / 4), 0) << "no altitude axis without \"altitude\"";

  form->AltitudeBox->click();
  Type(form->AltitudeReferenceEdit, "100");
  form->ResetPlotButton->click();
  picture = form->ModelImage();
  EXPECT_GT(Ink(picture, w - 25, h / 4, w, 3 * h / 4), 20) << "numbers of the altitude axis";

  // The depth axis (its line: a column inked over the middle half of the
  // picture) lies further right with the larger number font.
  auto depthAxisLine = [](const QImage& image) {
    const int top = image.height() / 4, bottom = 3 * image.height() / 4;
    for (int x = image.width() / 2; x >= 0; --x)
      if (Ink(image, x, top, x + 1, bottom) > (bottom - top) * 9 / 10) return x;
    return -1;
  };
  const int axisBefore = depthAxisLine(picture);
  ASSERT_GT(axisBefore, 0);
  AnswerNextModalWindow([](QWidget* window) {
    auto* dialog = qobject_cast<QFontDialog*>(window);
    if (!dialog) return false;
    QFont larger = dialog->currentFont();
    larger.setPointSize(24);
    dialog->setCurrentFont(larger);
    dialog->accept();
    return true;
  });
  form->findChild<QAction*>("Numberfont1")->trigger();
  EXPECT_EQ(ProgramFonts.NumberFont.Font.pointSize(), 24);
  picture = form->ModelImage();
  EXPECT_GT(depthAxisLine(picture), axisBefore + 20) << "the depth axis moved right with its wider numbers";
}

// Loaded travel times stand under the model picture as wide as it, also
// while a run panel takes the right of the window: the curves keep the
// model's distance scale and end where the model picture ends.
TEST_F(ModellingWindowInProgramTest, TheTravelTimePanelStandsUnderTheModelPictureAsWideAsIt) {
  TModellingForm* form = Open();
  ShowModelArea(form, "100", "30");
  form->RayButton->click();
  QTest::qWait(1);
  const int fullHeight = form->Image1->height();
  chooser_->answers.push_back({WriteShotPicks("SHOT")});
  MenuItem(form, "load &calc.traveltimes")->trigger();
  QTest::qWait(1);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  QWidget* panel = form->findChild<QWidget*>("Image2");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  const QRect model(form->Image1->mapTo(form, QPoint(0, 0)), form->Image1->size());
  const QRect times(panel->mapTo(form, QPoint(0, 0)), panel->size());
  EXPECT_EQ(times.left(), model.left());
  EXPECT_EQ(times.width(), model.width());
  EXPECT_GT(times.top(), model.bottom());
  // Beside the run panel, not under it.
  const QWidget* rayPanel = form->findChild<QWidget*>("RunPanelsArea");
  ASSERT_NE(rayPanel, nullptr);
  EXPECT_LT(times.right(), rayPanel->mapTo(form, QPoint(0, 0)).x());
  // The two pictures share the height; without travel times the model has it all.
  EXPECT_NEAR(model.height(), times.height(), 0.1 * fullHeight);
  MenuItem(form, "Reset &traveltimes/rays")->trigger();
  QTest::qWait(1);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(form->Image1->height(), fullHeight);
}

}  // namespace
