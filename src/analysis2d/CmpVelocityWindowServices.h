#pragma once
// The CMP velocity window as the CMP panel of the 2D window reaches it,
// installed by the program's composition.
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
// Returns the one installed before (nullptr: none). Without one the main
// window's menu item is left alone, and showing the window throws.
CmpVelocityWindowServices* SetCmpVelocityWindowServices(CmpVelocityWindowServices* Services);
