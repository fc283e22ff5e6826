/*
 * Turns a processing history into lines for the view or the text export, and into packed bytes for
 * the flow file. Both line builders share EntryLine and differ in the number of integers and the
 * heading.
 */
#include <array>
#include <ostream>

#include "analysis2d/ProcessingFlowText.h"
#include "core/ProcessingFlow.h"
#include "core/ReplacingFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text1252.h"

namespace {

std::string EntryLine(const TProcessingFlowEntry& e, int IntegerCount) {
  std::string line = e.Name();
  // An unused step still yields a line, which keeps the number of lines fixed.
  if (e.IsEmpty()) return line;
  for (int r = 0; r < 4; ++r) line += " / " + FormatGeneral(double(e.Value[size_t(r)]), 7);
  // Followed by the " / " of the first integer, this leaves the empty field between values and
  // integers.
  line += " /";
  for (int r = 0; r < IntegerCount; ++r) line += " / " + FormatGeneral(double(e.IntPar[size_t(r)]), 7);
  return line;
}

}  // namespace

std::vector<std::string> FlowViewLines(const std::string& DataFileName, const TProcessingFlow& Flow,
                                       const std::string& ManualGainFileName) {
  std::vector<std::string> lines{"file: " + DataFileName, ""};
  for (const TProcessingFlowEntry& e : Flow) {
    std::string line = EntryLine(e, 8);
    if (e.Name() == "manual gain (y)" && e.IntPar[0] == 1) line += " / " + ManualGainFileName;
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> FlowTextSection(const std::string& DataFileName, const TProcessingFlow& Flow) {
  std::vector<std::string> lines{"file: " + DataFileName};
  for (const TProcessingFlowEntry& e : Flow) lines.push_back(EntryLine(e, 4));
  return lines;
}

void WriteFlowTextLines(std::ostream& Out, const std::vector<std::string>& Lines) {
  // The conversion happens only here, so the line builders can also serve the view.
  for (const std::string& line : Lines) Out << Utf8ToCp1252(line) << "\r\n";
}

bool WriteFlowFile(const std::string& FileName, const TProcessingFlow& Flow) {
  // Zero-filled first, so bytes that PackFlow does not set are written as 0.
  std::array<uint8_t, kFlowSteps * 61> bytes{};
  PackFlow(Flow, bytes.data());
  return ReplaceFileWith(FileName, bytes.data(), bytes.size(), "error during opening output file ");
}
