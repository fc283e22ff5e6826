#pragma once
// What the zoom window and the image window need of the windows that own
// them, and the settings logic behind their few controls.
#include <string>
#include "state/SecondaryWindowState.h"

// The 2D data analysis window (or the 3D interpretation window) as seen by
// the zoom window, its magnifying glass. Installed by those windows.
class ZoomWindowHost {
 public:
  virtual ~ZoomWindowHost() = default;
  // Top of the window's profile image on the screen, and its height.
  virtual int ImageTop() const = 0;
  virtual int ImageHeight() const = 0;
  // Top of the window on the screen.
  virtual int WindowTop() const = 0;
  // Lets the magnifying-glass button up.
  virtual void ReleaseGlassButton() = 0;
};

// The 2D data analysis window as seen by the image window; installed at
// start-up. Without it a run has no line to take back after a plot, and the
// scale buttons have no window to serve (they throw).
class ImageWindowHost {
 public:
  virtual ~ImageWindowHost() = default;
  // Changes the displayed amplitude scale by a relative step (-0.2, +0.2).
  virtual void ChangeDisplayAmplitudeScale(float RelativeStep);
  // Makes the profile of a line slot the current profile again.
  virtual void MakeLineCurrent(int /*Slot*/) {}
};
ImageWindowHost& CurrentImageWindowHost();
// nullptr: none; returns the host installed before.
ImageWindowHost* SetImageWindowHost(ImageWindowHost* Host);

// Zoom factor of a magnification choice: 1 for no choice (empty) or "full",
// otherwise 1/N for "* N". A text without a positive number leaves Factor.
void ZoomFactorOfChoice(const std::string& Choice, float& Factor);

// The amplitude scale the image window shows: WiggleScale, WiggleScaleNorm,
// PlotScale or PlotScaleNormalized by plot mode and trace normalisation.
std::string AmplitudeScaleText();
// Changes the displayed amplitude by a relative step: the point-mode scale
// times 1 + x; in wiggle mode the wiggle scale, or with trace normalisation
// the integer WiggleScaleNorm (kept at least 1).
void ChangeDisplayAmplitudeScale(float RelativeStep);
// Reads a typed scale into the same setting; an empty or half-typed text
// ("-", ".", ",") leaves it. Throws ConversionError for anything else.
void ApplyAmplitudeScaleText(const std::string& Text);

// "<file> / traces: <n> / samples: <m>" of the current profile.
std::string ImageFileInformation(const std::string& DataFileName);
