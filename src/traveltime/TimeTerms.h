#pragma once
// Time-term analysis: t(i, j) = a(i) + b(j) + s D(i, j) for shot i and
// receiver j, solved for the refractor velocity 1/s and one delay time per
// shot or receiver position, optionally turned into refractor depths.
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

// The arrays of one analysis, shots 1..nS by receivers 1..nR; a pair is
// present when its time is above 0.
struct TTimeTermSystem {
  int32_t nS = 0, nR = 0;
  std::vector<float> T, D;
  std::vector<int32_t> R;  // 1: the pair has a reciprocal pair
  void Resize(int32_t shots, int32_t receivers);
  size_t At(int32_t i, int32_t j) const { return size_t(i - 1) * size_t(nR) + size_t(j - 1); }
};

struct TTimeTermSolution {
  float V2 = 0;  // refractor velocity, data units
  float K = 0;   // share of the intercept given to the shots
  std::vector<float> ReceiverTerms, ShotTerms;  // [1..nR], [1..nS]
};

// Receiver numbers (trace-number field) by receiver position, y before x;
// Positions := the largest number.
void NumberReceiverPositions(TPickList& Set, int32_t Count, int32_t& Positions);
void SolveTimeTerms(const TTimeTermSystem& S, TTimeTermSolution& Out);
// R := 1 for the pair of every taking part pick (receiver numbers set) whose
// shot and receiver another taking part pick has exchanged, from another shot.
void MarkReciprocalPairs(const TPickList& Set, int32_t Count, float MinTime, TTimeTermSystem& S);

// The window's controls of the analysis.
struct TTimeTermControls {
  std::string MinTravelTimeText = "0";
  bool Shots = false;  // "time terms": "shots" (else "receiver")
  bool ConvertToDepths = false;
  bool AutoVelocityAnalyse = false;
  std::string FirstLayerVelocityText = "0";
  std::string MaxTimeForFirstVelText = "0";
  std::string FileName;  // FileNameEdit
};

// The extent of the result points, for the 3D point view.
struct TTimeTermExtent {
  float XMin = 0, XMax = 0, YMin = 0, YMax = 0, TermMin = 0, TermMax = 0;
};

struct TTimeTermRun {
  bool Done = false;        // false: stopped before solving
  float V2 = 0;             // display velocity unit
  std::string ResultFile;   // "" when it could not be written
  TTimeTermExtent Extent;
};

// Per-shot first-layer velocities into the pick velocities of the travel times.
void AnalyseFirstLayerVelocities(float MaxTime, float TimeFactor);

// The analysis on the window's travel times: PickList2 gets one record per
// position and the result goes to <project>/ASCII/<FileName>.TimeTerm.
TTimeTermRun RunTimeTermAnalysis(const TTimeTermControls& Controls);

// The grid the 3D point view draws the result points in: 200 points each
// way over their extent. A flat extent (all points on one y, say) is one
// point of increment 1, so that its points are drawn on it.
struct TTimeTermPointGrid {
  int32_t Points = 200;
  double StartX = 0, IncrementX = 0, StartY = 0, IncrementY = 0, StartTerm = 0, IncrementTerm = 0;
};
TTimeTermPointGrid TimeTermPointViewGrid(const TTimeTermExtent& Extent);
