#pragma once
// The three parameter records of the modelling runs: the finite-difference
// simulation and model raster, the travel-time tomography, and the grid of the
// raytracing engines. Start values are the defaults the modelling window sets.
#include <array>
#include <cstdint>
#include <string>

struct TModelParameters {
  float XStart = 0, XEnd = 0, ZStart = 0, ZEnd = 0, YStart = 0, YEnd = 0;
  float DeltaX = 0;
  int32_t NX = 0, NZ = 0, NY = 0;
  float SourceX = 0, SourceZ = 0, CutY = 0;
  float ReceiverXStart = 0, ReceiverZStart = 0;
  float Reserved60 = 0;
  float ReceiverXEnd = 0, ReceiverZEnd = 0;
  float Reserved72 = 0, Reserved76 = 0;
  float TMax = 0, DeltaT = 0, NominalPeriod = 0;
  int32_t XZScaling = 0, TimeScaling = 0;
  int32_t SourceType = 0;  // -1 marks a raster for the raytracing or tomography engines
  int32_t SignalType = 0;
  int32_t BoundaryCondition = 1;
  int32_t FreeSurface = 0;
  int32_t WaveType = 0;
  int32_t ModelDimension = 1;
  int32_t Reserved124 = 0;
  int32_t OutputType = 2;
  std::array<int32_t, 7> Excitation{0, 0, 1, 0, 0, 0, 0};    // [1..6]
  std::array<int32_t, 7> Registration{0, 0, 1, 0, 0, 0, 0};  // [1..6]
  std::array<uint32_t, 8> Reserved180{};
  float DeltaZ = 0, DeltaY = 0;
  float MinFrequency = 0, MaxFrequency = 0;
  std::array<uint32_t, 16> Reserved228{};
};

struct TTomographyParameters {
  float XMin = 0, XMax = 0, ZMin = 0, ZMax = 0, YMin = 0, YMax = 0;
  float SpaceIncrement = 0;
  int32_t NX = 0, NZ = 0, NY = 0;
  int32_t MaxIterations = 10;
  int32_t ConvergenceSearch = 5;
  int32_t WaveType = 0;
  int32_t StartCurvedRay = 1;
  int32_t AverageX = 0, AverageZ = 0;
  std::array<uint8_t, 4> Reserved64{};
  float MaxDefaultChange = 50;
  float ModelChangeA = 1;
  float ModelChangeB = 0.1f;
  float MaxTime = 1000;
  float Threshold = 0.001f;
  float DefaultDataVariance = 0.01f;
  bool StatisticalCriterion = true;
  bool CheckNoRayArea = true;
  bool Reserved94 = false;
  bool Tomography3D = false;
  bool Beam = false;
  bool WeightedBeam = false;
  bool CurvedRay = true;
  bool ForceFirstIteration = false;
  std::string StartModelName;  // at most 20 characters
  std::string FinalModelName;  // at most 20 characters
  float RayMinVelocity = 0, RayMaxVelocity = 0;
  std::array<uint8_t, 4> Reserved150{};
  int32_t ShowNthRay = 0;
  int32_t MaxBeamWidth = 10;
  float MaxVelocity = 0, MinVelocity = 0;
  std::array<uint8_t, 24> Reserved170{};
  std::array<float, 6> DataRange{};
  std::array<uint8_t, 8> Reserved218{};
  bool FixFirstLayer = false;
  bool BasedOnIterationModel = false;
  bool Reserved228 = false;
  std::array<uint8_t, 105> Reserved229{};  // five name fields
};

struct TRayRasterParameters {
  double XMin = 0, XMax = 0, ZMin = 0, ZMax = 0, YMin = 0, YMax = 0;
  double DeltaX = 0;
  int32_t NX = 0, NZ = 0, NY = 0;
  double SourceX = 0, SourceZ = 0, SourceY = 0;
  double ReceiverXStart = 0, ReceiverZStart = 0, ReceiverY = 0;
  double ReceiverXEnd = 0, ReceiverZEnd = 0;
  double ReceiverYEnd = 0;
  int32_t RayMethod = 0;  // 0 "network", 1 "FD-Vidale", 2 "wavefront-inversion"
  int32_t OutputScale = 1;
  int32_t WaveType = 0;
  int32_t DiscretizationStep = 4;
  int32_t CircularFitLimit = 40;
  int32_t Iterations = 1;
  int32_t StarSize = 10;
  bool Podvin = false;
  bool CalculateRays = true;
  bool ExactRays = true;
  bool SmoothRays = false;
  bool Interfaces = false;
  std::string ModelName;   // at most 40 characters
  std::string OutputName;  // at most 40 characters
};

struct ModelRecordState {
  TModelParameters ModelParameters;
  TTomographyParameters TomographyParameters;
  TRayRasterParameters RayRasterParameters;
  // Field width of the values of the model raster files: 12, or 8 for the
  // velocity raster of the network raytracer.
  int32_t RasterValueWidth = 12;
};

extern ModelRecordState ModelRecords;

void ResetModelRecordState();
