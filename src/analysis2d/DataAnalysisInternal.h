#pragma once
// What the files of the 2D data analysis window share among themselves and no
// other code needs. In a namespace so that these short names cannot meet
// another file's helpers in the one library.
#include <string>

#include "display/PlotGeometry.h"
#include "state/DisplaySettings.h"

class QAction;
class QLayout;
class QCheckBox;
class QMenu;
class QTableWidget;
class QToolButton;
class QLabel;
class QWidget;
class TDataAnalysis;

namespace data_analysis {

// The tool bar's height on one row; its controls wrap onto more rows when the
// window is narrower than they are wide (TDataAnalysis::Panel1Height).
inline constexpr int kPanel1Height = 45;

// A named menu item, and a named button or check box at the end of a row.
QAction* AddMenuItem(QMenu* Menu, const char* Name, const char* Caption, bool Checkable = false);
QToolButton* AddToolButton(QWidget* Parent, QLayout* Row, const char* Name, const char* Caption,
                           const char* Hint = "", bool Checkable = false);
QCheckBox* AddCheckBox(QWidget* Parent, QLayout* Row, const char* Name, const char* Caption);
// A label with its control, kept together on one row when the row wraps.
QWidget* Labelled(QWidget* Parent, QLabel* Label, QWidget* Control);
// Each column of the grid at least as wide as its title.
void WidenColumnsToTitles(QTableWidget& Grid);

// The layer-show colour box shows the colour, thick and dashed pen of the
// layer code chosen in it.
void ShowLayerShowColorEntry(TDataAnalysis& Window);


inline bool IsPointMode() { return Plot.PlotMode == "Pointmode"; }
// Room for the axes from the text and number fonts.
TAxisLabelSpace AxisLabelSpaceOfFonts();

// A secondary line is drawn unzoomed in the directions "zoom sec.files"
// excludes; the primary zoom comes back when this goes.
class SecondaryZoomScope {
 public:
  explicit SecondaryZoomScope(int Slot);
  ~SecondaryZoomScope();
  SecondaryZoomScope(const SecondaryZoomScope&) = delete;
  SecondaryZoomScope& operator=(const SecondaryZoomScope&) = delete;

 private:
  float xScale_, yScale_, perTrace_, perSample_;
  bool restore_;
};
inline bool AnySplit() { return Plot.SplitVertical || Plot.SplitHorizontal; }

}  // namespace data_analysis
