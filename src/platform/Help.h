#pragma once
// Help pages: one HTML page per help context number ("300.html") in the help
// folder, opened in the desktop's browser. A missing page is reported, never
// an empty browser.
#include <filesystem>
#include <string>
#include <vector>

class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // False when the page could not be handed to a viewer.
  virtual bool openPage(const std::filesystem::path& page) = 0;
};

HelpViewer& CurrentHelpViewer();
// nullptr restores the desktop viewer; returns the one installed before.
HelpViewer* SetHelpViewer(HelpViewer* viewer);

class RecordingHelpViewer : public HelpViewer {
 public:
  std::vector<std::filesystem::path> opened;
  bool openPage(const std::filesystem::path& page) override {
    opened.push_back(page);
    return true;
  }
};

class ScopedRecordingHelpViewer {
 public:
  ScopedRecordingHelpViewer() : previous_(SetHelpViewer(&viewer_)) {}
  ~ScopedRecordingHelpViewer() { SetHelpViewer(previous_); }
  RecordingHelpViewer* operator->() { return &viewer_; }

 private:
  RecordingHelpViewer viewer_;
  HelpViewer* previous_;
};

// The folder of the application's help; empty means ProgramDirectory/help.
void SetHelpFolder(const std::filesystem::path& folder);
std::filesystem::path HelpFolder();
std::filesystem::path HelpPageFor(int Context);
// Opens the page of Context; when it is missing, says so and returns false.
bool ShowHelpTopic(int Context);
