#pragma once
// Runs the built program offscreen with its settings and runtime folders
// below a private root, and lets it save a picture of the 2D window's image
// area before it quits.
#include <filesystem>
#include <string>
#include <vector>

struct ProgramSnapshotRun {
  bool started = false, finished = false;
  int exitCode = -1;
  std::string errors;  // what the program wrote to stderr
};

// Root is created; the picture goes to Snapshot. The program starts in
// WorkingDirectory when one is given, else in the caller's.
ProgramSnapshotRun RunProgramWithSnapshot(const std::string& Executable, const std::vector<std::string>& Arguments,
                                          const std::filesystem::path& Root, const std::filesystem::path& Snapshot,
                                          int QuitAfterMs, const std::filesystem::path& WorkingDirectory = {});
