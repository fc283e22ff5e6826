#pragma once
// Random media for the random layers of a model raster: random impulses
// shaped in the wavenumber domain (fluctuations) or rectangular spots
// (discontinuous, 2D only), written as FileName (records of NZ singles, one
// per column; in 3D the columns of every y plane in turn). The caller names
// the file (unique to the running copy). False, Stop set and no file written
// on failure; the work buffer is released in every case.
#include <cstdint>
#include <string>

constexpr int32_t kRandomFluctuations = 0;
constexpr int32_t kRandomDiscontinuous = 1;
// Spatial distributions.
constexpr int32_t kRandomWhite = 0;
constexpr int32_t kRandomNormal = 1;
constexpr int32_t kRandomExponential = 2;
constexpr int32_t kRandomSelfSimilar = 3;

struct TRandomMediumLayer {
  int32_t Type = kRandomFluctuations;
  int32_t Spatial = kRandomWhite;  // spatial distribution
  int32_t Parameter = 0;           // 0 uniform in [-1, 1), 1 normal
  float CorrelationX = 0, CorrelationZ = 0, CorrelationY = 0;
  float Mean = 0, Variance = 0, Density = 0;  // density in percent
  bool RandomStart = false;                   // seed from the clock, else a fixed seed
};

bool GenerateRandomMedium2D(int32_t NX, int32_t NZ, float DeltaX, float DeltaZ, const TRandomMediumLayer& Layer,
                            const std::string& FileName, bool& Stop);
bool GenerateRandomMedium3D(int32_t NX, int32_t NZ, int32_t NY, float DeltaX, float DeltaZ, float DeltaY,
                            const TRandomMediumLayer& Layer, const std::string& FileName, bool& Stop);

// The impulse spacing: a cell holds an impulse when its random draw is a
// multiple of it. P is the correlation area (volume) in cells.
int32_t RandomImpulseSpacing(int32_t Type, float Density, double P);
