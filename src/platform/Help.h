#pragma once
// The viewer help pages open in: the desktop's browser, or a recorder in tests.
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
