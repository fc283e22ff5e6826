#pragma once
// A 2D data analysis window, shown offscreen, over a project folder with
// small profiles, scripted messages and file dialogs.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/Palettes.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/TestApplication.h"

namespace vtest {

class AnalysisWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    CreateDefaultPalettes(false);
    LoadPalette(3);
    fixture_.MakeCurrentProject();
    InstallServices();
    window_ = std::make_unique<TDataAnalysis>();
    window_->show();
  }
  void TearDown() override { window_.reset(); }
  // Services the window finds when it is made.
  virtual void InstallServices() {}

  static void LoadPalette(int n) {
    const auto& p = Palettes.PaletteList[size_t(n)];
    SetDisplayColorTable(p.Red, p.Green, p.Blue);
  }

  // A profile of unit trace spacing and 1 ns samples, its header beside it.
  std::filesystem::path WriteProfile(const std::filesystem::path& data, int traces, int samples,
                                     SampleGenerator gen, HeaderFiller header = {}) {
    std::filesystem::create_directories(data.parent_path());
    TraceFileOptions o;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = std::move(gen);
    o.header = std::move(header);
    EXPECT_TRUE(WriteProfileTraces(data, o));
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = traces - 1;
    Profile.StartTime = 0;
    Profile.TimeRange = float(samples);
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    Profile = ProfileState{};
    return data;
  }

  void Choose(std::vector<std::filesystem::path> files) {
    std::vector<std::string> names;
    for (const std::filesystem::path& f : files) names.push_back(f.string());
    chooser_->answers.push_back(names);
  }

  // The colour a plotted colour index shows with the palette in use.
  static QRgb IndexColor(int index) {
    const TLogPalette256 p = AppPaletteEntries();
    const TPaletteEntry& e = p.palEntry[size_t(index + 10)];
    return qRgb(e.peRed, e.peGreen, e.peBlue) & 0xFFFFFF;
  }

  // Pixel of a distance and time on image 1.
  static QPoint PixelOf(double distance, double time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, distance, time);
    return QPoint(x, y);
  }

  // Pixel of a trace and time in a slot's picture.
  QRgb At(int slot, double distance, double time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, slot, distance, time);
    const QImage& picture = window_->Image[slot]->Picture;
    if (!picture.rect().contains(x, y)) return 0;
    return picture.pixel(x, y) & 0xFFFFFF;
  }

  ProfileFixture fixture_;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
  std::unique_ptr<TDataAnalysis> window_;
};

}  // namespace vtest
