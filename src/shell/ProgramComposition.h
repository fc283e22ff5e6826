#pragma once
// The program as one piece: which implementation serves each interface, which
// long-lived windows exist and how they link. main builds it once; tests build
// the same one, so a seam the program forgets to connect fails a test.
// The prompter and the file chooser are not part of it: main installs the Qt
// ones, tests their scripted ones.
#include <memory>
#include <string>

class TDataAnalysis;
class TOneDProcessing;
class TSequenceProcessing;
class TTraceInterpolationProcessing;
class TVorlenPrint;
class TVorlenWin;

struct ProgramStart {
  // Folder of the executable and the user's settings folder.
  std::string ProgramDirectory;
  std::string SettingsDirectory;
  // The first command-line argument: a data file the start action opens.
  std::string FirstArgument;
};

class ProgramComposition {
 public:
  // Startup.ApplicationTitle chooses the face, as the main window reads it.
  explicit ProgramComposition(const ProgramStart& Start);
  // Takes every link back and closes every window.
  ~ProgramComposition();
  ProgramComposition(const ProgramComposition&) = delete;
  ProgramComposition& operator=(const ProgramComposition&) = delete;

  TVorlenWin& MainWindow() const { return *mainWindow_; }
  TDataAnalysis& DataAnalysisWindow() const { return *dataAnalysis_; }
  TOneDProcessing& FilterStepDialog() const { return *oneD_; }
  TTraceInterpolationProcessing& TraceStepDialog() const { return *trace_; }
  TSequenceProcessing& SequenceDialog() const { return *sequence_; }

 private:
  TVorlenWin* mainWindow_ = nullptr;
  TDataAnalysis* dataAnalysis_ = nullptr;
  TOneDProcessing* oneD_ = nullptr;
  TTraceInterpolationProcessing* trace_ = nullptr;
  TSequenceProcessing* sequence_ = nullptr;
  struct Links;
  std::unique_ptr<Links> links_;
};
