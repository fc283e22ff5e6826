#pragma once
// The f-k filters: a zone of the spectrum left by "fk spectrum" kept or
// removed ("fk filter"), or the same zone applied to a long profile part by
// part ("fk filter-lineparts", "fk filter-sequence"); and the way the edit
// executor reaches these and the other f-k steps of the 2D dialog.
#include <cstdint>
#include <string>

#include "processing/WholeFileFrame.h"

// What the f-k filter needs of the windows: the 2D window reset and
// replotted, and the filtered spectrum (the current profile) shown in the
// image window. Installed by the 2D window; the default shows nothing.
class FKFilterDisplay {
 public:
  virtual ~FKFilterDisplay() = default;
  virtual void ResetDataAnalysis() {}
  virtual void ShowFilteredSection() {}
};
FKFilterDisplay& CurrentFKFilterDisplay();
// nullptr restores the default; returns the one installed before.
FKFilterDisplay* SetFKFilterDisplay(FKFilterDisplay* Display);

// Zone inputs (CurStepParam5).
constexpr int32_t kFKZoneManual = 0;
constexpr int32_t kFKZoneVelocityRange = 1;
constexpr int32_t kFKZoneNegativeK = 2;
constexpr int32_t kFKZonePositiveK = 3;
constexpr int32_t kFKZoneSingleVelocity = 4;
constexpr int32_t kFKZoneRandomNoise = 5;

// The zone polygon of the edit-value table (trace of the spectrum, frequency)
// as a weight grid over Transform.TransformArray (nx column pairs, nt rows):
// the displayed half by the grid, the other half by the coefficient each is
// the conjugate of, so the filtered window stays real. Convert: the vertices
// go to the grid (sample of frequency f: (f - StartTime) / FrequencyStep
// rounded, + 1) and the polygon is closed. Range 0 passes the zone, 1 rejects it.
void ApplyFKZoneMask(int32_t nt, int32_t nx, bool Convert, int32_t TaperK, int32_t TaperF, int32_t TaperType,
                     int32_t FilterRange, float FrequencyStep, float StartTime);

// Every coefficient's magnitude raised to Power (at most 1e-20 becomes 0),
// its phase kept.
void SuppressRandomNoiseFK(int32_t nt, int32_t nx, float Power);

// "fk filter": the spectrum's nx, nt, start time and frequency step and the
// window of the spectrum run (first/last trace, first/last sample) as the
// executor hands them over.
void FKFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P, int32_t FirstTrace,
              int32_t LastTrace, int32_t FirstSample, int32_t LastSample, int32_t nx, int32_t nt,
              float SpectrumStartTime, float FrequencyStep);

// Zones built from the first part's geometry (kN, fN, dk, nx).
void BuildKxHalfZone(int32_t Side, float kN, float fN, float dk, int32_t nx);
void BuildSingleVelocityZone(float Velocity, float kN, float fN, float dk, int32_t nx);

void FKFilterLineParts(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
// "fk filter-lineparts" keeping the wavenumbers of Side (3 positive, 2
// negative) over parts of TracesPerPart traces, run as a one-step flow on
// the current input into DataName / HeaderName; the output names and
// FilterStepError are cleared before, the names put back after. False when
// the run failed or was cancelled.
bool RunLinePartsFKFlow(int32_t Side, int32_t TracesPerPart, const std::string& DataName,
                        const std::string& HeaderName);

// The f-k steps of the 2D dialog the edit executor hands over here.
bool IsFKEditStep(const std::string& StepName);
// Runs one of them on the current profile into OutputDataFileName; the
// executor has saved the header variables and restores them afterwards.
// MakeNames: the output is named from the processing label.
void RunFKEditStep(bool& CancelFlag, const std::string& StepName, bool MakeNames);
