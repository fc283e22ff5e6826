#pragma once
// The layer model: up to 500 layer boundaries of up to 250 points, each point
// carrying the material parameters below it. The records live on the heap and
// are reached through the program-wide pointers; the model file holds them byte
// for byte in the layout the modelling code packs them into.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

constexpr int kMaxModelLayers = 500;       // layers 1..500; slot 0 is never a layer
constexpr int kMaxLayerPoints = 250;       // points 1..250
constexpr int kMaxLegacyLayerPoints = 100;

// Wave-type codes of the model head.
constexpr int32_t kWaveElectromagnetic = 0;
constexpr int32_t kWaveRadarVelocity = 5;
constexpr int32_t kWaveSeismic = 10;
constexpr int32_t kWaveAcoustic = 11;
constexpr int32_t kWaveSH = 12;
constexpr int32_t kWaveGeoelectric = 50;

struct TLayerPoint {
  float X = 0, Y = 0, Z = 0;
  std::array<float, 4> Parameter{};  // [1..3]
  std::array<float, 4> Gradient{};   // [1..3]
  float Extra = 0;
};

struct TLayerSlot {
  int16_t LayerNumber = 0;
  int16_t BoundaryOption = 0;
  int16_t RandomLayer = 0;
  int16_t RandomType = 0;
  int16_t RandomSpatial = 0;
  int16_t RandomParameterType = 0;
  int16_t TransitionZone = 0;
  std::array<int16_t, 3> Reserved14{};
  float BoundaryLowerLimit = 0, BoundaryUpperLimit = 0;
  float RandomCorrelationX = 0, RandomCorrelationZ = 0;
  float RandomMean = 0;
  float RandomVariance = 0, RandomVariance2 = 0, RandomVariance3 = 0;
  float RandomDensity = 0;
  float RandomCorrelationY = 0;
  float TransitionZoneSize = 0;
  std::array<uint8_t, 32> Reserved64{};
  uint8_t RandomStart = 0;  // Boolean byte as stored
  std::array<uint8_t, 3> Reserved97{};
  int16_t PointCount = 0;
  std::array<TLayerPoint, kMaxLayerPoints + 1> Points{};  // [1..250]
};

struct TLayerModel {
  float XMin = 0, XMax = 0;
  std::array<uint8_t, 8> Reserved8{};  // carried unchanged
  float ZMin = 0, ZMax = 0;
  int32_t WaveType = 0;
  uint8_t Topography = 0;    // Boolean byte as stored
  uint8_t AltitudeAxis = 0;  // Boolean byte as stored
  std::array<uint8_t, 4> Reserved33{};  // carried unchanged
  float YCoord = 0;
  float AltitudeReference = 0;
  std::array<TLayerSlot, kMaxModelLayers + 1> Layers{};  // [0..500]
};

using TLayerModelPointer = std::unique_ptr<TLayerModel>;

struct LayerModelState {
  TLayerModelPointer CurrentModel, UndoModel, SecondModel;
  TLayerModelPointer InterpolationModelA, InterpolationModelB;
  int32_t CurrentLayer = 0;  // 1..500 once set
  int32_t TableLayer = 0;
  TLayerPoint NewPointTemplate{};
  TLayerPoint ObjectInsideParameters{};
  TLayerPoint ObjectBelowParameters{};
  std::string ModelFileName;
};

extern LayerModelState LayerModels;

// Releases every model record and clears the rest.
void ResetLayerModelState();
