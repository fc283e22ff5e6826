// "e&xport" of the 2D window: the export dialog opens over the loaded
// profile, exports two chosen profiles as SEG-Y (with the overwrite question
// and the report), and closing it brings line slot 1 back.
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <fstream>

#include "AnalysisWindowFixture.h"
#include "output/DataExportForm.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"

namespace {

namespace fs = std::filesystem;

// Each value names its own trace and sample: trace 6, sample 16 gives 616. A swapped trace, a
// shifted sample or a wrong byte order therefore shows up as a different number. All values are
// whole, so 16-bit storage loses nothing.
float Ramp(int trace, int sample) { return float(trace * 100 + sample); }

class ExportCommandTest : public vtest::AnalysisWindowFixture {};

TEST_F(ExportCommandTest, ExportsChosenProfilesAsSegyAndComesBackToLineOne) {
  const fs::path raw = fixture_.rawData(), ascii = fixture_.root() / "ASCII";
  fs::create_directories(ascii);
  const fs::path line1 = WriteProfile(raw / "LINE1.DAT", 4, 16, Ramp);
  const fs::path line2 = WriteProfile(raw / "LINE2.DAT", 6, 16, Ramp);
  const fs::path line3 = WriteProfile(raw / "LINE3.DAT", 5, 16, Ramp);
  { std::ofstream(ascii / "LINE3.SGY") << "earlier"; }
  // The choice is set before the command that asks for files, here and again before StartButton is
  // clicked in the dialog.
  Choose({line1});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  ASSERT_EQ(Profile.NumberOfTraces, 4);
  ASSERT_TRUE(window_->export1->isEnabled());

  std::vector<std::string> log;
  bool seen = false;
  // The handler has to be in place before export1Click, because everything done with the dialog
  // happens inside that call. The flag seen proves afterwards that it ran.
  AnswerNextModalWindowAs<TDataExportForm>([&](TDataExportForm& dialog) {
    TDataExportForm* form = &dialog;
    seen = true;
    form->OutputFormatBox->setCurrentText("SEGY");
    form->GenerateExportReport->setChecked(true);
    prompter_->inputs.push_back("segyrun");
    prompter_->answers.push_back(PromptAnswer::Yes);  // replace the earlier LINE3.SGY
    Choose({line2, line3});
    form->StartButton->click();
    for (int i = 0; i < form->ListBox1->count(); ++i) log.push_back(form->ListBox1->item(i)->text().toStdString());
    EXPECT_EQ(Profile.NumberOfTraces, 5);  // the last exported profile
    form->CloseButton->click();
  });
  window_->export1Click();
  ASSERT_TRUE(seen);

  EXPECT_TRUE(prompter_->sawText("outputdatafile " + (fixture_.root() / "ASCII" / "LINE3.SGY").string() + " already exists"));
  // One heading line plus four lines for each of the two profiles make nine, so the closing lines
  // of the profiles sit at 4 and 8.
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[0], "2 data export to SEGY");
  EXPECT_EQ(log[4], "conversion finished - traces: 6  samples: 16");
  EXPECT_EQ(log[8], "conversion finished - traces: 5  samples: 16");
  for (auto [name, traces] : {std::pair{"LINE2.SGY", 6}, {"LINE3.SGY", 5}}) {
    SCOPED_TRACE(name);
    const ScriptResult r = RunTestScript("export_oracle.py", {"segy", (ascii / name).string(), "big"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QJsonObject s = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
    EXPECT_EQ(s["tracecount"].toInt(), traces);
    EXPECT_EQ(s["samples"].toInt(), 16);
    EXPECT_EQ(s["format"].toInt(), 3);  // 16-bit data
    // The arrays from the script count from 0 while Ramp counts from 1, so this is the last sample
    // of the last trace: 616 for LINE2 and 516 for LINE3.
    const QJsonArray data = s["traces"].toArray()[traces - 1].toObject()["data"].toArray();
    EXPECT_EQ(data[15].toDouble(), Ramp(traces, 16));
  }
  std::ifstream report(fixture_.root() / "segyrun.export.txt");
  std::string first;
  std::getline(report, first);
  // getline drops only the line feed, so the carriage return of the report's line end stays in the
  // string.
  EXPECT_EQ(first, fixture_.root().string() + "/ASCII/LINE2.SGY\r");
  // Closing made line slot 1 the current profile again.
  EXPECT_EQ(Profile.NumberOfTraces, 4);
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(line1.string()));
  EXPECT_EQ(Files.DataFileNames[1], line1.string());
}

}  // namespace
