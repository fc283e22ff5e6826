#pragma once
// What the plot options dialog asks of the windows it serves. Each data
// window implements this at start-up and registers itself under its kind;
// the dialog never reads another window's controls. Where no window of a
// kind is registered, the defaults below hold.
#include <string>

// Who opened the plot options (the sender of FormShow).
enum class PlotOptionsCaller {
  Other,             // any other caller, and the dialog itself
  DataAnalysis,      // 2D data analysis window
  Interpretation3D,  // 3D interpretation window
  CMPVelocity,       // CMP velocity analysis window
  TravelTime,        // travel-time analysis window
  Modelling,         // modelling window
  FileHeaderEditor,
  DataImport,
};

// Codes of PlotOptionsTarget.
constexpr int kTargetDataAnalysis = 1;
constexpr int kTargetInterpretation3D = 2;
constexpr int kTargetCMPVelocity = 3;
constexpr int kTargetHeaderOrImport = 5;
constexpr int kTargetTravelTime = 6;
constexpr int kTargetModelling = 7;
constexpr int kTargetOther = 10;

class PlotOptionsService {
 public:
  virtual ~PlotOptionsService() = default;

  // Screen palette rebuilt from the display colour table, given to the
  // window's raster surfaces and realised on its first image.
  virtual void RebuildPalette() {}
  // Replot at the current zoom (the 2D window's replot button, the 3D
  // window's plot command, the reset-plot buttons of the travel-time and
  // modelling windows).
  virtual void Replot() {}
  // Zoom back to the whole profile and replot (2D window).
  virtual void ResetZoom() {}
  // The vertical scroll of image 1 or 2 to its top, absolute position 0 (2D window).
  virtual void ScrollImageToTop(int /*Image*/) {}
  // Replot the loaded data (the 2D window's load command with its plot menu item).
  virtual void ReplotLoadedData() {}
  // Whether the window shows colour legends, and redraw them with a caption.
  virtual bool ShowsColorBars() const { return false; }
  virtual void RedrawColorBars(const std::string& /*Caption*/) {}
  virtual bool IsVisible() const { return true; }

  // 2D window: its velocity adaptation takes the medium velocity, shown in
  // HypEdit1 as Text.
  virtual void SetAdaptationVelocity(float /*Velocity*/, const std::string& /*Text*/) {}
  // 2D window: its own velocity edit takes the dialog's text.
  virtual void SetVelocityEditText(const std::string& /*Text*/) {}
  // 2D window: the layer-show tool is down (blocks rotation and y flip).
  virtual bool LayerShowDown() const { return false; }
  // 2D window: the three-component button is down (no energy decay).
  virtual bool ThreeComponentDown() const { return false; }

  // 3D window: the cube is displayed / a 3D data set is loaded.
  virtual bool Display3DCube() const { return false; }
  virtual bool Data3DLoaded() const { return false; }
};

// The window of a kind (nullptr removes it); returns the one registered before.
PlotOptionsService* RegisterPlotOptionsWindow(PlotOptionsCaller Kind, PlotOptionsService* Window);
// nullptr while no window of that kind exists.
PlotOptionsService* PlotOptionsWindow(PlotOptionsCaller Kind);
// The window a PlotOptionsTarget code stands for, nullptr for none.
PlotOptionsService* PlotOptionsTargetWindow(int Target);
