// Plotting in the 2D data analysis window: drawing a line slot into its
// picture, the replots, the amplitude scale, the palettes and plot mode.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis2d/AnalysisStepDialogs.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisCmpTools.h"
#include "analysis2d/CursorSampleReader.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/LayerShowViews.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/ProfileConsistency.h"
#include "core/ColorScale.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ScreenGeometry.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/WholeProfile.h"
#include "display/DisplayTrace.h"
#include "display/Axes.h"
#include "display/DIBPaintBox.h"
#include "display/Palettes.h"
#include "display/TempBitmapFiles.h"
#include "display/PlotOptionsDialog.h"
#include "display/ProfileImageFrame.h"
#include "display/ProfilePlot.h"
#include "display/ProgramFontChoice.h"
#include "display/SecondaryWindows.h"
#include "display/TraceDrawing.h"
#include "processing/Isolines.h"
#include "processing/TraceAccess.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/CmpPanelState.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

using data_analysis::AnySplit;

namespace data_analysis {

// Gives the room the axis labels need in the program fonts. The bottom room grows by half when
// CmpPanel.SecondAxisRoom is set, so 30 becomes 45. DrawSlot and ComputeLineOneGeometry both take
// their label space from here, so a geometry computed without drawing starts from the same margins
// as a drawn one.
TAxisLabelSpace AxisLabelSpaceOfFonts() {
  int32_t left = 0, bottom = 0;
  AxisLabelSpaceOfProgramFonts(left, bottom);
  if (CmpPanel.SecondAxisRoom) bottom = RoundToInt(bottom * 1.5);
  return TAxisLabelSpace{left, bottom};
}

// Lets a secondary slot be plotted without the primary's zoom. The initializers save the four zoom
// values before the body changes them, and the destructor puts them back. SecondaryZoomBox chooses
// the axes set to 1: 1 means both, 2 means Y only, 3 means X only and 0 leaves everything alone.
SecondaryZoomScope::SecondaryZoomScope(int Slot)
    : xScale_(Plot.PlotXScale),
      yScale_(Plot.PlotYScale),
      perTrace_(Plot.PixelsPerTrace),
      perSample_(Plot.PixelsPerSample),
      restore_(!Plot.FixedPixelsPerTrace && Plot.SecondaryZoomBox != 0) {
  // Slot 1 keeps its zoom here, but restore_ is already decided: with a box chosen, the destructor
  // also puts back what changed in these values while slot 1 was plotted.
  if (Plot.FixedPixelsPerTrace || Slot == 1) return;
  // With an X scale of 4 and a Y scale of 2, box 3 leaves 1 and 2, box 2 leaves 4 and 1, and box 1
  // leaves 1 and 1.
  if (Plot.SecondaryZoomBox == 1 || Plot.SecondaryZoomBox == 3) Plot.PlotXScale = Plot.PixelsPerTrace = 1;
  if (Plot.SecondaryZoomBox == 1 || Plot.SecondaryZoomBox == 2) Plot.PlotYScale = Plot.PixelsPerSample = 1;
}

SecondaryZoomScope::~SecondaryZoomScope() {
  // With nothing to undo, the values are left alone, so a zoom change made during the scope's life
  // stays.
  if (!restore_) return;
  Plot.PlotXScale = xScale_;
  Plot.PlotYScale = yScale_;
  Plot.PixelsPerTrace = perTrace_;
  Plot.PixelsPerSample = perSample_;
}

}  // namespace data_analysis

// Carries the scroll state of a slot over to its two widgets. The plotting works on HorScroll and
// VerScroll, so this has to follow whatever changes them.
void TDataAnalysis::SyncScrollBars(int Slot) {
  for (auto [bar, state] : {std::pair{HorScrollBar[Slot], &HorScroll[Slot]}, {VerScrollBar[Slot], &VerScroll[Slot]}}) {
    // Setting range and value would emit the bar's signals, and a connected handler would take
    // them for scrolling by the user.
    const QSignalBlocker block(bar);
    // A Max below Min becomes an empty range at Min. The range goes before the value, because Qt
    // clamps a value to the range in force.
    bar->setRange(state->Min, std::max(state->Min, state->Max));
    bar->setValue(state->Position);
  }
}

// Warns once per file name: the insert fails for a name already in the set, so replots of the same
// short file stay quiet until ForgetToldOf removes it.
void TDataAnalysis::TellOfShortTraceFile(const std::string& FileName, int32_t Missing, int32_t Promised) {
  if (!shortFilesToldOf_.insert(FileName).second) return;
  ShowWarning(ShortTraceFileMessage(FileName) + ": " + std::to_string(Missing) + " of " + std::to_string(Promised) +
              " traces missing");
}

// Both records go by name alone, so a file rewritten under the same name brings no new warning or
// opening notes until it is forgotten here.
void TDataAnalysis::ForgetToldOf(const std::string& FileName) {
  shortFilesToldOf_.erase(FileName);
  countsToldOf_.erase(FileName);
}

// Plots a file into the slot's picture and passes on what the plot found out. The result is true
// only when traces are missing from the file; it is false as well when nothing was drawn for want
// of a name or a picture. PlotLine uses true to leave out steps that would read the short file
// again.
bool TDataAnalysis::DrawSlot(int Slot, const std::string& FileName, bool KeepScrollPosition, bool RecomputeGeometry,
                             bool TakeHeaderPlotSettings) {
  if (FileName.empty()) return false;
  QImage& picture = Image[Slot]->Picture;
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return false;
  // The two surfaces outlive the call and are used again by the next plot of any slot, one pair
  // for each thread.
  static thread_local TDIBSurface work(4, 4), result(4, 4);
  // The targets keep only a pointer to this copy, so it has to live until the second plot call
  // below is done.
  const TLogPalette256 palette = AppPaletteEntries();
  TProfilePlotTargets t;
  t.Image = &picture;
  t.Bitmap = &PlotBitmap[Slot];
  t.HorScrollBar = &HorScroll[Slot];
  t.VerScrollBar = &VerScroll[Slot];
  t.WorkSurface = &work;
  t.ResultSurface = &result;
  t.Palette = &palette;
  QImage& legend = ColorBarsImage->Picture;
  // The legend belongs to the primary line. The pointer stays unset for the other slots, and the
  // check on it further down decides whether the legend widget is repainted.
  if (Slot == 1 && ShowColorBars->isChecked() && !legend.isNull()) t.ColorBarsImage = &legend;
  if (Slot == 1 && !ImageShowSize->Picture.isNull()) t.ImageShowSize = &ImageShowSize->Picture;
  t.LabelSpace = data_analysis::AxisLabelSpaceOfFonts();

  TProfilePlotRequest r;
  r.WithPlotSettings = TakeHeaderPlotSettings;
  r.DataFileName = FileName;
  r.Slot = Slot;
  r.FullXMin = Slots.PlotXMin[size_t(Slot)];
  r.FullXMax = Slots.PlotXMax[size_t(Slot)];
  r.FullYMin = Slots.PlotYMin[size_t(Slot)];
  r.FullYMax = Slots.PlotYMax[size_t(Slot)];
  r.ReadHeader = true;
  r.FullReplot = RecomputeGeometry;
  r.KeepScroll = KeepScrollPosition;
  r.ShowColorBar = ShowColorBars->isChecked();
  if (Slot == 1) r.GatherPositions = gatheredPositions_;
  r.MeasureShownAmplitudes = showAmplitudesOfNextPlot_;
  TProfilePlotResult plotted = PlotProfileImage(t, r);
  // The first picture of a recording just converted shows its data: where
  // the colour scale, fixed before its samples were seen, shows what the
  // display made of them (floats about 1, or the traces after the display's
  // dewow and energy decay) in a few colours only, the colours are spread
  // over those amplitudes and the picture is drawn again.
  if (ScaleColorsWhenAmplitudesHidden(plotted.ShownAmplitudes)) {
    colorsTakenFromAmplitudes_ = true;
    // The first call has already taken the header's settings if they were wanted. Taking them
    // again would overwrite the colour scale just fitted to the amplitudes.
    r.WithPlotSettings = false;
    plotted = PlotProfileImage(t, r);
  }
  // The plot unchecks what this window's tools rule out; the dialog shows it.
  if (PlotOptions) {
    if (!Plot.FlipXAxis) PlotOptions->FlipXAxis->setChecked(false);
    if (!Plot.PlotRotated90) PlotOptions->Rotate90Degree->setChecked(false);
  }
  // Only now, since the plot works on the scroll state and not on the widgets.
  SyncScrollBars(Slot);
  Image[Slot]->update();
  if (t.ColorBarsImage) ColorBarsImage->update();
  if (t.ImageShowSize) ImageShowSize->update();
  // The traces there are shown, the missing ones blank.
  if (plotted.MissingTraces > 0) TellOfShortTraceFile(FileName, plotted.MissingTraces, plotted.PromisedTraces);
  // Like the warning on short files, the opening notes appear once per file name, at its first
  // plot.
  if (countsToldOf_.insert(FileName).second)
    for (const std::string& note : ProfileOpeningNotes(FileName)) ShowWarning(note);
  return plotted.MissingTraces > 0;
}

// A wiggle scale of 0 (the start-up value) would draw every trace as its
// zero line, and "+" and "-" could not leave it: the scale then comes from
// the profile's amplitudes. A short trace file is told of elsewhere.
void TDataAnalysis::TakeWiggleScaleFromData(const std::string& FileName) {
  // Wiggles appear either as the plot mode itself or laid over a point picture; both need a scale.
  const bool wiggles = Plot.PlotMode == "Wigglemode" || Plot.PlotShowWiggle;
  // A scale other than 0 is kept, whoever set it. With trace normalizing the scale in use is
  // WiggleScaleNorm, so there is nothing to fill in.
  if (!wiggles || Plot.PlotTraceNormalize || Plot.WiggleScale != 0 || FileName.empty()) return;
  int32_t promised = 0;
  if (CountMissingTraces(FileName, promised) > 0) return;
  float mean = 0;
  MeanAbsAmplitude(FileName, mean, false);
  Plot.WiggleScale = WiggleScaleOfAmplitudes(mean);
  // The edit field shows the wiggle scale in Wigglemode only; in the other modes it holds the
  // point scale and must not be overwritten.
  if (Plot.PlotMode == "Wigglemode") PlotscaleEdit->setText(QString::fromStdString(FormatGeneral(Plot.WiggleScale)));
}

// The contours of the slot's file over its data area, kept in the working
// copy so that cursors and rubber bands do not wipe them.
void TDataAnalysis::DrawIsolinesAfterPlot(int Slot, const std::string& FileName) {
  if (!Plot.ShowIsolines || FileName.empty() || !isVisible()) return;
  QImage& picture = Image[Slot]->Picture;
  if (picture.isNull()) return;
  // The data area is the picture less its margins: 800 pixels with margins of 60 and 20 leave 720.
  // Margins larger than the picture give a size below 1, and nothing is drawn.
  const QRect area(Slots.PlotMarginLeft, Slots.PlotMarginTop,
                   picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight,
                   picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom);
  if (area.width() < 1 || area.height() < 1) return;
  // The drawing reads the file's header into the current profile.
  const ProfileState current = Profile;
  // The header names are saved along with the profile, so that the current line and the files it
  // was read from still belong together afterwards.
  const std::string header = Files.HeaderFileName, inputHeader = Files.InputHeaderFileName;
  const PlotSlotView& v = Slots.View[size_t(Slot)];
  {
    // The inner block ends the painter before the picture is handed to the working copy below.
    QPainter painter(&picture);
    PlotIsolines(painter, FileName, area.left(), area, area.top(), v.YUnitsPerPixel, v.XUnitsPerPixel,
                 float(v.PlotEndY), float(v.PlotOriginY), float(v.PlotEndX), float(v.PlotOriginX));
  }
  Profile = current;
  Files.HeaderFileName = header;
  Files.InputHeaderFileName = inputHeader;
  ImageWork[Slot] = picture;
  // The smooth zoom enlarges its own copy, which would otherwise lack the contours.
  if (Slot == 1) smoothZoomImage_ = picture;
  Image[Slot]->update();
}

void TDataAnalysis::PlotLine(int Slot, const std::string& FileName, bool NewPrimary, bool KeepScrollPosition,
                             bool RecomputeGeometry, bool TakeHeaderPlotSettings) {
  if (Slot < 1 || Slot > 4) return;
  ClaimOwnValues();
  const bool always = Plot.LoadPlotSettingsAlways;
  // With settings always loaded, each file brings its own, whatever the caller asked for. The
  // exception is the primary of an overlay, whose settings are read here under control instead of
  // by the plot.
  if (always && (!Plot.SplitOverlay || Slot >= 2)) {
    TakeHeaderPlotSettings = true;
  } else if (always && Plot.SplitOverlay && Slot == 1) {
    if (!FileName.empty()) {
      Files.HeaderFileName = HeaderFileNameFromDataName(FileName);
      Files.InputHeaderFileName = Files.HeaderFileName;
      // The amplitude scales and the fill mode in use survive the reading of the parameter file;
      // the other settings become those of the file.
      const float plotScale = Plot.PlotScale, wiggleScale = Plot.WiggleScale;
      const int32_t fill = Plot.WiggleFillMode;
      ReadParameterFile(Slot, 0, 0);
      Plot.PlotScale = plotScale;
      Plot.WiggleScale = wiggleScale;
      // Taken after the reading, so this is the plot mode of the primary file. It comes back once
      // the secondary has been drawn with its own mode.
      overlaySavedPlotMode_ = Plot.PlotMode;
      Plot.WiggleFillMode = fill;
    }
    // Reading the header's settings once more in the plot would undo the three values just kept.
    TakeHeaderPlotSettings = false;
  } else if (!Plot.LoadPlotSettingsPrimary) {
    // Without LoadPlotSettingsPrimary a caller's wish for the header's settings is dropped; with
    // it, the wish stands as passed.
    TakeHeaderPlotSettings = false;
  }
  // Saved even when slot 1 has no file, because the end of a secondary plot puts these three back
  // without asking.
  if (always && Plot.SplitOverlay && Slot == 1) {
    overlaySavedPlotScale_ = Plot.PlotScale;
    overlaySavedWiggleScale_ = Plot.WiggleScale;
    overlaySavedWiggleFillMode_ = Plot.WiggleFillMode;
  }

  if ((Plot.ProfileNormalize || Plot.AutoScale) && !FileName.empty()) {
    // The mean refuses a short file with its message at every replot; the
    // window tells of it once and leaves the mean as the refusal would.
    int32_t promised = 0;
    const int32_t missing = CountMissingTraces(FileName, promised);
    if (missing > 0) {
      TellOfShortTraceFile(FileName, missing, promised);
      DisplayTrace.ProfileMeanAmplitudes[size_t(Slot)] = 0;
    } else {
      MeanAbsAmplitude(FileName, DisplayTrace.ProfileMeanAmplitudes[size_t(Slot)], true);
    }
    // The AutoScale sender refreshes the scale field and the buttons but does not rebuild the
    // palette list.
    if (Plot.AutoScale) ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::AutoScale);
  }

  TakeWiggleScaleFromData(FileName);

  // An optional, so that the zoom can be given back before the closing steps, and still is if the
  // drawing throws.
  std::optional<data_analysis::SecondaryZoomScope> secondaryZoom;
  secondaryZoom.emplace(Slot);

  // Without a split and with at most two lines, both lines appear in image 1: slot 2 is drawn into
  // its own image and then merged into the first.
  const bool sharesImage1 = !AnySplit() && Slots.ShownLineCount <= 2;
  // The file may have been rewritten since the read-out last read it.
  ForgetCursorSampleFile(Slot);
  // The picture is drawn anew: copies sharing it would make the plot copy it first.
  ImageWork[Slot] = QImage();
  if (Slot == 1) smoothZoomImage_ = QImage();
  if (Slot == 1) {
    // A new primary line starts with the trace gain switched off. It is made current first,
    // because the format code that enables the gain action is read from the current profile.
    if (NewPrimary) {
      MakeLineCurrent(1);
      SetAdjustTraceGainMode(false);
      Plot.PlotTraceGain = false;
      adjusttracegain1->setEnabled(Profile.DataFormatCode == 2 || Profile.DataFormatCode == 3);
    }
    const bool shortFile = DrawSlot(1, FileName, KeepScrollPosition, RecomputeGeometry, TakeHeaderPlotSettings);
    // The working copy is the picture before picks and tool marks, which makes it the source for
    // wiping them.
    ImageWork[1] = Image[1]->Picture;
    if (!shortFile) DrawIsolinesAfterPlot(1, FileName);
    // What the smooth zoom enlarges.
    smoothZoomImage_ = ImageWork[1];
    Analysis.SmoothZoomReady = !smoothZoomImage_.isNull();
    if (ImageInfo1->isChecked()) UpdateFileInfoLabel(1);
    // The axis reader refuses a short file with its message; the window has told of it once.
    if (traceheaderaxis1->isChecked() && !FileName.empty() && !shortFile) {
      const PlotSlotView& v = Slots.View[1];
      QImage& picture = Image[1]->Picture;
      QPainter painter(&picture);
      DrawTraceHeaderAxis(FileName, Slots.PlotMarginLeft, Slots.PlotMarginTop,
                          picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight,
                          picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom, float(v.PlotOriginX),
                          v.XUnitsPerPixel, Slots.XAxisIncrement[1], painter, traceheaderaxisatthetop->isChecked(),
                          traceheaderaxisatthebottom->isChecked(), traceheaderaxisatmindistance->isChecked(),
                          traceheaderaxistimecollect->isChecked());
      // The painter is ended before the picture is shared with the working copy.
      painter.end();
      ImageWork[1] = picture;
      Image[1]->update();
    }
    // After the axis, which goes into the working copy: that copy stays without picks.
    DrawPicksAfterPlot(1);
    DrawVelocityToolOverlays(1);
    DrawLayerShowAfterPlot();
    DrawCmpEnsembleAxisAfterPlot(*this);
    if (isVisible()) DrawOpenTraceDialogMarks(Image[1]->Picture, ImageWork[1]);
    if (TBoreholeLink* borehole = BoreholeLinkOf(*this)) borehole->ShowAfterPlot();
  } else if (Slot == 2) {
    // The secondary drawing borrows these two settings; they are put back before the branch ends.
    const TColorValue wiggleColor = Plot.WiggleColor, background = Plot.BackgroundColor;
    // Drawn over the primary, the second line gets the overlay palette and its own wiggle colour,
    // so that the two can be told apart.
    if (sharesImage1) {
      Plot.ColorPaletteNumber = Plot.OverlayPaletteNumber;
      LoadPalette(Plot.ColorPaletteNumber);
      CreateAppPalette();
      Plot.WiggleColor = Plot.SecondWiggleColor;
      Plot.BackgroundColor = kColorWhite;
    }
    const bool shortFile = DrawSlot(2, FileName, KeepScrollPosition, RecomputeGeometry, TakeHeaderPlotSettings);
    // Each file drawn with its own settings: the legend is the overlay's.
    if (!AnySplit() && ShowColorBars->isChecked() && always && Plot.PlotMode == "Pointmode" &&
        !ColorBarsImage->Picture.isNull()) {
      // This has to come before the analysis palette is loaded again, or the legend would show the
      // primary's colours.
      DrawProfileColorLegend(ColorBarsImage->Picture, 1, true);
      ColorBarsImage->update();
    }
    if (!AnySplit()) {
      // The primary's palette becomes current again. It comes from AnalysisPaletteNumber, since
      // ColorPaletteNumber may have been replaced by the overlay's.
      Plot.ColorPaletteNumber = Plot.AnalysisPaletteNumber;
      LoadPalette(Plot.ColorPaletteNumber);
      CreateAppPalette();
    }
    Plot.WiggleColor = wiggleColor;
    ImageWork[2] = Image[2]->Picture;
    DrawPicksAfterPlot(2);
    DrawVelocityToolOverlays(2);
    if (!shortFile) DrawIsolinesAfterPlot(2, FileName);
    if (ImageInfo1->isChecked()) UpdateFileInfoLabel(2);
    Plot.BackgroundColor = background;
  } else {
    // Slots 3 and 4 are never merged into image 1, so they need no change of palette or colours.
    const bool shortFile = DrawSlot(Slot, FileName, KeepScrollPosition, RecomputeGeometry, TakeHeaderPlotSettings);
    if (ImageInfo1->isChecked()) UpdateFileInfoLabel(Slot);
    Image[Slot]->show();
    ImageWork[Slot] = Image[Slot]->Picture;
    DrawPicksAfterPlot(Slot);
    DrawVelocityToolOverlays(Slot);
    DrawSecondLayerShowAfterPlot(*this, Slot);
    if (!shortFile) DrawIsolinesAfterPlot(Slot, FileName);
  }

  if (Slots.ShownLineCount < 3) {
    Image[3]->hide();
    ImageInfo[3]->hide();
  }
  if (Slots.ShownLineCount < 4) {
    Image[4]->hide();
    ImageInfo[4]->hide();
  }
  if (sharesImage1 && Plot.PlotShowSecondLine && Slot == 2) {
    // The white background of the secondary drawing leaves the primary picture as it is.
    QImage& primary = Image[1]->Picture;
    const QImage& secondary = ImageWork[2];
    // The images are combined bit by bit, hence the same pixel format for both. White keeps the
    // primary: 0xFF and 0x40 give 0x40. Black replaces it: 0x00 and 0x40 give 0x00. Other colours
    // mix with what lies below.
    if (!primary.isNull() && !secondary.isNull())
      CopyImageCanvas(secondary.convertToFormat(primary.format()), primary, TCopyMode::SrcAnd);
    // The merged picture becomes the working copy too, otherwise wiping a cursor would wipe the
    // second line with it.
    ImageWork[1] = primary;
    Image[1]->update();
    Image[2]->hide();
  } else if (Slot == 2 || (Slot == 1 && Plot.PlotShowSecondLine && !sharesImage1)) {
    Image[2]->show();
  }
  ImageInfo[2]->setVisible(!Image[2]->isHidden() && ImageInfo1->isChecked());
  if (Slot == 1) {
    Image[1]->show();
    ImageInfo[1]->setVisible(ImageInfo1->isChecked());
  }

  secondaryZoom.reset();
  Analysis.SlotTraceIncrement[size_t(Slot)] = Profile.TraceIncrement;
  Analysis.SlotTimeIncrement[size_t(Slot)] = Profile.TimeIncrement;
  // Slot 1 is current between operations, whichever slot was drawn.
  if (Slot >= 2) MakeLineCurrent(1);
  if (Plot.SplitOverlay && Slot != 1) Image[1]->update();
  if (always && Plot.SplitOverlay && Slot >= 2) {
    // An empty mode means that no primary file has been read for an overlay yet, so the current
    // mode stays.
    if (!overlaySavedPlotMode_.empty()) Plot.PlotMode = overlaySavedPlotMode_;
    Plot.PlotScale = overlaySavedPlotScale_;
    Plot.WiggleScale = overlaySavedWiggleScale_;
    Plot.WiggleFillMode = overlaySavedWiggleFillMode_;
    // The secondary may have changed mode and scale, so the controls are brought back in line with
    // the restored values.
    ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  }
}

// Replots the shown lines with new geometry and without keeping the scroll positions. The header's
// settings are not asked for, though PlotLine takes them all the same when they are always to be
// loaded. Slots go in rising order, as the overlay needs.
void TDataAnalysis::ReplotFromScratch() {
  PlotLine(1, Files.DataFileNames[1], false, false, true, false);
  SatellitesOf(*this).DrawProfileLineInSecondWindow(1);
  if (!Plot.PlotShowSecondLine) return;
  PlotLine(2, Files.DataFileNames[2], false, false, true, false);
  SatellitesOf(*this).DrawProfileLineInSecondWindow(2);
  if (Slots.ShownLineCount > 2) PlotLine(3, Files.DataFileNames[3], false, false, true, false);
  if (Slots.ShownLineCount > 3) PlotLine(4, Files.DataFileNames[4], false, false, true, false);
}

// Brings the scroll state and the view of slot 1 up to date without drawing. For slot 1 the scope
// changes no zoom; it puts the zoom values back if the computation alters them while a secondary
// zoom box is chosen.
void TDataAnalysis::ComputeLineOneGeometry() {
  if (Files.DataFileNames[1].empty()) return;
  data_analysis::SecondaryZoomScope zoom(1);
  const QImage& picture = Image[1]->Picture;
  ComputePlotGeometry(TImageSize{picture.width(), picture.height()}, PlotBitmap[1], HorScroll[1], VerScroll[1], 1,
                      Files.DataFileNames[1], false, data_analysis::AxisLabelSpaceOfFonts(), Slots.View[1]);
}

void TDataAnalysis::ReplotKeepingZoom() {
  // Kept scroll positions make the plot draw each picture anew where it is;
  // only a changed image geometry needs the geometry again, which would put
  // the time window back to its top.
  const bool geometry = Plot.PlotScaleChanged;
  PlotLine(1, Files.DataFileNames[1], false, true, geometry, false);
  if (!Plot.PlotShowSecondLine) return;
  PlotLine(2, Files.DataFileNames[2], false, true, geometry, false);
  if (Slots.ShownLineCount > 2) PlotLine(3, Files.DataFileNames[3], false, true, geometry, false);
  if (Slots.ShownLineCount > 3) PlotLine(4, Files.DataFileNames[4], false, true, geometry, false);
}

// Replots at the present zoom. If the layer views take care of the replot themselves, nothing else
// is done and the button keeps its state.
void TDataAnalysis::SpeedButton6Click(TAnalysisSender) {
  if (ReplotLayerShowViews(*this)) return;
  SpeedButton6->setChecked(true);
  // Measured before GenerateBoxSizes, which may resize the image; the comparison below needs the
  // old size.
  const QSize before = Image[1]->size();
  GenerateBoxSizes(false, TAnalysisSender::SpeedButton6);
  // A tool panel shown or hidden since the last plot leaves the images
  // another size: the zoom is kept, but the geometry is that of the new size.
  if (Image[1]->size() != before) Plot.PlotScaleChanged = true;
  LoadDataClick(TAnalysisSender::Plot1);
  EndSmoothZoom();
  SpeedButton6->setChecked(false);
}

// Goes back to the whole profile: scales to 1, image sizes anew, fixed captions put back, lines
// loaded and scroll ranges set. The sender decides whether the scales are reset and whether a kept
// zoom is applied again at the end.
void TDataAnalysis::Reset1Click(TAnalysisSender Sender) {
  ClaimOwnValues();
  const bool keep = SpeedButton20->isChecked();
  // A reset asked for by the user also ends the kept zoom. Other senders leave SpeedButton20 as it
  // is, which the last step here relies on.
  if (keep && (Sender == TAnalysisSender::SpeedButton10 || Sender == TAnalysisSender::Reset1)) {
    SpeedButton20->setChecked(false);
    getzoomvalues1Click(TAnalysisSender::Reset1);
  }
  SpeedButton10->setChecked(true);
  // Changes made in the plot options keep the zoom scales; the other senders reset them.
  if (Sender != TAnalysisSender::PlotOptions) {
    Plot.PlotXScale = Plot.PlotYScale = 1;
    Plot.PixelsPerTrace = Plot.PixelsPerSample = 1;
  }
  GenerateBoxSizes(true, Sender);
  // A caption the user has fixed replaces the present one before the plot, so that it appears on
  // the axes drawn.
  if (Plot.XAxisCaptionFixed) Plot.XAxisCaption = Plot.XAxisEditText;
  if (Plot.YAxisCaptionFixed) Plot.YAxisCaption = Plot.YAxisEditText;
  if (Plot.DepthAxisCaptionFixed) Plot.DepthAxisCaption = Plot.DepthAxisEditText;
  LoadDataClick(TAnalysisSender::Reset1);
  EndSmoothZoom();
  const int size = GlobalSettings.ScrollSizeSetting;
  // The scroll range grows with the zoom: a size of 400 at a scale of 2.5 gives 1000. In a rotated
  // picture it is the vertical bar that is set, from the Y scale, otherwise the horizontal one
  // from the X scale. Slots 1 and 2 get the same range.
  if (Plot.PlotRotated90) {
    VerScroll[1].Max = VerScroll[2].Max = RoundToInt(size * double(Plot.PlotYScale));
    SyncScrollBars(1);
    SyncScrollBars(2);
  } else {
    HorScroll[1].Max = HorScroll[2].Max = RoundToInt(size * double(Plot.PlotXScale));
    SyncScrollBars(1);
    SyncScrollBars(2);
  }
  SpeedButton10->setChecked(false);
  // A processing step applied shows its result at the kept zoom.
  if (SpeedButton20->isChecked() &&
      (Sender == TAnalysisSender::N1DFilter1 || Sender == TAnalysisSender::StaticCorrectionmuting1))
    getzoomvalues1Click(TAnalysisSender::Reset1);
}

// The leading colons reach the free function; without them the method would call itself without
// end.
void TDataAnalysis::ChangeDisplayAmplitudeScale(float x) { ::ChangeDisplayAmplitudeScale(x); }

// The scale is changed first, then the edit field is brought in line, and the replot comes last so
// that it draws with the new value.
void TDataAnalysis::SpinButton1UpClick() {
  ChangeDisplayAmplitudeScale(0.2f);
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::SpinButton1DownClick() {
  ChangeDisplayAmplitudeScale(-0.2f);
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  SpeedButton6Click(TAnalysisSender::None);
}

// Takes the typed number into the one scale that is in use. Plot mode and trace normalizing choose
// among four, by the same rule with which ActualizePredefinedPalettesAndPlotScale fills the field.
void TDataAnalysis::PlotscaleEditChange() {
  const std::string text = PlotscaleEdit->text().toStdString();
  try {
    if (Plot.PlotMode != "Wigglemode") {
      // The conditional yields the variable itself and not its value, so the number is written
      // straight into the chosen scale.
      TextToSingle(text, Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale);
    } else if (Plot.PlotTraceNormalize) {
      TextToInteger(text, Plot.WiggleScaleNorm);
    } else {
      TextToSingle(text, Plot.WiggleScale);
    }
  } catch (const std::exception& e) {
    // Text that is no number is reported, and the colour scale and range are not synchronized with
    // it.
    ShowErrorOk(e.what());
    return;
  }
  SyncColorScaleAndRange(false);
}

// Brings the controls in line with the plot settings: palette list, scale field, wiggle button and
// split buttons. It does not replot, so callers that changed a setting do that themselves.
void TDataAnalysis::ActualizePredefinedPalettesAndPlotScale(TAnalysisSender Sender) {
  if (Sender != TAnalysisSender::AutoScale) {
    // Clearing and filling the list changes its current index. Unblocked, that could run
    // PredefinedPalettesChange, which loads a palette and the data.
    const QSignalBlocker block(PredefinedPalettes);
    PredefinedPalettes->clear();
    // Palettes count from 1 and list entries from 0, so palette 3 stands at index 2.
    for (int i = 1; i <= Palettes.PaletteCount; ++i)
      PredefinedPalettes->addItem(QString::fromStdString(Palettes.PaletteList[size_t(i)].Name));
    if (Plot.ColorPaletteNumber >= 1 && Plot.ColorPaletteNumber <= std::min(kMaxPalettes, Palettes.PaletteCount))
      PredefinedPalettes->setCurrentIndex(Plot.ColorPaletteNumber - 1);
  }
  const bool wiggle = Plot.PlotMode == "Wigglemode";
  if (!wiggle)
    PlotscaleEdit->setText(
        QString::fromStdString(FormatGeneral(Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale)));
  else
    PlotscaleEdit->setText(QString::fromStdString(
        Plot.PlotTraceNormalize ? std::to_string(Plot.WiggleScaleNorm) : FormatGeneral(Plot.WiggleScale)));
  SpeedButton21->setChecked(wiggle);
  // The two four-way buttons and the overlay and no-split buttons exclude each other: up to two
  // lines offer the latter pair, three or more the former.
  const bool fewLines = Slots.ShownLineCount < 3;
  FourSplit1->setVisible(!fewLines);
  FourSplit2->setVisible(!fewLines);
  OverlaySplit->setVisible(fewLines && !GlobalSettings.Lumox2DMode);
  NoSplit->setVisible(fewLines && !GlobalSettings.Lumox2DMode);
  // The first match wins, so a vertical or horizontal split goes before the overlay. The overlay
  // setting presses OverlaySplit with two lines but FourSplit1 with four.
  if (Plot.SplitVertical) SetSplitButtonDown(VerticalSplit);
  else if (Plot.SplitHorizontal) SetSplitButtonDown(HorizontalSplit);
  else if (Plot.SplitOverlay && Slots.ShownLineCount <= 2) SetSplitButtonDown(OverlaySplit);
  else if (Slots.ShownLineCount <= 2) SetSplitButtonDown(NoSplit);
  else if (Plot.SplitOverlay) SetSplitButtonDown(FourSplit1);
  else SetSplitButtonDown(FourSplit2);
}

void TDataAnalysis::PredefinedPalettesChange() {
  const int i = PredefinedPalettes->currentIndex();
  // An empty list has the index -1, which names no palette.
  if (i < 0) return;
  // Both numbers are set, because PlotLine goes back to AnalysisPaletteNumber after drawing a
  // second line and would otherwise bring back the old palette.
  Plot.ColorPaletteNumber = Plot.AnalysisPaletteNumber = i + 1;
  LoadPalette(i + 1);
  FormActivate(TAnalysisSender::PredefinedPalettes);
  LoadDataClick(TAnalysisSender::Plot1);
}

void TDataAnalysis::SpeedButton21Click() {
  if (SpeedButton21->isChecked()) {
    Plot.PlotMode = "Wigglemode";
    Plot.PlotShowWiggle = true;
    // In Wigglemode the wiggles are the picture, so each trace is drawn, beginning with the first.
    Plot.PlotNthTrace = 1;
    Plot.PlotFirstTrace = 1;
  } else {
    Plot.PlotMode = "Pointmode";
    Plot.PlotShowWiggle = false;
    // Point mode thins the wiggles to every tenth trace again, except where distances come from
    // the trace headers.
    Plot.PlotNthTrace = Plot.UseTraceHeaderDistances ? 1 : 10;
  }
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  SpeedButton6Click(TAnalysisSender::None);
}

// The colons choose the free function here too, not this method.
void TDataAnalysis::CreateAppPalette() { ::CreateAppPalette(AppPalette, &Dpb1->DIBSurface(), 0); }

// A number outside the list leaves the display colours as they are. Only the colour table is set;
// PlotLine lets CreateAppPalette follow to renew the application palette.
void TDataAnalysis::LoadPalette(int Number) {
  if (Number < 1 || Number > Palettes.PaletteCount) return;
  const TColorPaletteRecord& p = Palettes.PaletteList[size_t(Number)];
  SetDisplayColorTable(p.Red, p.Green, p.Blue);
}

// Draws the example trace in black over the primary picture, moved in time by
// Analysis.MoveTraceShift. Called again with FirstPlot false, it first wipes the trace drawn
// before, which makes the trace appear to move.
void TDataAnalysis::GenerateMoveTraceAndPlotIt(bool FirstPlot) {
  QImage& picture = Image[1]->Picture;
  if (picture.isNull() || Files.DataFileNames[1].empty()) return;
  const int32_t trace = OneDDialog.ExampleTraceNumber;
  bool error = false;
  ReadTraceOfLoadedFile(error, 1, trace);
  if (error) return;
  const PlotSlotView& v = Slots.View[1];
  const int first = v.ShownFirstSample, last = v.ShownLastSample;
  // An empty sample range or a scale of 0 means that there is no usable plot geometry to draw
  // into.
  if (last < first || v.XUnitsPerPixel == 0 || v.YUnitsPerPixel == 0) return;
  // Traces count from 1: trace 11 with an increment of 0.5 and a profile start of 2 lies at 7.
  const float distance = float((trace - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart);
  PrepareTraceForDisplay(first, last, 1, 1, distance, trace);
  // The erase is the clean working copy; the drawing goes on the picture only.
  if (!FirstPlot && ImageWork[1].size() == picture.size()) picture = ImageWork[1];
  const int width = picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight;
  const int height = picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom;
  const bool rotated = Plot.PlotRotated90;
  TraceDrawParams P;
  P.SampleOffset = 1;
  // Both ends are shown, so samples 101 to 300 make 200.
  P.Count = last - first + 1;
  P.TraceNumber = trace;
  P.OriginX = float(v.PlotOriginX);
  P.OriginTime = float(v.PlotOriginY);
  P.ProfileStart = float(Profile.ProfileStart);
  // The time of the first shown sample plus the shift: sample 101 at an increment of 0.5 and a
  // start of 0 gives 50, and a shift of 3 makes it 53. The samples themselves stay unchanged.
  P.StartTime = float(Profile.StartTime + (first - 1) * double(Profile.TimeIncrement) + Analysis.MoveTraceShift);
  P.TraceIncrement = Profile.TraceIncrement;
  P.TimeIncrement = Profile.TimeIncrement;
  P.XUnitsPerPixel = v.XUnitsPerPixel;
  P.YUnitsPerPixel = v.YUnitsPerPixel;
  // Rotated, the trace runs across the picture: the drawing swaps the axes.
  P.Left = rotated ? Slots.PlotMarginTop : Slots.PlotMarginLeft;
  P.Top = rotated ? Slots.PlotMarginLeft : Slots.PlotMarginTop;
  P.ExtentAcross = rotated ? height : width;
  P.ExtentAlong = rotated ? width : height;
  P.FlipVertical = Plot.PlotFlipYAxis && !rotated;
  // Colour and scale are changed in the shared plot settings for this one drawing and put back
  // after it.
  const TColorValue wiggleColor = Plot.WiggleColor;
  const float wiggleScale = Plot.WiggleScale;
  Plot.WiggleColor = kColorBlack;
  // A picture in point mode may have no wiggle scale yet: the trace's own amplitudes give one.
  if (!Plot.PlotTraceNormalize && Plot.WiggleScale == 0) {
    // The mean of the absolute values sets the scale: samples 2, -4 and 6 give 4. As the scale
    // goes back to 0 afterwards, TakeWiggleScaleFromData can still derive one from the whole
    // profile later.
    double sum = 0;
    for (int k = 1; k <= P.Count; ++k) sum += std::fabs(DisplayTrace.DisplayTraceData[size_t(k)]);
    Plot.WiggleScale = WiggleScaleOfAmplitudes(P.Count > 0 ? sum / P.Count : 0);
  }
  {
    QPainter painter(&picture);
    // Strong amplitudes or a large shift would otherwise draw into the margins, over the axes.
    painter.setClipRect(QRect(Slots.PlotMarginLeft, Slots.PlotMarginTop, width, height));
    DrawWiggleTrace(painter, P);
  }
  Plot.WiggleColor = wiggleColor;
  Plot.WiggleScale = wiggleScale;
  Image[1]->update();
}
