// The print of the scroll mode: the shown cut (or the 2D file of the shown
// line) is written as a 2D file, loaded into the 2D window and printed as a
// profile, at the current track-bar position or at every position.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <array>

#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileResampling.h"
#include "display/Palettes.h"
#include "display/PlotInForm.h"
#include "output/ProfilePrinting.h"
#include "output/VorlenPrint.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/ServiceSlot.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PaletteState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutExport.h"
#include "volume3d/display/CutLabels.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DProfilePrintServices.h"

namespace {

Vor3DProfilePrintServices quietProfilePrintServices;
ServiceSlot<Vor3DProfilePrintServices> profilePrintSlot("Vor3DProfilePrintServices", &quietProfilePrintServices);

// The plot settings and line slots the 2D window's load rewrites; kept so
// that the 3D window draws on as before once the 2D window is closed.
struct PlotSettingsKept {
  DisplaySettings plot = Plot;
  LineSlotState lineSlots = Slots;
  void Restore() const {
    Plot = plot;
    Slots = lineSlots;
  }
};

// The base name of a file: after the last separator, up to the first dot.
std::string BaseNameOfFile(const std::string& name) {
  const size_t slash = name.find_last_of("\\/");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return base.substr(0, base.find('.'));
}

}  // namespace

Vor3DProfilePrintServices& CurrentVor3DProfilePrintServices() { return profilePrintSlot.Get(); }

Vor3DProfilePrintServices* SetVor3DProfilePrintServices(Vor3DProfilePrintServices* Services) {
  return profilePrintSlot.Set(Services);
}

void Vor3DProfilePrintServices::ShowDataAnalysis() {
  ThrowMissingService("Vor3DProfilePrintServices::ShowDataAnalysis");
}

void Vor3DProfilePrintServices::LoadProfileForPrint() {
  ThrowMissingService("Vor3DProfilePrintServices::LoadProfileForPrint");
}

TProfilePrint3DChoice Vor3DProfilePrintServices::RunPrintDialog(bool ColorBar) {
  TVorlenPrint dialog(Vor3DAnalysis());
  dialog.ColorBarForSize = ColorBar;
  dialog.PrintedPage = [&dialog, ColorBar](PrintDevice& Device) {
    TPrintProfileRequest r;
    r.ShowColorBar = ColorBar;
    r.FastPrint = dialog.FastPrint->isChecked();
    return ::PrintProfile(r, Device);
  };
  Analysis.PrintConfirmed = false;
  dialog.exec();
  dialog.PreviewButton->show();
  TProfilePrint3DChoice choice;
  choice.Confirmed = Analysis.PrintConfirmed;
  choice.SeveralFiles = dialog.PrintSeveralFiles->isChecked();
  choice.FastPrint = dialog.FastPrint->isChecked();
  choice.UseFileNameForPrinterTitle = dialog.UseFileNameForPrinterTitle->isChecked();
  choice.GeneralComment = dialog.GeneralCommentEdit->text().toStdString();
  return choice;
}

void Vor3DProfilePrintServices::PrintProfile(const TPrintProfileRequest& Request) {
  ::PrintProfile(Request, CurrentPrintDevice());
}

bool TVor3DAnalysis::PrepareCutProfileForPrint() {
  const Volume3DState& v = Volume3D;
  Vor3DProfilePrintServices& link = CurrentVor3DProfilePrintServices();
  const DisplaySettings own = Plot;
  const std::array<float, 3> increments{Slots.XAxisIncrement[1], Slots.YAxisIncrement[1], Slots.DepthAxisIncrement[1]};
  link.ShowDataAnalysis();
  // The 2D window draws with the 3D window's settings, also where it takes
  // its own over again on becoming active; its depth axis only where the
  // cut's vertical axis is a time.
  Plot = own;
  if (Cut3D.CutVerticalIsTime) Plot.AnalysisPlotFlags[1] = own.PlotShowDepthAxis;
  Plot.PlotShowDepthAxis = Plot.AnalysisPlotFlags[1];
  Plot.AnalysisPlotFlags[0] = own.PlotManualScaling;
  Plot.AnalysisPlotFlags[2] = own.PlotShowAxis;
  Plot.AnalysisAxisIncrements = increments;
  Slots.XAxisIncrement[1] = increments[0];
  Slots.YAxisIncrement[1] = increments[1];
  Slots.DepthAxisIncrement[1] = increments[2];
  Plot.AnalysisPaletteNumber = own.ColorPaletteNumber;
  if (own.ColorPaletteNumber >= 1 && own.ColorPaletteNumber <= Palettes.PaletteCount) {
    const TColorPaletteRecord& p = Palettes.PaletteList[size_t(own.ColorPaletteNumber)];
    SetDisplayColorTable(p.Red, p.Green, p.Blue);
  }
  const std::string dummy = Dirs.ProjectDirectory + "/DUMMYDAT.DAT", dummyHeader = Dirs.ProjectDirectory + "/DUMMYDAT.PAR";
  if (v.Data3DLoaded) {
    const std::string keptOutput = Files.OutputDataFileName, keptOutputHeader = Files.OutputHeaderFileName;
    Files.OutputDataFileName = dummy;
    Files.OutputHeaderFileName = dummyHeader;
    const bool written = WriteCutToProfileFile(MemoFirstLine());
    Files.OutputDataFileName = keptOutput;
    Files.OutputHeaderFileName = keptOutputHeader;
    if (!written) return false;
    Files.DataFileNames[1] = dummy;
  } else {
    int32_t traces = Cut3D.CutInterpolH, samples = Cut3D.CutInterpolV;
    Files.DataFileNames[1] = Files.AuxDataFileName;
    if (Plot.PlotMode == "Pointmode" && (traces > 1 || samples >= 2)) {
      Files.OutputHeaderFileName = dummyHeader;
      if (!InterpolateProfileByFactors(Files.AuxDataFileName, dummy, traces, samples, 1)) return false;
      Files.DataFileNames[1] = dummy;
    }
  }
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
  link.LoadProfileForPrint();
  return true;
}

void TVor3DAnalysis::PrintCutAsProfile() {
  Vor3DProfilePrintServices& link = CurrentVor3DProfilePrintServices();
  const std::string savedInput = Files.DataFileNames[1];
  SaveCurrentHeaderGlobals();
  const auto finish = [&] {
    Files.DataFileNames[1] = savedInput;
    RestoreCurrentHeaderGlobals();
  };
  // The print width is the shown data area of window 1.
  const int printWidth = Image[1]->width() - Cut3D.PlotMarginLeft - Cut3D.PlotMarginRight;
  {
    const PlotSettingsKept kept;
    const bool prepared = PrepareCutProfileForPrint();
    link.CloseDataAnalysis();
    kept.Restore();
    if (!prepared) {
      finish();
      return;
    }
  }
  Analysis.PrintSource = 2;
  // The printed title of the cut at a track-bar position, and the PDF's name:
  // each position of a 3D file named after the file and the cut.
  const auto titleAt = [](int position) {
    if (!Volume3D.Data3DLoaded) return FileNameOfPath(Files.DataFileNames[1]);
    MakeCutPositionLabel(position * Cut3D.CutStep);
    return Cut3D.CutLabel;
  };
  const auto documentName = [](const std::string& title) {
    if (!Volume3D.Data3DLoaded) return ProfilePrintName(title);
    std::string cube = FileNameOfPath(Volume3D.Cube3DFileNames[1]);
    StripFileExtAny(cube);
    return cube + " " + title;
  };
  // Named before the printer dialog, which offers the PDF under this name.
  CurrentPrintDevice().SetDocumentName(documentName(titleAt(TrackBar2->value())));
  const TProfilePrint3DChoice choice = link.RunPrintDialog(ShowColorBars->isChecked());
  if (!choice.Confirmed) {
    finish();
    return;
  }
  int first = TrackBar2->value(), last = first;
  if (choice.SeveralFiles) {
    first = TrackBar2->minimum();
    last = TrackBar2->maximum();
  }
  const int count = last - first + 1;
  const PrintCommandReport report;
  if (count > 1) report.SeveralDocuments();
  BeginLongOperation();
  SetProgressBar(count, 1);
  for (int i = 1; i <= count; ++i) {
    const int position = first + i - 1;
    if (choice.SeveralFiles) {
      SetTrackPosition(position);
      Cut3D.LastScrollPosition = position;
    }
    Replot3DWindow(0, true, 1, PrimaryCubeForShownCut(), 1);
    const std::string cutTitle = Volume3D.Data3DLoaded ? titleAt(position) : std::string();
    const PlotSettingsKept kept;
    if (!PrepareCutProfileForPrint()) {
      kept.Restore();
      link.CloseDataAnalysis();
      break;
    }
    Flags.CancelFlag = false;
    StartStatusReport();
    AddStatusLine("print several files");
    AddStatusLine("file " + std::to_string(i) + " of " + std::to_string(count) + " files");
    AddStatusLine("actual file: " + ShownName(Files.DataFileNames[1]));
    AddStatusLine("");
    AddStatusLine("comment: if the printing is cancelled printing will continue until the actual printing is finished");
    Files.VelocityFileName = BaseNameOfFile(Files.DataFileNames[1]);
    TPrintProfileRequest request;
    request.ShowColorBar = ShowColorBars->isChecked();
    request.FileName1 = Volume3D.Data3DLoaded ? cutTitle : titleAt(position);
    request.DocumentName = documentName(request.FileName1);
    request.WithHeaderBoxes = PrintSettings.PrintWithHeaderBoxes;
    request.ImageWidth = printWidth;
    request.FastPrint = choice.FastPrint;
    request.UseFileNameForPrinterTitle = choice.UseFileNameForPrinterTitle;
    request.GeneralComment = choice.GeneralComment;
    request.OneOfSeveral = count > 1;
    link.PrintProfile(request);
    kept.Restore();
    link.CloseDataAnalysis();
    // A Cancel pressed during the print or at the progress point ends the
    // batch once the current page is out.
    if (Flags.CancelFlag ||
        ReportProgress(i, 1, "file " + std::to_string(i) + " of " + std::to_string(count) + " files", Flags.CancelFlag)) {
      AddStatusLine("batch printing cancelled - actual printing is still completed");
      break;
    }
  }
  EndLongOperation();
  Flags.CancelFlag = false;
  finish();
}
