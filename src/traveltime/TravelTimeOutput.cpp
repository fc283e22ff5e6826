/*
 * Links travel times with the shot records they belong to and prints the travel-time plot.
 * FindShotRecord goes through the headers a TShotRecordSearch describes and leaves the one read
 * last in Profile; CollectShotPicks selects picks by the shot position held there. Printing opens
 * the document, reads the device resolution, computes the layout, sets the shared TravelTime.View
 * to the full range in device pixels and lets DrawTravelTimePlot draw with it. The view keeps
 * these print values, so the window's scales must be computed again before it is drawn.
 */
#include <QFontMetrics>
#include <cmath>
#include <filesystem>

#include "traveltime/TravelTimeOutput.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/UnitFactors.h"
#include "output/HeaderBoxes.h"
#include "output/PrintLayout.h"
#include "picking/PickList.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TravelTimeState.h"

namespace {

bool SameShot(double x, double y, double px, double py) {
  return std::fabs(x - px) <= 1e-10 && std::fabs(y - py) <= 1e-10;
}

// Rounds to the nearest pixel; in the default rounding mode halves go to the even number, 2.5 to
// 2.
int Px(double v) { return int(std::nearbyint(v)); }

}  // namespace

TShotRecordSearch ShotRecordSearch(bool Raw, const std::string& SeisFileFilter) {
  TShotRecordSearch s;
  s.Raw = Raw;
  s.Folder = Dirs.ProjectDirectory + (Raw ? "/rohdata" : "/procdata");
  if (Raw) {
    s.Mask = "*.par";
  } else {
    s.Mask = SeisFileFilter;
    // Turns a data mask into its header mask, for example "*.00T" into "*.00R"; other endings
    // stay.
    if (!s.Mask.empty() && (s.Mask.back() == 'T' || s.Mask.back() == 't')) s.Mask.back() = 'R';
  }
  return s;
}

std::string FindShotRecord(const TShotRecordSearch& Search, double ShotX, double ShotY) {
  // Folders and files are found whatever the case of their names on disk.
  const std::filesystem::path folder = ResolveCaseInsensitive(FromStoredName(Search.Folder));
  // With the error code a missing folder does not throw: the loop is not entered and the result is
  // empty.
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (!it->is_regular_file(ec) || !MatchesFilterPattern(file, Search.Mask)) continue;
    const std::string header = (folder / file).string();
    // Raw headers swap their three-letter extension for DAT, processed ones just the last letter
    // for T, so "a.00R" leads to "a.00T".
    std::string data = Search.Raw ? header.substr(0, header.size() - 3) + "DAT" : header.substr(0, header.size() - 1) + "T";
    data = ResolveCaseInsensitive(data).string();
    // Tested before the header is read, so a header without data does not replace the current
    // profile state.
    if (!CanOpenFile(data)) continue;
    Files.InputHeaderFileName = header;
    ReadParameterFile(1, 0, 3);
    if (SameShot(Profile.ShotPosition, Profile.ShotOffset, ShotX, ShotY)) return data;
  }
  return {};
}

void CollectShotPicks() {
  // Starts from an empty list. Profile must hold the wanted shot by now, for example from
  // FindShotRecord.
  Picks.PickCount = 0;
  Picks.PickList.Picks.clear();
  const TPickList& set = TravelTime.Sets[kTravelTimes];
  const int32_t n = PicksHeld(TravelTime.Counts[kTravelTimes], set);
  for (int32_t l = 1; l <= n; ++l) {
    const TPickRecord& p = set.Pick(l);
    if (SameShot(p.ShotX, p.ShotY, Profile.ShotPosition, Profile.ShotOffset))
      AppendPick(Picks.PickCount, Picks.PickList, p);
  }
}

bool PrintTravelTimePlot(PrintDevice& Device, const TTravelTimePlotControls& Controls, QRect* DataArea) {
  PrintSettingsState& s = PrintSettings;
  TravelTimeViewState& v = TravelTime.View;
  float unitsPerMeter = 1;
  DistanceUnitsPerMeter(unitsPerMeter);
  // A fixed scale determines the axis length in cm: 50 m at relation 500 give 50 / 500 * 100 = 10
  // cm with one unit per metre.
  if (s.PrintXScaleMode)
    s.PrintXAxisLength = (v.DistanceEnd - v.DistanceStart) / s.PrintXScaleRelation * (100 / unitsPerMeter);
  if (s.PrintYScaleMode)
    s.PrintYAxisLength = (v.TimeEnd - v.TimeStart) / s.PrintYScaleRelation * (100 / unitsPerMeter);

  // Put back when the document cannot be started or the device caps cannot be read.
  const bool previousOrientation = Device.Landscape();
  Device.SetLandscape(s.PrintLandscapeMode);
  Device.SetDocumentName(kTravelTimePrintName);
  if (!Device.BeginDoc() || !Device.Canvas()) {
    Device.SetLandscape(previousOrientation);
    ShowErrorAbort(PrinterDeviceErrorText(Device));
    return false;
  }
  bool failed = false;
  ReadPrinterCaps(Device.Caps(), failed);
  if (failed) {
    Device.AbortDoc();
    Device.SetLandscape(previousOrientation);
    ShowErrorAbort(PrinterDeviceErrorText(Device));
    return false;
  }
  QPainter& canvas = *Device.Canvas();
  // Measured on the print device, so the heights are in its pixels and not in screen pixels.
  const float textH = float(QFontMetrics(ProgramFonts.TextFont.Font, canvas.device()).height());
  const float numberD = float(QFontMetrics(ProgramFonts.NumberFont.Font, canvas.device()).height());
  const TCalcPrintLayout layout = CalcPrintLayout(textH, numberD, false, false, false, failed);
  if (failed) {
    Device.AbortDoc();
    return false;
  }
  const float ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  // A 2 cm border and 1.5 cm of labels at 100 pixels per cm with offset 50 give 350 - 50 = 300; a
  // negative result becomes 0.
  const int L = std::max(Px((s.PrintLeftBorder + layout.LeftLabelCm) * ppx) - s.PrinterOffsetX, 0);
  // With the flipped y axis the distance axis lies below the plot, so no label space is reserved
  // above it.
  const int T = std::max(Plot.PlotFlipYAxis ? Px(s.PrintUpperBorder * ppy) - s.PrinterOffsetY
                                            : Px((s.PrintUpperBorder + layout.TopLabelCm) * ppy) - s.PrinterOffsetY,
                         0);
  const int W = Px(s.PrintXAxisLength * ppx), H = Px(s.PrintYAxisLength * ppy);
  if (DataArea) *DataArea = QRect(L, T, W, H);

  v.MarginLeft = v.MarginRight = v.MarginTop = v.MarginBottom = 0;
  v.DistanceStart = v.FullDistanceStart;
  v.DistanceEnd = v.FullDistanceEnd;
  v.TimeStart = v.FullTimeStart;
  v.TimeEnd = v.FullTimeEnd;
  if (Plot.PlotShowAxis) {
    v.MarginLeft = Px(layout.LeftLabelCm * ppx);
    (Plot.PlotFlipYAxis ? v.MarginBottom : v.MarginTop) = Px(layout.TopLabelCm * ppy);
  }
  // Keeps the divisions by W and H defined; without an area the page can still get its comment,
  // frame and boxes.
  if (W > 0 && H > 0) {
    v.DistanceScale = (v.DistanceEnd - v.DistanceStart) / float(W);
    v.TimeScale = (v.TimeEnd - v.TimeStart) / float(H);
    v.PlotWidth = W;
    v.PlotHeight = H;
    // Saved so that the comment and the frame are placed in page pixels again after the shift.
    canvas.save();
    // The plot's data area starts at (L, T); its axes lie in the margins.
    canvas.translate(L - v.MarginLeft, T - v.MarginTop);
    DrawTravelTimePlot(canvas, TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], W, H, v.MarginLeft,
                       v.MarginRight, v.MarginTop, v.MarginBottom, W + v.MarginLeft + v.MarginRight,
                       H + v.MarginTop + v.MarginBottom, Controls);
    canvas.restore();
  }
  if (s.PrintWithGeneralComment) {
    canvas.setFont(ProgramFonts.TextFont.Font);
    const QFontMetrics fm(ProgramFonts.TextFont.Font, canvas.device());
    const float belowCm = ppy > 0 ? 2 * float(fm.height()) / ppy : 1;
    canvas.setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to put the top of the text two line
    // heights below the data area.
    canvas.drawText(L, T + H + Px(belowCm * ppy) + fm.ascent(), QString::fromStdString(s.GeneralComment));
  }
  if (s.PrintWithFrame) {
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(Qt::black);
    canvas.drawRect(L, T, W, H);
  }
  if (s.PrintWithHeaderBoxes) PrintCommentBoxes(canvas);
  if (!Device.EndDoc()) {
    ShowErrorAbort(PrinterDeviceErrorText(Device));
    return false;
  }
  return true;
}
