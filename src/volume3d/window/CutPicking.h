#pragma once
// Picks on the cuts of a loaded cube: the shared pick list of the current
// profile holds them with their 3D position (x in the shot and receiver x,
// y likewise, the time in the travel time, the trace of the 3D file in the
// trace number). Everything here works on that list and on the cube; the
// window draws the marks and asks the questions.
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

// What the pick panel holds while a pick operation runs.
struct TCutPickOptions {
  bool UseCode = false;        // "use code"
  bool OnlyActCode = false;    // "only act code"
  bool AutoCorrect = false;    // "auto cor."
  bool Continuous = false;     // "continuous pick" chosen
  int32_t CorrectionType = 0;  // item of "CorrectPicks"
  // "only act code" counts only together with "use code".
  bool OnlyActCodeInForce() const { return UseCode && OnlyActCode; }
};

// Trace of cube column (ix, iy) in the 3D file, and back; false when the
// trace lies outside the cube.
int32_t PickTraceNumber3D(int32_t ix, int32_t iy);
bool PickCubeIndices3D(int32_t Trace, int32_t& ix, int32_t& iy);
int32_t PickSample3D(double Time);

// The cut position of a window (the current cut window for 0).
double CutPositionOfWindow3D(int32_t Window);

// The current point (ActualXCutPosition, ActualYCutPosition, ActualSliceTime)
// as the pick point: the 3D file's header is made current, MouseTraceNumber,
// the pick distance and CrossCutPosition are set, and the current trace
// header carries the coordinates the pick adder copies. Returns the distance.
double PreparePickPoint3D();

// Pixel position of a pick in the window's cut; false when it is not in the
// cut or the window has no scale.
bool PickPixel3D(const TPickRecord& Pick, int32_t Window, int32_t& X, int32_t& Y);
// Upper left pixel of the data area of the current window.
void PickPixelOrigin3D(int32_t Window, int32_t& X, int32_t& Y);

struct TNearestPick3D {
  int32_t Index = 0;   // 0: none found
  bool Removed = false;
  int32_t X = 0, Y = 0;  // where the removed pick's mark was
};
// The pick of the current cut nearest to pixel (X, Y) (of cube window
// Window in cube mode); with Remove it is deleted (with continuous picking
// only when it lies on Trace), and the current pick code takes its code.
TNearestPick3D FindNearestPick3D(int32_t X, int32_t Y, int32_t Window, int32_t Trace, bool HorizontalOnly,
                                 bool Remove, const TCutPickOptions& Options);

// Moves (X, Y) onto pick Index, snapped to the cube raster, when it lies in
// the window's cut; a snap left of or above the data area ends a
// continuous-picking drag (MouseButtonDown is cleared).
void SnapMouseToPick3D(int32_t& X, int32_t& Y, int32_t Index);

// Corrects picks First..Last by Type (0..5 the correction box, 10 one
// sample up, 11 one sample down). Nothing on time slices.
void CorrectPicks3D(bool CurrentCutOnly, int32_t HalfWindow, int32_t Type, int32_t Code, int32_t First, int32_t Last,
                    bool Enabled, int32_t Window, const TCutPickOptions& Options);
// The time step of Code between the two cuts before the window's cut.
void ComputeCodeDip3D(int32_t Code, bool& Found, int32_t Window);

// The current cut of Window holds picks (of the current code while "only act
// code" is in force).
bool CutHasPicks3D(int32_t Window, const TCutPickOptions& Options);
// Appends copies of the previous cut's picks moved into the window's cut;
// returns the count before the copies.
int32_t CopyPreviousCutPicks3D(int32_t Window, const TCutPickOptions& Options);
// Deletes the picks of the current cut (every pick with AnyPick), only of the
// current code while "only act code" is in force; nothing outside the
// windows and scroll modes.
void DeleteCutPicks3D(bool AnyPick, const TCutPickOptions& Options);
// "control all" (All) and "control act cut": of picks on one trace the later
// ones within a tenth of a sample (of the same code while "only act code" is
// in force, whatever their time) are removed.
void RemoveDoublePicks3D(bool All, const TCutPickOptions& Options);

// Loads pick files: the first readable file replaces the picks, the others
// are appended; the picks in memory stay when no file can be read. Format 2
// (distance, time) places the picks into the cut being drawn with Code.
// Returns whether any file was read.
bool LoadPickFiles3D(const std::vector<std::string>& Files, int32_t Format, int32_t Code);
