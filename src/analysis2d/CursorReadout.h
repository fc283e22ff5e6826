#pragma once
// The texts of the 2D window's cursor read-outs and the bands the cross-hair
// cursor restores, apart from the controls that show them.
#include <string>
#include <vector>

// Magnitude format: 8 wide with 1 decimal above 1000, 3 above 10, else 5
// (the absolute value decides), cut to 20 characters.
std::string MagnitudeText(double Value);
// The value as MagnitudeText shows it, rounded to its decimals.
double MagnitudeShownValue(double Value);
// Coordinate format: 10 wide with 2 decimals above 100000, 4 above 1000, else 6.
std::string ReadoutCoordinateText(double Value);

// The lines of the floating sample-information list.
struct TSampleInformation {
  int Trace = 0, Sample = 0;
  double Distance = 0, Time = 0;
  float Amplitude = 0;
  bool Rotated = false;
  // Crosshole face: the straight shot-receiver distance and the velocity over it.
  bool Crosshole = false;
  double ShotReceiverDistance = 0, Velocity = 0;
};
std::vector<std::string> SampleInformationLines(const TSampleInformation& Info);

// Velocity along a straight ray: distance / (time x factor), 0 when that
// product is not positive.
double StraightRayVelocity(double Distance, double Time, double VelocityFactor);

// A rectangle of pixels.
struct TPixelRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TPixelRect&) const = default;
};
// The bands the cross-hair copies back from the working copy before drawing
// at (X, Y): across the image, 2e high about Y, and down the image, 2d wide
// about X, with d and e twice the move since the last cross (at least 1).
struct TCrossHairBands {
  TPixelRect Horizontal, Vertical;
};
TCrossHairBands CrossHairBands(int X, int Y, int PreviousX, int PreviousY, int ImageWidth, int ImageHeight);
