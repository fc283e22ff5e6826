#pragma once
// The adaptation objects (fitted hyperbolas, lines, segments, core layers)
// and the parameters of the 2D window's velocity adaptation. The list is at
// the same time the image of the ".hyp" adaptation file.
#include <array>
#include <cstdint>

constexpr int32_t kMaxAdaptationObjects = 500;

struct TAdaptationObject {
  int32_t Kind = 0;  // 0 diffraction, 1 reflection, 2 line, 3 two-point line, 4 core layer, 5 intercept/VSP
  int32_t Slot = 1;
  int32_t Width = 50;
  float Velocity = 0, Distance = 0, Time = 0, Intercept = 0, Depth = 0, Radius = 0, Angle = 90;
};

// Objects are indexed 1..kMaxAdaptationObjects; element 0 is unused.
struct TAdaptationFile {
  float XWeight = 1.0f;
  float ResetMark = 1.0f;
  std::array<TAdaptationObject, kMaxAdaptationObjects + 1> Objects{};
};

struct AdaptationState {
  TAdaptationFile AdaptationObjects;
  int32_t AdaptationObjectCount = 0;
  // Parameters of the adaptation panel.
  float AdaptationVelocity = 0, AdaptationRadius = 0, AdaptationAngle = 90.0f;
  int32_t AdaptationWidth = 50;
  float AdaptationChangePercent = 10.0f, AdaptationXWeight = 1.0f;
  int32_t AdaptationTrackBarPosition = 0;
  float AdaptationCursorDistance = 0, AdaptationCursorTime = 0;
  float DragStartDistance = 0, DragStartTime = 0;
  // The panel's "use S/R-dist." box: diffraction curves for separated source and receiver.
  bool UseSRDistance = false;
};

extern AdaptationState Adaptation;

void ResetAdaptationState();
