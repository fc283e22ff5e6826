#pragma once
// A project with one small profile (data and header file) made current, and
// readers of what a run left in the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/TraceRecord.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "support/ProfileFixture.h"

namespace gtest_geometry {

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes ROHDATA/<name>.DAT with its header and makes it the current
  // profile (the header variables set before the call are kept and stored).
  std::string WriteProfile(const std::string& name, int traces, vtest::HeaderFiller header = {}, int formatCode = 2,
                           int samples = 4, vtest::SampleGenerator sample = {});
  // The headers of every record of a data file, read with the current layout.
  std::vector<TTraceHeaderRecord> Headers(const std::string& dataFile) const;
  static std::string Bytes(const std::string& file);

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedFakeSystemInfo machine;
};

// Sample value used by WriteProfile when no generator is given.
float DefaultSample(int trace, int sample);

}  // namespace gtest_geometry
