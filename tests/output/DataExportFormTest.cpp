// The export dialog: its controls as created, the option groups each format
// shows, the edits read at a start, and closing back to line slot 1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ExportTestSupport.h"
#include "output/DataExportForm.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "support/TestApplication.h"

namespace {

using namespace vtest;

// The inherited fixture supplies chooser_ and prompter_, which stand in for the file dialog and
// the message boxes. A click on the start button can therefore run a whole export from queued
// answers.
class DataExportFormTest : public ExportFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed, so this comes ahead
    // of the rest of the setup and of every form a test builds.
    TestApplication();
    ExportFixture::SetUp();
  }
  // isVisibleTo tells whether the widget would be visible once the form is shown, so hidden groups
  // can be checked without calling show(). With isVisible each widget of an unshown form would
  // count as hidden.
  static bool Shown(QWidget* w, QWidget* form) { return w->isVisibleTo(form); }
};

TEST_F(DataExportFormTest, ControlsAsCreated) {
  // The start values differ from the expected ones, so a reset can be told from a value left
  // alone: 100, 3 and 7 must become 1, 1 and 0, while the input scaling of 2.5 must survive.
  ExportSettings.ExportScalingFactor = 100;
  ExportSettings.ExportXScale = 3;
  ExportSettings.ExportThreshold = 7;
  ExportSettings.ExportInputScaling = 2.5f;
  ExportSettings.Options.SEGY_Ibm_format = false;
  ExportSettings.Options.ASCIIGrdSorting = 0;
  TDataExportForm form;
  EXPECT_EQ(form.windowTitle(), "data export");
  EXPECT_EQ(form.OutputFormatBox->count(), 22);
  EXPECT_EQ(form.OutputFormatBox->currentText(), "SEGY");
  EXPECT_EQ(ExportSettings.ExportScalingFactor, 1);
  EXPECT_EQ(ExportSettings.ExportXScale, 1);
  EXPECT_EQ(ExportSettings.ExportThreshold, 0);
  EXPECT_EQ(form.InputScalingEdit->text(), "2.5");  // kept from one opening to the next
  EXPECT_EQ(form.ScalingFactorEdit->text(), "1");
  EXPECT_EQ(form.Filepath->currentText(), "rawdata");
  // The stored options were false and 0, yet the box comes up checked and the sorting at 1, so
  // opening the form does not take these two from the settings.
  EXPECT_TRUE(form.SEGY_Ibm_format->isChecked());
  EXPECT_EQ(form.ASCIIGrdSorting->ItemIndex(), 1);
  EXPECT_EQ(form.AsciiColums->ItemIndex(), 0);
  EXPECT_EQ(form.DepthOutput->ItemIndex(), 0);
  EXPECT_EQ(form.AltitudeReferenceEdit->text(), "0");
  EXPECT_EQ(form.BitmapFormatGroup->ItemIndex(), 0);
  EXPECT_TRUE(form.AutoSize->isChecked());
  EXPECT_TRUE(form.AutoInterpolation->isChecked());
  // Interpolation is locked while the automatic size is checked; switching that off releases it.
  EXPECT_FALSE(form.AutoInterpolation->isEnabled());
  EXPECT_EQ(form.SEGY_Ibm_format->toolTip(), "if activated the IBM format will be used for 32 bit floating point data");
  EXPECT_EQ(form.FileAdditionEdit->toolTip(), "enter an additional specification for the outputfilename");

  // The format name in the settings selects the entry a new form opens with.
  ExportSettings.ExportFormat = "ASCII-GRD";
  TDataExportForm second;
  EXPECT_EQ(second.OutputFormatBox->currentText(), "ASCII-GRD");
}

TEST_F(DataExportFormTest, EachFormatShowsItsOptionGroups) {
  struct Case {
    const char* format;
    bool segy, geosoft, source, grid, ascii3d, scaling, bitmap;
    int coordinateEdit;  // 1 enabled, 0 disabled, -1 unchanged
  };
  // One form runs through the rows in order, so each row also proves that the groups of the row
  // before are hidden again. ASCII-GRD stands in twice because it leaves the scaling edit as it
  // was: once after SEGY-DOS, which enabled it, and once after ASCII-3COLUMS, which disabled it.
  const Case cases[] = {
      {"SEGY-DOS", true, false, false, false, false, false, false, 1},
      {"ASCII-GRD", false, false, false, true, false, false, false, -1},
      {"SEGY", true, false, false, false, false, false, false, 1},
      {"ASCII-GEOSOFT_XYZ", false, true, true, false, false, false, false, 1},
      {"ASCII-3COLUMS", false, false, true, false, false, false, false, 0},
      {"ASCII-GRD", false, false, false, true, false, false, false, -1},
      {"ASCII-4COLUMS", false, false, true, false, false, false, false, 0},
      {"ASCII-3D_DATA", false, false, false, false, true, false, false, 0},
      {"RADAN 16Bit", false, false, false, false, false, true, false, 0},
      {"PULSEEKKO", false, false, false, false, false, true, false, 0},
      {"MALA RD3", false, false, false, false, false, true, false, 0},
      {"RAMAC-BOREHOLE", false, false, false, false, false, false, false, 0},
      {"BITMAP", false, false, false, false, false, false, true, 0},
      {"typed", false, false, false, false, false, false, false, 0},
  };
  TDataExportForm form;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Must be read before the format changes, as it is the expected value for the rows marked -1.
    const bool before = form.ScalingFactorEdit->isEnabled();
    // The last row names no entry of the list. A combo box that is not editable ignores such a
    // text, so the row depends on the box accepting typed names.
    form.OutputFormatBox->setCurrentText(c.format);
    EXPECT_EQ(ExportSettings.ExportFormat, c.format);
    EXPECT_EQ(Shown(form.SegyGroupBox, &form), c.segy);
    EXPECT_EQ(Shown(form.AsciiGeosoft, &form), c.geosoft);
    EXPECT_EQ(Shown(form.AsciiColums, &form), c.source);
    EXPECT_EQ(Shown(form.ASCIIGrdSorting, &form), c.grid);
    EXPECT_EQ(Shown(form.AsciiOutput, &form), c.ascii3d);
    EXPECT_EQ(Shown(form.InputScalingEdit, &form), c.scaling);
    EXPECT_EQ(Shown(form.InputScalingLabel, &form), c.scaling);
    EXPECT_EQ(Shown(form.BitmapInput, &form), c.bitmap);
    EXPECT_EQ(form.ScalingFactorEdit->isEnabled(), c.coordinateEdit < 0 ? before : c.coordinateEdit == 1);
  }
}

TEST_F(DataExportFormTest, StartReadsTheEditsFirst) {
  TDataExportForm form;
  // A new format writes the settings into the edits; typing comes after.
  form.OutputFormatBox->setCurrentText(QString(45, 'A'));
  // The factor snaps down to a power of ten, so 0.5 is read as 0.1. The input scaling of -3 is
  // replaced by 1, and the edit is rewritten to show the value in use.
  form.ScalingFactorEdit->setText("0.5");
  form.InputScalingEdit->setText("-3");
  // A lone minus and an empty field count as unfinished typing, not as errors: the scale ends at 1
  // and the threshold at 0.
  form.XScaleEdit->setText("-");
  form.ThresholdEdit->setText("");
  form.YScaleEdit->setText("2");
  form.XSizeEdit->setText("640");
  form.ReadDialogSettings();
  EXPECT_EQ(ExportSettings.ExportScalingFactor, 0.1f);
  EXPECT_EQ(ExportSettings.ExportInputScaling, 1);
  EXPECT_EQ(form.InputScalingEdit->text(), "1");
  EXPECT_EQ(ExportSettings.ExportXScale, 1);
  EXPECT_EQ(ExportSettings.ExportYScale, 2);
  EXPECT_EQ(ExportSettings.ExportThreshold, 0);
  EXPECT_EQ(ExportSettings.ExportBitmapWidth, 640);
  // The typed name had 45 characters and is cut to the first 40.
  EXPECT_EQ(ExportSettings.ExportFormat, std::string(40, 'A'));

  // A field that is no number stops the start with its message.
  form.OutputFormatBox->setCurrentText("SEGY");
  // Typed after the format was set back, since a format change would overwrite this edit with the
  // stored threshold.
  form.ThresholdEdit->setText("1x");
  form.StartButton->click();
  // One message for the whole test: the earlier read, with its minus and its empty field, raised
  // none. The refusal also comes before the file dialog is opened.
  EXPECT_EQ(prompter_->shown.size(), 1u);
  EXPECT_TRUE(chooser_->asked.empty());
}

TEST_F(DataExportFormTest, BitmapSizesAndTheManualNameSwitch) {
  TDataExportForm form;
  form.OutputFormatBox->setCurrentText("BITMAP");
  form.XSizeEdit->setText("960");
  // 960 pixels at 96 dpi are 10 inches, which is 25.4 cm. Text that is no number yet counts as 0
  // instead of raising a message at each keystroke.
  EXPECT_EQ(form.XSizeInCm->text(), "size in cm (96 dpi): 25.4");
  form.XSizeEdit->setText("-");
  EXPECT_EQ(form.XSizeInCm->text(), "size in cm (96 dpi): 0");
  // Both sizes are locked while the automatic size is on. Setting their text from code still
  // works, as a disabled edit refuses only the user's input.
  EXPECT_FALSE(form.XSizeEdit->isEnabled());
  EXPECT_FALSE(form.YSizeEdit->isEnabled());
  form.AutoSize->click();
  EXPECT_TRUE(form.XSizeEdit->isEnabled());
  EXPECT_TRUE(form.YSizeEdit->isEnabled());
  EXPECT_TRUE(form.AutoInterpolation->isEnabled());
  // A time axis without depth axis has no scale relation.
  Profile.TimeAxisIsTime = true;
  Plot.PlotShowDepthAxis = false;
  form.ScaleRelationship->setChecked(true);
  // Called directly so that the controls are worked out again from the changed axis settings
  // without toggling the box.
  form.AutoSizeClick();
  EXPECT_FALSE(form.ScaleRelationship->isEnabled());
  EXPECT_FALSE(form.ScaleRelationship->isChecked());
  Plot.PlotShowDepthAxis = true;
  // This click also makes the scale relation available again now that the depth axis is shown. A
  // click on a disabled check box does nothing, so the next step needs it.
  form.AutoSize->click();  // on again
  form.ScaleRelationship->click();
  EXPECT_TRUE(form.ScaleRelationship->isChecked());
  EXPECT_EQ(form.YSizeLabel->text(), "scale[relation-1:?]");
  EXPECT_EQ(form.YSizeEdit->toolTip(), "enter the relation scale for the y-axis");
  // With the relation on, the y edit holds the scale and stays open to typing although the size is
  // automatic; the x edit is locked.
  EXPECT_TRUE(form.YSizeEdit->isEnabled());
  EXPECT_FALSE(form.XSizeEdit->isEnabled());

  form.ManualOutputName->click();
  EXPECT_FALSE(form.FileAdditionEdit->isEnabled());
  EXPECT_FALSE(form.FileAdditionLabel->isEnabled());
  form.ManualOutputName->click();
  EXPECT_TRUE(form.FileAdditionEdit->isEnabled());

  form.FileFilterEdit->setText("*.05t");
  // The mask reaches the settings as it is typed, without a start.
  EXPECT_EQ(Files.DataFileMask, "*.05t");
  Profile.VelocityUnit = "m/ns";
  Plot.MediumVelocity = 0.12f;
  form.UpdateFormatControls();
  // The label is built from the unit and the velocity together, and the single 0.12f shows as 0.12
  // without the extra digits of its widened value.
  EXPECT_EQ(form.VelocityLabel->text(), "with v[m/ns]: 0.12");
}

TEST_F(DataExportFormTest, TwoDFacesHideTheFileChoice) {
  // Set before the form is built, since the constructor decides which controls appear.
  GlobalSettings.Lumox2DMode = true;
  TDataExportForm form;
  for (QWidget* w : std::initializer_list<QWidget*>{form.FileFilterLabel, form.FileFilterEdit, form.FilePathLabel,
                                                    form.Filepath, form.ManualOutputName})
    EXPECT_FALSE(Shown(w, &form)) << w->objectName().toStdString();
  // The name addition stays available when the choice of files is gone.
  EXPECT_TRUE(Shown(form.FileAdditionEdit, &form));
}

TEST_F(DataExportFormTest, StartLogsTheRunAndCloseRestoresLineSlotOne) {
  ProfileRecipe recipe;
  recipe.timeUnit = "ps";
  recipe.dt = 400;
  const auto line1 = WriteProfile("LINE1", recipe);
  // LINE1 keeps the recipe's three traces and LINE2 gets five, so the trace count tells whose
  // header is loaded.
  recipe.traces = 5;
  const auto line2 = WriteProfile("LINE2", recipe);
  Files.DataFileNames[1] = line1.string();
  TDataExportForm form;
  form.show();
  form.OutputFormatBox->setCurrentText("SEGY");
  chooser_->answers.push_back({line2.string()});
  form.StartButton->click();
  // Heading, blank line, input name, output name and finish line. Asserted first because the items
  // are then read by index.
  ASSERT_EQ(form.ListBox1->count(), 5);
  EXPECT_EQ(form.ListBox1->item(0)->text(), "1 data export to SEGY");
  EXPECT_EQ(form.ListBox1->item(4)->text(), "conversion finished - traces: 5  samples: 8");
  EXPECT_TRUE(form.TimeIncrementInPs->isChecked());  // the picosecond profile switched it on
  // The run leaves the header of the last exported profile loaded; closing has to put back that of
  // slot 1.
  EXPECT_EQ(Profile.NumberOfTraces, 5);
  form.CloseButton->click();
  EXPECT_EQ(Profile.NumberOfTraces, 3);
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(line1.string()));
  EXPECT_FALSE(form.isVisible());
  // Closed through its title bar or Escape alike.
  ReadHeader(line2);
  form.show();
  form.reject();
  // The five-trace header was read in again just before, so 3 can only come from the restore done
  // on reject.
  EXPECT_EQ(Profile.NumberOfTraces, 3);
}

// SEGY in IBM floats from the dialog: a zero sample is written as four zero
// bytes, which segyio reads back as 0, beside the other samples as they were.
TEST_F(DataExportFormTest, IbmZeroSamplesAreFourZeroBytesThatSegyioReadsAsZero) {
  ProfileRecipe recipe;
  // Samples 1, 4 and 7 of each trace are zero, positive in odd traces and negative in even ones,
  // so the sign bit of -0.0 has to disappear as well.
  recipe.sample = [](int t, int s) { return s % 3 == 1 ? (t % 2 ? 0.0f : -0.0f) : float(t * 10 + s) * 0.25f; };
  const auto line = WriteProfile("LINE1", recipe);
  TDataExportForm form;
  form.show();
  form.OutputFormatBox->setCurrentText("SEGY");
  ASSERT_TRUE(form.SEGY_Ibm_format->isChecked());
  chooser_->answers.push_back({line.string()});
  form.StartButton->click();
  const auto file = Ascii() / "LINE1.SGY";
  ASSERT_TRUE(std::filesystem::exists(file)) << ::testing::PrintToString(Names(Ascii()));
  const std::vector<uint8_t> b = Bytes(file);
  // 3600 bytes of file headers, then three traces of a 240-byte header and eight 4-byte samples:
  // 3600 + 3 * 272 = 4416.
  ASSERT_EQ(b.size(), 3600u + 3 * (240 + 8 * 4));
  const QJsonObject s = Oracle({"segy", file.string(), "big"}).toObject();
  // Format code 1 is the IBM 4-byte float in the SEG-Y standard.
  EXPECT_EQ(s["format"].toInt(), 1);
  const QJsonArray traces = s["traces"].toArray();
  ASSERT_EQ(traces.size(), 3);
  for (int t = 1; t <= 3; ++t) {
    const QJsonArray d = traces[t - 1].toObject()["data"].toArray();
    ASSERT_EQ(d.size(), 8);
    for (int k = 1; k <= 8; ++k) {
      SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(k));
      // Offset of sample k in trace t, both counted from 1. Trace 2, sample 4 lies at 3600 + 272 +
      // 240 + 12 = 4124.
      const size_t at = 3600 + size_t(t - 1) * (240 + 32) + 240 + 4 * size_t(k - 1);
      if (k % 3 == 1) {
        EXPECT_EQ(b[at] | b[at + 1] | b[at + 2] | b[at + 3], 0);
        EXPECT_EQ(d[k - 1].toDouble(), 0.0);
      } else {
        // Quarters of small integers are exact in IBM and IEEE singles alike, so the values
        // compare without a tolerance: trace 2, sample 3 is 23 * 0.25 = 5.75.
        EXPECT_EQ(d[k - 1].toDouble(), (t * 10 + k) * 0.25);
      }
    }
  }
}

}  // namespace
