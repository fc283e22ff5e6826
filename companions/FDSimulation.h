#pragma once
// The finite-difference wave simulator's task: "FDEM.DAT" in the working
// folder names the parameter file, the raster files and the six result files.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct FDTask {
  double XStart = 0, XEnd = 0, ZStart = 0, ZEnd = 0, YStart = 0, YEnd = 0, DeltaX = 0;
  int64_t NX = 0, NZ = 0, NY = 0;
  double SourceX = 0, SourceZ = 0, CutY = 0, ReceiverXStart = 0, ReceiverZStart = 0, ReceiverXEnd = 0,
         ReceiverZEnd = 0;
  double TMax = 0, DeltaT = 0, NominalPeriod = 0;
  int64_t XZScaling = 0, TimeScaling = 0, SourceType = 0, SignalType = 0, BoundaryCondition = 0, FreeSurface = 0,
          WaveType = 0, ModelDimension = 1, OutputType = 2;
  std::array<int64_t, 6> Excitation{}, Registration{};
  double DeltaZ = 0, DeltaY = 0, MinFrequency = 0, MaxFrequency = 0;
  std::vector<double> Wavelet;  // "digitized signal" samples at DeltaT
};

// The source signal at time t (the task's time unit) with every frequency
// multiplied by `frequencyFactor`; refuses unknown signal codes.
double SourceSignal(const FDTask& task, double t, double frequencyFactor);

// The whole run in `folder`: 0 when every result file was written.
int RunFDSimulation(const std::filesystem::path& folder);
