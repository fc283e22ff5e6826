#pragma once
// The travel-time panel of the modelling window: the data and calculated
// travel times as curves per shot against the receiver position, the rays of
// the last run read from its ray files and drawn over the model, and the
// statistics of data minus calculated travel times. Drawing on QImage.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

struct TTraveltimeViews {
  bool DataPoints = true, CalcPoints = true, DataLines = true, CalcLines = false;
  bool CalcRays = false;
  int32_t Projection = 0;  // "x-project", "y-project", "z-project"
  int32_t HighlightShot = 0;
  bool HideOtherShots = false;
};

// Time range of the shown sets: the smallest time (or 0) to 1.05 times the largest.
void ComputeTraveltimeRange(bool withData, bool withCalc, float& plotMin, float& plotMax);

// Draws one set into `panel` (time downwards for "x-project") and, for the
// calculated set with rays wanted, the rays of ASCII/<FileNameList[k]>.NRA
// into `model`. Returns the number of ray points read.
int32_t PlotTraveltimesAndRays(QImage* model, QImage& panel, const TPickList& picks, int32_t count,
                               bool isCalculated, const TTraveltimeViews& views, float plotMin, float plotMax,
                               int32_t leftMargin, int32_t topMargin, int32_t modelTopMargin);

// The source or receiver coordinate of a pick along "x-project", "y-project"
// or "z-project" (0, 1, 2).
double ProjectedPickCoordinate(const TPickRecord& p, int32_t projection, bool receiver);

// Colour of shot n (n mod 10, entry 10 for 0).
QRgb ShotColor(int32_t shot);

struct TTraveltimeStatistics {
  int32_t Count = 0;
  float Rms = 0, Mean = 0, AbsMean = 0, MaxAbs = -1e20f, MinAbs = 1e20f;
};
// For each data pick the first matching calculated pick: all six coordinates
// within tolerance, or with allCoordinates false only the projected one of
// source and receiver; a data pick whose source and receiver coincide is
// passed over. Differences are data minus calculated.
// The statistics lines of the panel (lines 1 to 4).
std::vector<std::string> TraveltimeDifferenceLines(const TTraveltimeStatistics& s, int32_t dataCount);

// Each calculated pick takes the distance of the nearest data pick by the
// projected source and receiver (the later of equals); the calculated set is
// saved as LINEDATA/<outputName>.PCK.
void AttachDataTraveltimes(TPickList& calc, const TPickList& data, int32_t& calcCount, int32_t& dataCount,
                           int32_t projection, const std::string& outputName);

TTraveltimeStatistics ComputeTraveltimeStatistics(const TPickList& data, int32_t dataCount, const TPickList& calc,
                                                  int32_t calcCount, bool onlyHighlighted, int32_t highlightShot,
                                                  bool allCoordinates, int32_t projection, float tolerance);
