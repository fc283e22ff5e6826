// Windows show what they will do from the program's show on, whether the
// window system activates them then, at the user's first click or never (an
// X server without a window manager), and a window brought back from
// minimised keeps what the user typed into it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "display/PlotOptionsDialog.h"
#include "import/DataImportWindow.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "output/DataExportForm.h"
#include "platform/RadioGroup.h"
#include "processing/SequenceProcessingWindow.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/ProgramProjectFixture.h"
#include "state/DisplaySettings.h"
#include "state/PaletteState.h"
#include "support/ModalAnswers.h"
#include "volume3d/window/Vor3DProcessingForm.h"

namespace {

class FirstShowAndRestoreInProgramTest : public ProgramProjectTest {
 protected:
  // Typed into Edit from the keyboard, the focus left in it.
  static void TypeInto(QLineEdit* Edit, const char* Text) {
    Edit->setFocus(Qt::MouseFocusReason);
    Edit->selectAll();
    for (const QChar ch : QString::fromUtf8(Text)) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(Edit, &key);
    }
  }
  // The window system hands the window its activation now, as a window
  // manager does when it maps the window or the user's click does.
  static void Activate(QWidget* Window) {
    Window->activateWindow();
    QApplication::setActiveWindow(Window);
    QApplication::processEvents();
  }
  // Minimised and brought back from the task bar: the window system shows
  // it again.
  static void MinimiseAndRestore(QWidget* Window) {
    Window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    Window->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
  }
};

// Shown by the program and not yet activated: the 2D window shows its
// images, its palette names and its plot scale, the sequence window the file
// filter typed into the header table, and the model table its y correlation
// length disabled while the modelling is 2D.
TEST_F(FirstShowAndRestoreInProgramTest, WindowsShowAtTheProgramsShowWhatActivationWouldShow) {
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& w = program_->DataAnalysisWindow();
  ASSERT_TRUE(w.isVisible());
  ASSERT_FALSE(w.isActiveWindow()) << "the order of events this test stands for";
  EXPECT_GT(w.PredefinedPalettes->count(), 0);
  EXPECT_FALSE(w.PlotscaleEdit->text().isEmpty());
  EXPECT_TRUE(w.Image[1]->isVisible());
  EXPECT_TRUE(w.WorkingInfo->isVisible());

  AnswerNextModalWindowAs<TProjectFileHeadersForm>([](TProjectFileHeadersForm& table) {
    table.FileFilterEdit->setText("*.05T");
    table.close();
  });
  w.ProjectFileHeaders1->trigger();
  w.SequenceProcessing1->trigger();
  ASSERT_TRUE(SequenceProcessing && SequenceProcessing->isVisible());
  ASSERT_FALSE(SequenceProcessing->isActiveWindow());
  EXPECT_EQ(SequenceProcessing->FileFilterEdit->text().toStdString(), "*.05T");

  program_->MainWindow().modelling1->trigger();
  TModellingForm* modelling = ModellingFormInstance();
  ASSERT_NE(modelling, nullptr);
  modelling->LayerTypeBox->setCurrentIndex(1);
  emit modelling->LayerTypeBox->activated(1);
  TModelTableForm* table = modelling->ModelTableForm;
  ASSERT_TRUE(table && table->isVisible());
  ASSERT_FALSE(table->isActiveWindow());
  EXPECT_FALSE(table->RandomCorrY->isEnabled()) << "a 2D model has no y correlation";
}

// The plot options opened from the 2D window show the plot mode and the
// palette the window plots with, though "wig." and the window's palette box
// changed them since the options were last shown: whether the options were
// never shown before, were closed, or are still open beside the window, and
// whether the window system activates them before the user reads them or
// only afterwards. Their palette strip is the one activation draws, and
// closing them leaves mode and palette as the window had them.
TEST_F(FirstShowAndRestoreInProgramTest, ThePlotOptionsShowTheModeAndPaletteThe2DWindowPlotsWith) {
  enum class Before { NeverShown, Closed, OpenBeside };
  const std::filesystem::path line =
      WriteNanosecondLine("LINE", 20, 40, [](int t, int s) { return float(10 * t + s); });
  for (const Before before : {Before::NeverShown, Before::Closed, Before::OpenBeside}) {
    for (const bool activatedFirst : {false, true}) {
      SCOPED_TRACE(std::string(before == Before::NeverShown ? "never shown"
                               : before == Before::Closed   ? "closed"
                                                            : "open beside the window") +
                   (activatedFirst ? ", activated before they are read" : ", activated after they are read"));
      TearDown();
      SetUp();
      TDataAnalysis& w = OpenRawLine(line);
      ASSERT_GT(Palettes.PaletteCount, 3);
      if (before != Before::NeverShown) {
        // The user picks the second palette in the options.
        w.Options1SpeedButton->click();
        Activate(PlotOptions);
        PlotOptions->PredefinedPalettes->setCurrentIndex(1);
        emit PlotOptions->PredefinedPalettes->activated(1);
        if (before == Before::Closed) PlotOptions->ClosePlotOptions->click();
        Activate(&w);
      }
      // Then switches to wiggles and the fourth palette in the 2D window.
      const std::string pointMode = Plot.PlotMode;
      w.SpeedButton21->click();
      ASSERT_NE(Plot.PlotMode, pointMode);
      w.PredefinedPalettes->setCurrentIndex(3);
      emit w.PredefinedPalettes->activated(3);
      ASSERT_EQ(Plot.ColorPaletteNumber, 4);
      const std::string mode = Plot.PlotMode, palette = Palettes.PaletteList[4].Name;

      w.Options1SpeedButton->click();
      ASSERT_TRUE(PlotOptions->isVisible());
      if (activatedFirst) Activate(PlotOptions);
      ASSERT_EQ(PlotOptions->isActiveWindow(), activatedFirst) << "the order of events this case stands for";
      EXPECT_EQ(PlotOptions->PlotmodeBox->currentText().toStdString(), mode);
      EXPECT_EQ(PlotOptions->PredefinedPalettes->currentText().toStdString(), palette);
      const QImage strip = PlotOptions->ColorsPicture.copy();
      Activate(PlotOptions);
      EXPECT_EQ(PlotOptions->PlotmodeBox->currentText().toStdString(), mode);
      EXPECT_EQ(PlotOptions->PredefinedPalettes->currentText().toStdString(), palette);
      EXPECT_TRUE(PlotOptions->ColorsPicture == strip) << "the strip of the palette in effect";
      PlotOptions->ClosePlotOptions->click();
      EXPECT_EQ(Plot.PlotMode, mode);
      EXPECT_EQ(Plot.ColorPaletteNumber, 4);
    }
  }
}

// Values typed and not yet confirmed stay when the window is minimised and
// brought back: in the global settings, in the import dialog, and in the
// dialogs a command waits on (the 3D load options, the data export).
TEST_F(FirstShowAndRestoreInProgramTest, ARestoreFromMinimisedKeepsWhatTheUserTyped) {
  // The windows that stay open beside the others.
  const struct {
    const char* name;
    std::function<QWidget*()> open;
    std::function<QLineEdit*()> edit;
    const char* text;
  } open[] = {
      {"global settings",
       [&]() -> QWidget* {
         program_->MainWindow().globalsettings1->trigger();
         return GlobalSettingsForm;
       },
       [] { return GlobalSettingsForm->BarSizeEdit; }, "750"},
      {"import dialog",
       [&]() -> QWidget* {
         program_->MainWindow().N2Ddataanalysis1->trigger();
         program_->DataAnalysisWindow().import1->trigger();
         return DataImport;
       },
       [] { return DataImport->XStartEdit; }, "2.5"},
  };
  for (const auto& c : open) {
    SCOPED_TRACE(c.name);
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    TypeInto(c.edit(), c.text);
    MinimiseAndRestore(window);
    EXPECT_EQ(c.edit()->text().toStdString(), c.text);
    window->close();
  }
  {
    SCOPED_TRACE("data export");
    std::string kept;
    AnswerNextModalWindowAs<TDataExportForm>([&](TDataExportForm& form) {
      TypeInto(form.FileAdditionEdit, "_süd");
      MinimiseAndRestore(&form);
      kept = form.FileAdditionEdit->text().toStdString();
      form.CloseButton->click();
    });
    program_->DataAnalysisWindow().export1->trigger();
    EXPECT_EQ(kept, "_süd");
  }
  {
    SCOPED_TRACE("3D load options");
    const std::string cube = cubetest::WriteDippingReflectorCube(project_, "DIP3D", 20, 8);
    program_->MainWindow().N3Ddatainterpretation1->trigger();
    TVor3DAnalysis* w = Vor3DAnalysis();
    ASSERT_NE(w, nullptr);
    chooser_->answers.push_back({cube});
    std::string typed, kept;
    AnswerNextModalWindowAs<TVor3DProcessingForm>([&](TVor3DProcessingForm& form) {
      // The first load option that takes a parameter.
      QLineEdit* parameter = nullptr;
      for (int item = 1; item < form.RadioGroup1->ItemCount() && !parameter; ++item) {
        form.RadioGroup1->Item(item)->click();
        if (form.FilterEdits[1]->isVisible() && form.FilterEdits[1]->isEnabled()) parameter = form.FilterEdits[1];
      }
      if (parameter) {
        TypeInto(parameter, "0.05");
        typed = parameter->text().toStdString();
        MinimiseAndRestore(&form);
        kept = parameter->text().toStdString();
      }
      form.RadioGroup1->Item(0)->click();
      form.close();
    });
    w->findChild<QAction*>("rohdata1")->trigger();
    ASSERT_FALSE(typed.empty()) << "no parameter edit to type into";
    EXPECT_EQ(kept, typed);
  }
}

}  // namespace
