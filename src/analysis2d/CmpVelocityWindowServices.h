#pragma once
// The CMP velocity window as the CMP panel of the 2D window reaches it: the
// program installs the real one at start-up; until then the default says
// "CMP velocity analysis: not available yet".
class QWidget;

class CmpVelocityWindowServices {
 public:
  virtual ~CmpVelocityWindowServices() = default;
  // Keeps the plot options for the window, creates it when missing (Owner:
  // the 2D window), shows it and initialises it with the ensemble files the
  // panel has just written. False when there is no window to show.
  virtual bool ShowCmpVelocityWindow(QWidget* Owner);
  // The main window's "&CMP(1D)-velocity analysis" is usable exactly while
  // the panel's "velocity analysis" is up.
  virtual void EnableMainWindowVelocityAnalysis(bool /*Enabled*/) {}
};

CmpVelocityWindowServices& CurrentCmpVelocityWindowServices();
// nullptr restores the default; returns the one installed before.
CmpVelocityWindowServices* SetCmpVelocityWindowServices(CmpVelocityWindowServices* Services);
