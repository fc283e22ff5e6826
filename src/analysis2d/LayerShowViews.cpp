/*
 * Draws layer-show files into the window's images in two modes, each switched by a toggle button
 * whose checked state is the mode itself. A click handler first gets its files, then sets the slot
 * count, second-line and split settings, and calls Reset1Click. The "view 1.-4." handler then
 * draws its shows itself, while the "2. line/lay" handler only stores a file name that is drawn
 * once slot 4 has been plotted. Both drawing paths end in DrawShow, which takes one slot as the
 * scale and another as the target.
 */
#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "analysis2d/LayerShowViews.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "traveltime/LayerShowDrawing.h"
#include "traveltime/LayerShowHost.h"

namespace {

constexpr int kMaxViewedShows = 4;

// The shows of the last "view 1.-4.", sorted; drawn again by each replot.
std::vector<std::string> viewedShows;

// Gives null as long as the panel or the named button does not exist, so callers test the result
// before using it.
QToolButton* ViewButton(TDataAnalysis& w, const char* name) {
  return w.LayerShowPanel ? w.LayerShowPanel->findChild<QToolButton*>(name) : nullptr;
}

std::string LineDataFolder() { return Dirs.ProjectDirectory + "/LINEDATA/"; }

// The panel's drawing choices; picks stay off the reference image here.
TLayerShowDrawChoices Choices() {
  TLayerShowDrawChoices c = CurrentLayerShowHost().DrawChoices();
  c.ShowPicks = false;
  return c;
}

// A picture of the image's size for a slot that showed no profile.
QImage& TargetPicture(TDataAnalysis& w, int Slot) {
  // The reference is to the image's own picture, so drawing into it changes what the image shows.
  // A new picture is made when there is none or when its size no longer fits, and the old content
  // is then lost. An image not yet laid out (width or height of 1 or less) keeps an existing
  // picture. With no picture and a 0 x 0 image, expandedTo yields a valid 1 x 1 picture instead of
  // a null one.
  QImage& picture = w.Image[Slot]->Picture;
  const QSize size = w.Image[Slot]->size();
  if (picture.isNull() || (picture.size() != size && size.width() > 1 && size.height() > 1))
    picture = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  return picture;
}

// SourceSlot's picture is handed over as a deep copy. That matters when both slots are 1:
// reference and target would otherwise be the same picture, and drawing would change the scale
// image while it is in use.
void DrawShow(TDataAnalysis& w, const std::string& File, int SourceSlot, int TargetSlot, QImage& Target,
              QImage* TargetWork) {
  // The reference image only gives the scale: picks are not drawn there.
  QImage reference = w.Image[SourceSlot]->Picture.copy();
  TLayerShowImages images{&reference, nullptr, &Target, TargetWork, SourceSlot, TargetSlot};
  bool error = false;
  DrawLayerShowFile(File, images, Choices(), error, LayerShow.LayerShowLayerNames);
}

}  // namespace

void AddLayerShowViewButtons(TDataAnalysis& Window, QWidget* Panel, QBoxLayout* Row) {
  TDataAnalysis* w = &Window;
  QToolButton* second = data_analysis::AddToolButton(Panel, Row, "LoadSecLineAndLayerShow", "2. line/lay", "", true);
  QToolButton* four = data_analysis::AddToolButton(
      Panel, Row, "Load1To4LayerShows", "view 1.-4.",
      "allows to view up to 4 different layershows within different windows", true);
  // At most one of the two is down; both may be up. The one pressed releases
  // the other once its files are chosen.
  QObject::connect(four, &QToolButton::clicked, Panel, [w] { Load1To4LayerShowsClick(*w, true); });
  // The signal clicked, unlike toggled, is not emitted by setChecked, so releasing a button from
  // code does not run its handler.
  QObject::connect(second, &QToolButton::clicked, Panel, [w] { LoadSecLineAndLayerShowClick(*w); });
}

void ReleaseLayerShowViewButtons(TDataAnalysis& Window) {
  for (const char* name : {"Load1To4LayerShows", "LoadSecLineAndLayerShow"})
    if (QToolButton* b = ViewButton(Window, name)) b->setChecked(false);
}

void Load1To4LayerShowsClick(TDataAnalysis& w, bool Clicked) {
  QToolButton* button = ViewButton(w, "Load1To4LayerShows");
  // A released button means the mode has ended: the window is replotted without drawing any show.
  // The list of viewed shows is kept.
  if (!button || !button->isChecked()) {
    w.Reset1Click(TAnalysisSender::None);
    return;
  }
  if (Clicked) {
    FileDialogRequest r;
    r.InitialFolder = LineDataFolder();
    r.Filter = "layer show (*.LAY)|*.LAY";
    const FileDialogResult chosen = ChooseFilesToOpen(r);
    // Cancelled, the window goes on showing what it showed.
    if (!chosen.Accepted || chosen.Files.empty()) {
      button->setChecked(false);
      return;
    }
    // The other mode is released only here, after the files were accepted, so a cancelled dialog
    // leaves it down.
    if (QToolButton* second = ViewButton(w, "LoadSecLineAndLayerShow")) second->setChecked(false);
    viewedShows = chosen.Files;
    std::sort(viewedShows.begin(), viewedShows.end());
    // Sorting comes before the cut, so the order of the names and not of the choice decides what
    // is kept: E, A, C, B, D becomes A, B, C, D. The comparison is byte-wise over the whole name,
    // which puts capitals before small letters.
    if (viewedShows.size() > size_t(kMaxViewedShows)) viewedShows.resize(kMaxViewedShows);
  }
  const int count = int(viewedShows.size());
  if (count > 0) {
    // Count, second-line and split settings are made before Reset1Click so that the replot runs
    // with them. Three shows give a count of 3 and a vertical split if no split was on; a single
    // show turns the second line off and leaves the split alone.
    if (count < 2) {
      Slots.ShownLineCount = 1;
      Plot.PlotShowSecondLine = false;
    } else {
      Slots.ShownLineCount = count;
      Plot.PlotShowSecondLine = true;
    }
    if (!Plot.SplitVertical && !Plot.SplitHorizontal && count > 1) {
      Plot.SplitVertical = true;
      Plot.PlotShowSecondLine = true;
    }
    w.Reset1Click(TAnalysisSender::None);
    // Set again so that the button is down after the reset, whatever the reset did to it.
    button->setChecked(true);
    for (int n = 1; n <= count; ++n) {
      const std::string& file = viewedShows[size_t(n - 1)];
      // Each show starts from slot 1's header as the current profile, not from what the preceding
      // drawing left there.
      MakeLineCurrent(1);
      if (n == 1) {
        DrawShow(w, file, 1, 2, TargetPicture(w, 2), &w.ImageWork[2]);
        // Image 1 shows the first show too, at image 2's depth scale.
        const PlotSlotView view1 = Slots.View[1], view2 = Slots.View[2];
        const double yMin1 = Slots.PlotYMin[1], yMax1 = Slots.PlotYMax[1];
        const double yMin2 = Slots.PlotYMin[2], yMax2 = Slots.PlotYMax[2];
        DrawShow(w, file, 1, 1, TargetPicture(w, 1), &w.ImageWork[1]);
        // Puts back the views and Y limits of slots 1 and 2 as the drawing into image 2 left them.
        // The later passes copy slot 2's values, so a change made while drawing into image 1 would
        // otherwise spread to images 3 and 4.
        Slots.View[1] = view1;
        Slots.View[2] = view2;
        Slots.PlotYMin[1] = yMin1;
        Slots.PlotYMax[1] = yMax1;
        Slots.PlotYMin[2] = yMin2;
        Slots.PlotYMax[2] = yMax2;
        w.Image[1]->update();
      } else {
        // Slots 3 and 4 take over slot 2's view and axis limits before they are drawn, which gives
        // the shows a common geometry to start from. For n = 2 the copies change nothing.
        Slots.View[size_t(n)] = Slots.View[2];
        Slots.PlotXMin[size_t(n)] = Slots.PlotXMin[2];
        Slots.PlotXMax[size_t(n)] = Slots.PlotXMax[2];
        Slots.PlotYMin[size_t(n)] = Slots.PlotYMin[2];
        Slots.PlotYMax[size_t(n)] = Slots.PlotYMax[2];
        DrawShow(w, file, 1, n, TargetPicture(w, n), &w.ImageWork[size_t(n)]);
      }
      w.Image[n]->show();
      w.Image[n]->update();
    }
    if (w.ImageInfo1->isChecked()) {
      for (int n = 1; n <= count; ++n) {
        w.SetFileInfoText(n, viewedShows[size_t(n - 1)]);
        w.ImageInfo[n]->show();
      }
    }
  }
  // The number of shows stands in ShownLineCount only during the reset and the drawing. It ends at
  // 2 whether one show or four were drawn, and a replot sets it anew from the list.
  Slots.ShownLineCount = 2;
}

bool ReplotLayerShowViews(TDataAnalysis& w) {
  QToolButton* button = ViewButton(w, "Load1To4LayerShows");
  // All three conditions must hold, and false tells the caller that nothing was drawn here.
  if (!w.SpeedLayerShow->isChecked() || !button || !button->isChecked()) return false;
  Load1To4LayerShowsClick(w, false);
  return true;
}

void LoadSecLineAndLayerShowClick(TDataAnalysis& w) {
  QToolButton* button = ViewButton(w, "LoadSecLineAndLayerShow");
  if (!button) return;
  if (!button->isChecked()) {
    Slots.ShownLineCount = 2;
    Plot.PlotShowSecondLine = false;
    w.Reset1Click(TAnalysisSender::None);
    return;
  }
  // Both files are chosen before anything changes: a cancelled choice leaves
  // the slots and the window as they were.
  FileDialogRequest profile;
  profile.InitialFolder = Dirs.ProjectDirectory;
  profile.Filter = "vorlenw data(*.??t)|*.??t";
  const FileDialogResult line = ChooseFileToOpen(profile);
  FileDialogResult second;
  if (line.Accepted && !line.Files.empty()) {
    FileDialogRequest show;
    show.InitialFolder = LineDataFolder();
    show.Filter = "layer show (*.LAY)|*.LAY";
    second = ChooseFileToOpen(show);
  }
  // If the first dialog was cancelled the second is never opened, and its result, still without
  // files, leads to the same exit.
  if (!second.Accepted || second.Files.empty()) {
    button->setChecked(false);
    return;
  }
  if (QToolButton* four = ViewButton(w, "Load1To4LayerShows")) four->setChecked(false);
  // The layer show is drawn against an upright time axis.
  Plot.PlotRotated90 = false;
  if (w.Image0) w.Image0->hide();
  // Slot 3 takes the second profile, and slots 2 and 4 are left without a data file. Image 4 is
  // filled by the layer show instead, which is why the count below is 4.
  Files.DataFileNames[2].clear();
  Files.DataFileNames[4].clear();
  Files.DataFileNames[3] = line.Files.front();
  if (w.ImageInfo1->isChecked()) w.ImageInfo[3]->show();
  ReadHeaderOfLineSlot(3);
  LayerShow.SecondLayerShowFileName = second.Files.front();
  Slots.ShownLineCount = 4;
  Plot.PlotShowSecondLine = true;
  if (w.ImageInfo1->isChecked()) w.ImageInfo[4]->show();
  if (!Plot.SplitVertical && !Plot.SplitHorizontal) Plot.SplitVertical = true;
  w.Reset1Click(TAnalysisSender::None);
}

void DrawSecondLayerShowAfterPlot(TDataAnalysis& w, int Slot) {
  QToolButton* button = ViewButton(w, "LoadSecLineAndLayerShow");
  // The stored show name outlives the mode, so a name alone is not enough: the button must be down
  // as well. Slot 3, the second profile, gives the scale.
  if (Slot != 4 || !w.SpeedLayerShow->isChecked() || !button || !button->isChecked() ||
      LayerShow.SecondLayerShowFileName.empty())
    return;
  DrawShow(w, LayerShow.SecondLayerShowFileName, 3, 4, TargetPicture(w, 4), &w.ImageWork[4]);
  w.Image[4]->show();
  w.Image[4]->update();
}
