#pragma once
// The adaptation-object list of the velocity adaptation (Adaptation in
// state/AdaptationState.h): the ".hyp" file, its text export and import, and
// adding, removing, changing and finding objects.
#include <string>

#include "state/AdaptationState.h"

constexpr int32_t kAdaptationHeadBytes = 40;
constexpr int32_t kAdaptationObjectBytes = 56;
constexpr int32_t kAdaptationFileBytes = kAdaptationHeadBytes + kMaxAdaptationObjects * kAdaptationObjectBytes;  // 28,040
constexpr int32_t kShortAdaptationObjects = 100;
constexpr int32_t kShortAdaptationFileBytes = kAdaptationHeadBytes + kShortAdaptationObjects * kAdaptationObjectBytes;

// Columns of the text export and the intercept table.
enum class TAdaptationTextMode { Other, Intercept, VSP };

void InitAdaptationObject(TAdaptationObject& Object);
void ResetAdaptationObjects();
bool AdaptationObjectIsValid(const TAdaptationObject& Object);

void LoadAdaptationFile(const std::string& FileName, bool& Error, float& XWeight, bool Reset);
// Mode 2: text export in the columns of TextMode; any other mode: the ".hyp" file.
void SaveAdaptationObjects(bool& Error, const std::string& FileName, int32_t Mode,
                           TAdaptationTextMode TextMode = TAdaptationTextMode::Other);
void ImportAdaptationText(const std::string& FileName, bool& Error, float& XWeight, bool Reset, int32_t Width);

// The arguments the add, draw and preview operations share. No kind flag
// set means a diffraction hyperbola.
struct TAdaptationRequest {
  bool Diffraction = false, Reflection = false, Line = false, TwoPointLine = false, Core = false,
       InterceptOrVSP = false;
  bool Add = false, Delete = false, Replace = false;
  int32_t Slot = 1;
  int32_t TargetLine = 1;
  float X = 0, T = 0, StartX = 0, StartT = 0;
  float Velocity = 0, Angle = 90, Radius = 0;
  int32_t Width = 50;
};
int32_t AdaptationKindOf(const TAdaptationRequest& Request);
// The object the request adds; Intercept and Depth keep their reset values.
TAdaptationObject AdaptationObjectOfRequest(const TAdaptationRequest& Request);

// Index 0 when the list is empty; ties keep the first object.
void FindNearestAdaptationObject(int32_t& Index, int32_t Slot, float& X, float& T);
void AddAdaptationObject(const TAdaptationRequest& Request);

// The intercept-time (or VSP) evaluation: fills Intercept and Depth of the
// objects from their velocities and reference points; VelocityFactor is f of
// DimensionFactors (a velocity times f is in distance units per time unit).
void ComputeInterceptDepths(bool VSP, float VelocityFactor, float ShotPosition, float ShotOffset);
