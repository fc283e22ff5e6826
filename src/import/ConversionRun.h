#pragma once
// One run of ConvertImportFiles: the driver's loops (ConversionDriver.cpp)
// and its output lines (ConversionOutputs.cpp).
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/HeaderRecord.h"
#include "core/RunOutputs.h"
#include "core/ScratchFile.h"
#include "display/ColorIndex.h"
#include "import/ImportComponents.h"
#include "import/ImportConversion.h"
#include "import/ImportFormats.h"
#include "import/ImportReport.h"

// How a step of the run ended.
enum class TRunEnd {
  Go,        // carry on
  FileLoop,  // leave the file loop; the run ends normally
  Closing    // the run stops; only the closing steps follow
};

class TConversionRun {
 public:
  TConversionRun(bool WriteOutput, int32_t MaxTraces, bool& ErrorFlag, int32_t FormatCode);
  void Run();

 private:
  // --- the driver ---
  bool Prepare();
  void FindLargestSampleCount();
  TRunEnd FileLoop();
  TRunEnd ConvertFile(int32_t i);
  void SetUpFile(int32_t i);
  TRunEnd TraceLoop(int32_t i);
  TRunEnd TraceLimitReached();
  void TellIncompleteTrace(int64_t TraceStart);
  TRunEnd TraceWithoutInput(int32_t i);
  TRunEnd CompareSampleCount(int32_t i);
  void EndOfConversion(TRunEnd how);
  void CloseImportInputFiles();
  void ReadBaseline();
  bool PlaceOnBaseline(int32_t i);

  // --- the output lines ---
  TRunEnd OpenOutputs(int32_t i);
  TRunEnd OpenSingleOutput();
  bool SelectComponents();
  void NameChannelOutputs(int32_t i);
  TRunEnd CreateChannelOutputs(bool AtSplit);
  bool ConfirmOverwrite(bool Plural);
  // Name, or the name it gives way to when this run wrote it before (told
  // in the report); empty, after an error box, when no name is free.
  std::string TakeOutputName(const std::string& Name);
  bool CreateOutput(int32_t Channel, const std::string& Name);
  bool CommitOutputs();
  void GuardLineNames(FileRollback& Rollback) const;
  void DiscardOutputs();
  TRunEnd WriteTrace(int32_t i);
  TRunEnd SplitLine(int32_t i);
  void ShowAmplitudesInColors();
  TRunEnd EndOutputLine(int32_t i, bool AtSplit);
  TRunEnd EndChannelLines(int32_t i, bool AtSplit);
  TRunEnd UndoLine();
  void TakeBackRun();
  void ShowOutputLine(int32_t i, int32_t Slot);
  void FinishLineAfterError(int32_t i);
  void AbandonLine();
  void ReportNoTraces();
  TRunEnd RefuseTracesWithoutSamples();
  static std::string BadAxisValues();
  // What + " in import file " + its name + " - no profile written": shown,
  // reported, and the run ends without a profile.
  TRunEnd RefuseLine(const std::string& What);
  static std::string NotWrittenText(const std::string& What);
  std::string NoTracesText() const;
  int32_t LineTraceCount() const;
  bool MultiChannelLine() const;

  bool writeOutput_;
  bool& error_;
  const TImportFormatRow* row_;
  std::unique_ptr<ImportFormatReader> reader_;
  TImportConversion c_;
  ImportReportFile report_;
  std::string reportLine_;
  bool reportShown_ = false;

  // Values at entry: restored at the end, and the base of each file's geometry.
  int32_t savedLineNumber_ = 0;
  float savedLineDistance_ = 0, savedLineTraceIncrement_ = 0;
  int32_t lineIncrementSign_ = 1;
  int32_t previousChannels_ = 1;
  double directionStart_ = 0, directionEnd_ = 0, constantStart_ = 0, constantEnd_ = 0;
  double lineStart_ = 0, lineEnd_ = 0;
  std::array<double, kMaxImportChannels> channelLineStart_{}, channelLineEnd_{};
  int32_t enteredSamples_ = 0;
  bool lastFile_ = false;
  // A Cancel left traces of the current file unread.
  bool cancelledInFile_ = false;
  // The line being ended is not whole: a Cancel left traces of its file, or
  // files that would have joined it, unread.
  bool lineCutShort_ = false;
  std::ifstream geometryList_;
  // Where each input file's line crosses the baseline of a Mala grid survey.
  bool baseline_ = false;
  float baselinePosition_ = 0;
  std::vector<bool> baselineFlipped_;
  std::vector<float> baselineDistances_;

  // The output line in work: one file, or one per channel, each written
  // beside its name and put in place when the line is finished.
  std::array<ScratchRecordFile, kMaxImportChannels> outputs_;
  // The first header of each channel, taken back when its line is finished.
  std::array<TFileHeaderRecord, kMaxImportChannels> channelHeaders_{};
  std::array<std::string, kMaxImportChannels> channelNames_;
  // Every output name of the run: a line never takes the name of another.
  RunOutputNames outputNames_;
  // The line under NewDataFileName was put in place: a profile to show.
  bool linePublished_ = false;
  // What the line's names held before it was put in place, until it is whole.
  FileRollback lineRollback_;
  // What every name the run put in place held before the run, until it ends:
  // a refused join takes back the lines a split published before it.
  FileRollback runRollback_;
  std::array<int32_t, kMaxImportChannels> recordSizes_{};
  std::array<int32_t, kMaxImportChannels> channelWritten_{};
  int32_t outputChannels_ = 1;
  // Samples and time range of the single line's records.
  uint16_t lineSamples_ = 0;
  // Samples per trace of the files converted so far, which a file joining
  // their line must have.
  int32_t joinedSamples_ = 0;
  float lineTimeRange_ = 0;
  bool lineOpen_ = false;
  // The samples written into the line in work.
  TAmplitudeRange amplitudes_;
  // Traces in a row that consumed no input.
  int32_t idleTraces_ = 0;
  TComponentSelection components_;
};
