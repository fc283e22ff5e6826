/*
 * Counts the time slices handed to it and writes each as a profile with header, one trace per
 * place, for tests to read back. The global profile and file names are borrowed for the header and
 * put back at the end.
 */
#pragma once
// A time slice written as the scratch profile, as the 3D data's writer does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Paths.h"
#include "processing/CubeSteps.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

class SliceWriter : public TimeSliceServices {
 public:
  int written = 0;
  bool WriteSliceProfile(const std::vector<std::vector<float>>& Cells, const TimeSliceRaster& Raster) override {
    ++written;
    WriteSliceAsProfile(Cells, Raster.Places, Raster.Lines, Dirs.ProjectDirectory + "\\DUMMYDAT.DAT");
    return true;
  }
  // Cells[p][l] as Places traces of Lines float samples, with its header.
  static void WriteSliceAsProfile(const std::vector<std::vector<float>>& Cells, int places, int lines,
                                  const std::string& name) {
    const ProfileState saved = Profile;
    const ProfileFileNames files = Files;
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = places;
    o.sampleCount = lines;
    // The callback counts traces and samples from 1, Cells from 0.
    o.sample = [&Cells](int t, int s) { return Cells[size_t(t - 1)][size_t(s - 1)]; };
    ASSERT_TRUE(vtest::WriteProfileTraces(FromStoredName(name), o));
    Profile.TimeIncrement = 1;
    Profile.TraceIncrement = 1;
    // WriteParameterFile takes its values from the globals, so increments and name come before it
    // and the saved state after.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(name);
    WriteParameterFile(false);
    Profile = saved;
    Files = files;
  }
};

