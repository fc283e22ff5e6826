#pragma once
// What the layer-show tasks need of the 2D data analysis window: its
// layer-show panel's choices, its comment-marker grid, the core display and
// a redraw. The 2D window installs its implementation; the default stands
// for a window without a profile (no markers, nothing to redraw).
#include <string>
#include <vector>

class QImage;

enum class TLayerShowTask { None, Create, Report, Velocity };

struct TLayerShowDrawChoices {
  bool ShowPicks = true;  // time lines over the profile
  bool UseColors = false, Fill = false, FillWithVelocities = false;
  bool DistAxis = true, Grid = false;
  int LegendPosition = 0;   // above image, upper left, lower left
  std::string LegendName;   // legend prefix; empty: no legend text
  std::string VelocityText; // velocity of the depth axis; empty or "-" keeps MediumVelocity
  bool FileInfo = false;
};

struct TCommentGridRow {
  float Position = 0;
  std::string Text;
};

class LayerShowHost {
 public:
  virtual ~LayerShowHost() = default;
  // Exactly one of the panel's mode buttons is down, or none.
  virtual TLayerShowTask Task() const { return TLayerShowTask::None; }
  virtual TLayerShowDrawChoices DrawChoices() const { return {}; }
  // The layer-show button is down: the layer show is displayed (and printed).
  virtual bool LayerShowShown() const { return false; }
  // The comment grid from its second row.
  virtual std::vector<TCommentGridRow> CommentGrid() const { return {}; }
  // Empties the grid and loads the comment markers of the current profile.
  virtual void ReloadCommentMarkers() {}
  virtual void HideCommentGrid() {}
  virtual bool CoresShown() const { return false; }
  // The profile of line slot Slot becomes the current one (its header in Profile).
  virtual void MakeLineCurrent(int /*Slot*/) {}
  // Zoom reset and replot with the current layer show.
  virtual void Redraw() {}
  // The time image and the layer-show image with their work copies.
  virtual QImage* Image(int /*Number*/) { return nullptr; }
  virtual QImage* WorkImage(int /*Number*/) { return nullptr; }
  virtual void ImagesChanged() {}
  // The drawn show's name in the file-information line of Slot, while those lines are shown.
  virtual void ShowFileInfo(int /*Slot*/, const std::string& /*FileName*/) {}
};

LayerShowHost& CurrentLayerShowHost();
// nullptr restores the default; returns the one installed before.
LayerShowHost* SetLayerShowHost(LayerShowHost* Host);
