#pragma once
// The travel-time panel of the modelling window: the data and calculated
// travel times as curves per shot against the receiver position, the rays of
// the last run read from its ray files and drawn over the model, and the
// statistics of data minus calculated travel times. Drawing on QImage.
#include <QImage>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

struct TTraveltimeViews {
  bool DataPoints = true, CalcPoints = true, DataLines = true, CalcLines = false;
  bool CalcRays = false;
  int32_t Projection = 0;  // "x-project", "y-project", "z-project"
  int32_t HighlightShot = 0;  // "highlighted shot", 0 none
  bool HideOtherShots = false;
  // "color rays on dt's" ticked while its panel shows, with its "factor" (%).
  bool ColourRays = false;
  int32_t ColourFactor = 100;
  // The difference command checked: the projection one, else all coordinates.
  bool DifferencesInProjection = false;
  bool SecondCoordinateZ = false;  // "z-coord." of the second-coordinate choice
};

// Pixel geometry of one drawing: the panel's time axis and margins, the model
// image's top margin, and the plot size the axes span.
struct TTraveltimePanelGeometry {
  int TimeAxisLength = 0;
  int PanelTopMargin = 0, ModelTopMargin = 0, RightMargin = 0, LeftMargin = 0;
  int PlotHeight = 0, PlotWidth = 0;
};

// Pen width and marker end extension of curves and rays.
struct TTraveltimePen {
  int Width = 1, Extension = 1;
};
TTraveltimePen SetTraveltimePen(bool highlight, int width, bool boldSymbolFont, int32_t highlightShot);

// The reduction velocity of the panel: 0 when the plot uses none.
float PanelReductionVelocity();
// Time of a pick reduced by |horizontal source-receiver distance / v| (v 0: none).
double ReducedTraveltime(const TPickRecord& p, float reductionVelocity);

// Time range of the shown sets, from [0, 0] widened by every (reduced) time,
// the maximum then times 1.05.
void ComputeTraveltimeRange(bool withData, bool withCalc, float& plotMin, float& plotMax);

struct TTraveltimePlotResult {
  int32_t RayPoints = 0;          // ray points appended while the files were read
  bool UntickColourRays = false;  // too many points to colour the rays
};

// Draws one set into `panel` (time downwards for "x-project") with margins
// and axes, and for the calculated set with rays wanted the rays over
// `model`: from the stored points while ColourRaysByDifferences is set, else
// from ASCII/<FileNameList[k]>.NRA, storing the points. The time scale is
// taken from ModellingWindow's range and left in TimeUnitsPerPixel.
TTraveltimePlotResult PlotTraveltimesAndRays(QImage* model, QImage& panel, const TPickList& picks, int32_t count,
                                             bool isCalculated, const TTraveltimeViews& views,
                                             const TTraveltimePanelGeometry& geometry);

// The stored ray points drawn over `model`, coloured by the travel-time
// differences when views.ColourRays; the counts go to RayRuns. With warn a ray
// without a matching pair brings the ray discretization warning.
void DrawStoredRays(QImage& model, const TTraveltimeViews& views, const TTraveltimePanelGeometry& geometry,
                    bool onlyHighlighted, bool warn);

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
TTraveltimeStatistics ComputeTraveltimeStatistics(const TPickList& data, int32_t dataCount, const TPickList& calc,
                                                  int32_t calcCount, bool onlyHighlighted, int32_t highlightShot,
                                                  bool allCoordinates, int32_t projection, float tolerance);
// The statistics lines of the panel: lines 1 to 4, and with colourLines the
// ray counts of the last colouring (5 to 7).
std::vector<std::string> TraveltimeDifferenceLines(const TTraveltimeStatistics& s, int32_t dataCount,
                                                   bool colourLines = false, int32_t factor = 100);

// The pair of a ray running from the receiver (start) to the source (end):
// the first data pick with its source at the end and its receiver at the
// start, and the first calculated pick that does the same; a data pick
// without such a calculated pick gives way to the next. The vertical
// coordinate v of the picks is z or y. False when no pair was found.
bool FindRayTraveltimeDifference(const TPickList& data, int32_t dataCount, const TPickList& calc, int32_t calcCount,
                                 float& absDifference, float& difference, float rayStartX, float rayStartV,
                                 float rayEndX, float rayEndV, float tolerance, bool secondCoordinateZ);

// Each calculated pick takes the distance of the nearest data pick by the
// projected source and receiver (the later of equals); the calculated set is
// saved as LINEDATA/<outputName>.PCK.
void AttachDataTraveltimes(TPickList& calc, const TPickList& data, int32_t& calcCount, int32_t& dataCount,
                           int32_t projection, const std::string& outputName);

// --- Cursor readout and the velocity line ---

// A readout number: 1 decimal above 1000, 3 above 10, else 5.
std::string ModelReadoutNumber(float v);

struct TCursorReadoutOptions {
  bool ShowVelocities = false;        // "&interpolated physical parameters"
  bool ShowAdditionalRaster = false;  // "show additional rasterfile"
  int ModelImageHeight = 0;
  int32_t Projection = 0;  // "traveltimes": 0 x-project, 1 y-project, 2 z-project
};
// The readout items ("x:", "z:"/"t:", "l:", "v:") for pixel (X, Y) of the
// model image (mode 1) or the travel-time panel (mode 2); items not concerned
// keep their text. x and the second value (depth or time) are returned; in
// the panel x is the position along the projection, taken from the axis that
// carries it (across with "x-project", down otherwise), and the time from the
// other axis.
void ShowCursorCoordinates(int mode, int pixelX, int pixelY, const TCursorReadoutOptions& options,
                           std::array<std::string, 4>& items, float& x, float& second);

// Velocity of the panel's line from (x0, t0) to (x, t), the mouse time first
// corrected for the reduction velocity; also left in the adaptation velocity.
float VelocityLineVelocity(float x0, float t0, float x, float t);
