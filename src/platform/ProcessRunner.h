#pragma once
// Starts other programs: by path, with an argument list, in a working folder.
// Never through a shell, so blanks, quotes or shell characters in a path or an
// argument reach the started program as they are and start nothing else.
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ProcessOutcome {
  bool Started = false;
  bool Crashed = false;  // ended by a signal; ExitCode is then meaningless
  int ExitCode = -1;
  // The last line the program wrote to its error output: what a program
  // without a window of its own has to say about a failure.
  std::string ErrorLine;
  bool Failed() const { return !Started || Crashed || ExitCode != 0; }
};

// Called on the GUI thread when a program started without waiting has ended.
using ProcessFinished = std::function<void(const ProcessOutcome&)>;

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Blocks until the program ends. An empty working folder keeps ours.
  virtual ProcessOutcome runAndWait(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments,
                                    const std::filesystem::path& workingDirectory) = 0;
  // Starts the program and returns at once; false when it could not start.
  // Finished learns how it ended (while this program still runs).
  virtual bool startWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingDirectory, ProcessFinished finished) = 0;
};

ProcessRunner& CurrentProcessRunner();
// nullptr restores the real runner; returns the one installed before.
ProcessRunner* SetProcessRunner(ProcessRunner* runner);

// Records the calls and answers from a queue (exit code 0 when it is empty).
// A program started without waiting ends when finishStarted() is called.
class ScriptedProcessRunner : public ProcessRunner {
 public:
  struct Call {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path workingDirectory;
    bool detached;
  };
  std::vector<Call> calls;
  std::deque<ProcessOutcome> outcomes;

  ProcessOutcome runAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingDirectory) override;
  bool startWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& workingDirectory, ProcessFinished finished) override;
  // Ends the programs started without waiting, each with its outcome.
  void finishStarted();

 private:
  std::vector<std::pair<ProcessOutcome, ProcessFinished>> running_;
};

class ScopedScriptedProcessRunner {
 public:
  ScopedScriptedProcessRunner() : previous_(SetProcessRunner(&runner_)) {}
  ~ScopedScriptedProcessRunner() { SetProcessRunner(previous_); }
  ScriptedProcessRunner* operator->() { return &runner_; }

 private:
  ScriptedProcessRunner runner_;
  ProcessRunner* previous_;
};
