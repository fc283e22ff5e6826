#pragma once
// The import dialog of the program's 2D window, in a project of its own, set
// as a user sets it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/ProjectFolders.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"

class ImportDialogTest : public ShellTest {
 protected:
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }
  // The program started in a new project, its 2D window and the import
  // dialog open.
  void StartWithImportDialog() {
    StartIn2DWindow();
    program_->DataAnalysisWindow().import1->trigger();
    ASSERT_NE(DataImport, nullptr);
  }
  // The program started in a new project, its 2D window open.
  void StartIn2DWindow() {
    Startup.ApplicationTitle = kFullTitle;
    project_ = std::make_unique<vtest::ProfileFixture>();
    program_ = std::make_unique<ProgramComposition>(ProgramStart{programDir().string(), settingsDir().string(), {}});
    project_->MakeCurrentProject();
    CreateProjectFolders(Dirs.ProjectDirectory);
    GlobalSettings.CheckDiskSpaceSetting = 0;
    program_->MainWindow().N2Ddataanalysis1->trigger();
  }

  std::filesystem::path Project() const { return std::filesystem::path(FromStoredName(Dirs.ProjectDirectory)); }
  std::filesystem::path Input() const { return Project() / "field"; }
  // The folder of the recordings, empty.
  void ClearInput() const {
    std::filesystem::remove_all(Input());
    std::filesystem::create_directories(Input());
  }

  // "Convert to Vorlen" on Files chosen together, the raw-data folder emptied
  // and the messages forgotten first; the profiles written, in name order.
  std::vector<vtest::ReadProfile> ConvertChosen(const std::vector<std::filesystem::path>& Files) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) fs::remove(e.path());
    return ConvertOver(Files);
  }
  // The same over what the raw-data folder holds.
  std::vector<vtest::ReadProfile> ConvertOver(const std::vector<std::filesystem::path>& Files) {
    namespace fs = std::filesystem;
    prompter_->shown.clear();
    std::vector<std::string> names;
    for (const fs::path& f : Files) names.push_back(f.string());
    chooser_->answers.push_back(names);
    DataImport->StartConversion->click();
    std::vector<fs::path> outputs;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().extension() == ".DAT") outputs.push_back(e.path());
    std::sort(outputs.begin(), outputs.end());
    std::vector<vtest::ReadProfile> profiles;
    for (const fs::path& o : outputs) profiles.push_back(vtest::ReadConvertedProfile(o.string()));
    return profiles;
  }

  static void Pick(QComboBox* box, const char* text) {
    box->setCurrentText(text);
    emit box->textActivated(box->currentText());
  }
  // An item of the box, or a name typed into an editable one.
  static void PickOffered(QComboBox* box, const char* text) {
    ASSERT_TRUE(box->findText(text) >= 0 || box->isEditable()) << text;
    Pick(box, text);
  }
  // Clicked as the user clicks it: a box the format leaves disabled stays as it is.
  static void Set(QCheckBox* box, bool on) {
    if (box->isChecked() != on) box->click();
    EXPECT_EQ(box->isChecked(), on) << box->text().toStdString();
  }
  static void Type(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    emit edit->textEdited(edit->text());
  }
  // A line along x at constant y in metres, named as its input.
  static void PickLineAxes() {
    TDataImport& d = *DataImport;
    Pick(d.FileNameSpecBox, "original name");
    Pick(d.DataTypeBox, "const.offset");
    Pick(d.DistDimBox, "METER");
    Pick(d.ProfDirBox, "X");
    Pick(d.ProfConstBox, "Y");
  }
  // From 0 to 9 m at y 0.
  static void TypeLineEnds() {
    TDataImport& d = *DataImport;
    Type(d.XStartEdit, "0");
    Type(d.XEndEdit, "9");
    Type(d.YStartEdit, "0");
    Type(d.YEndEdit, "0");
  }
  // The format and the dialog's common values, each one the boxes offer; the
  // format's options after it, since choosing a format sets its defaults.
  static void Choose(const char* format) {
    TDataImport& d = *DataImport;
    PickOffered(d.InputFormatBox, format);
    PickOffered(d.FileNameSpecBox, "original name");
    PickOffered(d.OutputFormatBox, "new 32 bit floating point");
    PickOffered(d.DataTypeBox, "const.offset");
    PickOffered(d.DistDimBox, "METER");
    PickOffered(d.ProfDirBox, "X");
    PickOffered(d.ProfConstBox, "Y");
    PickOffered(d.ConvSequBox, "no");
    Type(d.XStartEdit, "0");
    Type(d.XEndEdit, "9");
    Type(d.YStartEdit, "0");
    Type(d.YEndEdit, "0");
    Type(d.InputScalingEdit, "1");
  }

  // A "FREE 16BIT" recording of 80 traces of 16 samples: a 1024-byte file
  // header, and 256 bytes of header before each trace; sample s of trace t
  // holds 100 t + s.
  static constexpr int kFreeTraces = 80, kFreeSamples = 16, kFreeFileHeader = 1024, kFreeTraceHeader = 256;
  static void WriteFreeRecording(const std::filesystem::path& File) {
    std::vector<uint8_t> bytes(size_t(kFreeFileHeader), 0x7F);
    for (int t = 0; t < kFreeTraces; ++t) {
      bytes.insert(bytes.end(), size_t(kFreeTraceHeader), uint8_t(0x55));
      for (int s = 0; s < kFreeSamples; ++s) {
        const uint16_t v = uint16_t(100 * t + s);
        bytes.push_back(uint8_t(v & 0xFF));
        bytes.push_back(uint8_t(v >> 8));
      }
    }
    vtest::WriteBytes(File, bytes);
  }
  // The counts of that recording typed into the dialog.
  static void TypeFreeCounts() {
    TDataImport& d = *DataImport;
    Type(d.TimeIncrementEdit, "0.1");
    Type(d.SampleNumberEdit, std::to_string(kFreeSamples));
    Type(d.FileHeaderEdit, std::to_string(kFreeFileHeader));
    Type(d.TraceHeaderEdit, std::to_string(kFreeTraceHeader));
  }

  std::unique_ptr<vtest::ProfileFixture> project_;
  std::unique_ptr<ProgramComposition> program_;
  ScopedScriptedFileChooser chooser_;
};
