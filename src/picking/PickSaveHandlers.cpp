// The handlers of the pick save dialog.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <filesystem>
#include <string>

#include "core/FileNameRoutines.h"
#include "core/TextRoutines.h"
#include "picking/GNMigration.h"
#include "picking/PickSaveDialog.h"
#include "picking/PickSaveServices.h"
#include "picking/PickTextFiles.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/Text1252.h"
#include "platform/WindowActivation.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

namespace {

// Both helpers go through UTF-8, so every std::string exchanged with a widget here is taken as
// UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The object number of a borehole profile: the data file's base name (no
// folder, no extension), at most 8 characters, up to its first "_".
std::string ObjectNumberOf(const std::string& dataFile) {
  if (dataFile.empty()) return {};
  // The cut to 8 characters comes before the search for "_". "AB_1234567.dat" becomes "AB_12345"
  // and then "AB", while "PROFILE12_3.dat" becomes "PROFILE1" and has no underscore left to cut
  // at. A base name that starts with "_" gives an empty number.
  const std::string part = Utf8Left(FromStoredName(dataFile).stem().string(), 8);
  const size_t underscore = part.find('_');
  return underscore == std::string::npos ? part : part.substr(0, underscore);
}

}  // namespace

// Clears the stage for ShowPanelsOfIndex and ShowPanelsOfCrossholeIndex, which mostly only switch
// panels on. A panel added to one of them must be listed here too, or it stays visible after a
// change of format.
void TPickSave::HideOptionPanels() {
  for (QWidget* w : {static_cast<QWidget*>(VorlenGroupBox), static_cast<QWidget*>(AsciiPanel),
                     static_cast<QWidget*>(Ascii_FreeFormat_GroupBox), static_cast<QWidget*>(SeparatorGroupBox),
                     static_cast<QWidget*>(ColumsGroupBox), static_cast<QWidget*>(TomographyGroupBox),
                     static_cast<QWidget*>(KMLGroupBox), static_cast<QWidget*>(GNGroupBox),
                     static_cast<QWidget*>(GNMigGroupBox), static_cast<QWidget*>(GNMigOutputPath),
                     static_cast<QWidget*>(SetOutputPath), static_cast<QWidget*>(BackupFile)})
    w->setVisible(false);
}

void TPickSave::ShowPanelsOfIndex(int Index) {
  // The tomography formats share one group box, so its children are set both ways. With
  // severalFiles true only ExportSeveralPickFiles1 shows; with false only TomographyGroup and
  // TomoUseYAsZCoord do.
  auto tomography = [this](bool severalFiles) {
    TomographyGroupBox->setVisible(true);
    ExportSeveralPickFiles1->setVisible(severalFiles);
    TomographyGroup->setVisible(!severalFiles);
    TomoUseYAsZCoord->setVisible(!severalFiles);
  };
  switch (Index) {
    case kSaveVorlenWin:
      VorlenGroupBox->setVisible(true);
      BackupFile->setVisible(true);
      break;
    case kSaveFreeAscii:
      AsciiPanel->setVisible(true);
      Ascii_FreeFormat_GroupBox->setVisible(true);
      SeparatorGroupBox->setVisible(true);
      break;
    case kSaveKml: KMLGroupBox->setVisible(true); break;
    case kSaveColumns:
      ColumsGroupBox->setVisible(true);
      AsciiPanel->setVisible(true);
      break;
    case kSaveTomography2D:
    case kSaveTomography3D: tomography(true); break;
    case kSaveGeoTomCG: tomography(false); break;
    case kSavePickDifferences:
      AsciiPanel->setVisible(true);
      ColumsGroupBox->setVisible(true);
      GNMigOutputPath->setVisible(true);
      SetOutputPath->setVisible(true);
      break;
    case kSaveGN: GNGroupBox->setVisible(true); break;
    case kSaveGNMigration:
      GNMigGroupBox->setVisible(true);
      GNMigOutputPath->setVisible(true);
      SetOutputPath->setVisible(true);
      break;
    default: break;
  }
}

void TPickSave::ShowPanelsOfCrossholeIndex(int Index) {
  // Set in both directions, because HideOptionPanels does not touch ViewGraph.
  ViewGraph->setVisible(Index == kCrossholeTomography3D);
  if (Index == kCrossholeVorlenWin) {
    VorlenGroupBox->setVisible(true);
    BackupFile->setVisible(true);
  }
}

void TPickSave::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored. Running FormShow then would overwrite header values the user has edited meanwhile.
  if (!event->spontaneous()) FormShow();
}

void TPickSave::FormShow() {
  TakeStateIntoBoxes();
  // Must follow TakeStateIntoBoxes, which puts the stored name into the same field and would
  // replace the automatic one.
  if (AutomaticName->isChecked()) FileNameEdit->setText(Q(AutomaticPickFileName()));
  const QString velocityCaption = Q("v[" + Profile.VelocityUnit + "]:");
  VelocityLabel->setText(velocityCaption);
  KLMVelocityLabel->setText(velocityCaption);
  HideOptionPanels();
  ViewGraph->setVisible(false);
  // Enabled first, because an earlier show with picks from the 3D window may have left the box
  // disabled. Such picks untick and lock it again just below.
  CheckForShotReceiversPositions->setEnabled(true);
  KMLLatitudeCoordinate->SetItemIndex(Import.LatLongStoreCode);
  if (PickExport.PicksFrom3DWindow == 1) {
    CheckForShotReceiversPositions->setChecked(false);
    CheckForShotReceiversPositions->setEnabled(false);
  }
  const bool crosshole = GlobalSettings.CrossholeMode;
  Crosshole_FormatGroup->setVisible(crosshole);
  FormatGroup->setVisible(!crosshole);
  if (crosshole) ShowPanelsOfCrossholeIndex(Crosshole_FormatGroup->ItemIndex());
  else ShowPanelsOfIndex(FormatGroup->ItemIndex());

  const TPickFileHeader& h = Picks.PickList.Header;
  LayerNumberEdit->setText(Q(FormatGeneral(h.LayerNumber)));
  MeanVelocityEdit->setText(Q(FormatGeneral(h.MeanVelocity)));
  GlobalCodeEdit->setText(Q(h.GlobalCode));
  // The two medium velocities are filled in only while their fields are empty, so a value typed
  // earlier survives closing and showing the dialog again. The fields taken from the pick list
  // header are rewritten at each show.
  if (VelocityEdit->text().isEmpty()) VelocityEdit->setText(Q(FormatGeneral(Plot.MediumVelocity)));
  if (KMLVelocity->text().isEmpty()) KMLVelocity->setText(Q(FormatGeneral(Plot.MediumVelocity)));
  GN1RichtungEdit->setText(Q(h.GlobalCode));
  GN1VelocityEdit->setText(Q(FormatGeneral(h.MeanVelocity)));
  GN2VelocityEdit->setText(Q(FormatGeneral(h.MeanVelocity)));
  AmplitudeClassEdit->setText(Q(FormatGeneral(PickExport.GNAmplitudeClassCount)));
  ReferenceAmpEdit->setText(Q(FormatGeneral(PickExport.GNReferenceAmplitude)));
  GN1ONREdit->setText(Q(ObjectNumberOf(Files.DataFileNames[1])));
  EnableColumnOptions();
  // Comes last because the test for an existing file reads the format, name and folder as they
  // stand after the steps above.
  FileNameEditChange();
}

void TPickSave::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange is sent both when the window gains and when it loses activation;
  // isActiveWindow lets only the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}

void TPickSave::FormActivate() {
  // The pick loader may have changed the name and the free layout meanwhile.
  TakeStateIntoBoxes();
}

void TPickSave::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The listing covers the whole dialog and its exit button sits centred on top, so both have to
  // follow each change of size. With a dialog 600 wide and a button 100 wide, the button starts at
  // x = 250.
  ListBox1->setGeometry(rect());
  ExitListBox1->adjustSize();
  ExitListBox1->move((width() - ExitListBox1->width()) / 2, (height() - ExitListBox1->height()) / 2);
}

void TPickSave::TakeStateIntoBoxes() {
  // Copying state into the box is not a click, so its signals are held back until this method
  // returns.
  const QSignalBlocker blockOld(OldFormat);
  OldFormat->setChecked(PickSaveDialog.OldFormat);
  // Runs at each activation, so the text is set only if it differs: setText would otherwise move
  // the cursor to the end and drop the selection and undo history while the user is still editing.
  if (S(FileNameEdit->text()) != PickSaveDialog.FileNameEdit) FileNameEdit->setText(Q(PickSaveDialog.FileNameEdit));
  ShowFreeAsciiLayout();
}

// Redraws the free layout from PickSaveDialog, which holds the valid state; the boxes are only its
// picture. Code that changes the columns or the separator there has to call this afterwards. A
// column of 0 or less means the quantity is not exported: its box is unticked and its place number
// hidden.
void TPickSave::ShowFreeAsciiLayout() {
  for (int q = 1; q <= kFreeAsciiQuantities; ++q) {
    const int32_t column = PickSaveDialog.FreeAsciiColumns[size_t(q)];
    // Blocks one box for one pass of the loop. A tick handler running here would read the ticks
    // while the later boxes still show the previous layout, and could write that mixture back into
    // the state.
    const QSignalBlocker block(FreeAsciiBoxes[size_t(q)]);
    FreeAsciiBoxes[size_t(q)]->setChecked(column > 0);
    FreeAsciiPlaces[size_t(q)]->setText(QString::number(column));
    FreeAsciiPlaces[size_t(q)]->setVisible(column > 0);
  }
  const QSignalBlocker block(SeparatorGroupBox);
  // LoadFreeAsciiLayout takes the separator number from its file without limiting it to the
  // choices offered. A 7 is therefore shown as choice 2 and a -3 as choice 0; the stored number
  // itself stays until the layout or the picks are saved.
  SeparatorGroupBox->SetItemIndex(std::clamp(PickSaveDialog.FreeAsciiSeparator, 0, 2));
  // Read after the loop has set the ticks. The reference elevation can be edited only when
  // elevations are part of the layout and do not come from the trace headers.
  const bool elevations = FreeAsciiBoxes[kFreeElevation]->isChecked();
  UseTraceHeaderElevations->setEnabled(elevations);
  ElevationReferenceLabel->setEnabled(elevations && !UseTraceHeaderElevations->isChecked());
  ElevationReferenceEdit->setEnabled(elevations && !UseTraceHeaderElevations->isChecked());
}

FreeAsciiTicks TPickSave::FreeAsciiTicked() const {
  // Quantities count from 1, so entry 0 is unused and stays false through the value
  // initialisation.
  FreeAsciiTicks ticks{};
  for (int q = 1; q <= kFreeAsciiQuantities; ++q) ticks[size_t(q)] = FreeAsciiBoxes[size_t(q)]->isChecked();
  return ticks;
}

// Passes the ticks of all quantities, not just one, so it can serve any box of the layout. The
// ticks go to SyncFreeAsciiColumns, and the boxes and place numbers are then redrawn from the
// state.
void TPickSave::TraceNumberClick() {
  SyncFreeAsciiColumns(FreeAsciiTicked());
  ShowFreeAsciiLayout();
}

void TPickSave::ResetFreeAsciiFormatClick() {
  ResetFreeAsciiLayout();
  ShowFreeAsciiLayout();
}

void TPickSave::GetAsciiFreeParametersClick() {
  // Loading clears all columns before it opens the settings file. If that file cannot be read, the
  // redraw shows no quantity ticked, while the separator keeps its former value.
  LoadFreeAsciiLayout();
  ShowFreeAsciiLayout();
}

void TPickSave::SaveAsciiFreeParametersClick() {
  // SaveFreeAsciiLayout gets no arguments, so the chosen separator has to be in the state before
  // the call. A negative index, as for a group without a selection, is stored as 0.
  PickSaveDialog.FreeAsciiSeparator = std::max(SeparatorGroupBox->ItemIndex(), 0);
  SaveFreeAsciiLayout();
}

void TPickSave::FormatGroupClick() {
  FileNameEdit->setEnabled(true);
  FileNameLabel->setEnabled(true);
  HideOptionPanels();
  const int index = FormatGroup->ItemIndex();
  ShowPanelsOfIndex(index);
  // The KML elevation fields depend on the depth choice, so their enabled state is worked out
  // again when the panel appears.
  if (index == kSaveKml) KMLDepthsClick();
  // Each click on one of these two formats puts the folder back to the project's ASCII folder,
  // also over one chosen with SetOutputPathClick. It has to happen before FileNameEditChange,
  // which looks for the file in that folder.
  if (index == kSavePickDifferences || index == kSaveGNMigration) GNMigOutputPath->setText(Q(ShownName(Dirs.ProjectDirectory + "/ASCII/")));
  if (index == kSaveGNMigration) FillAngleGrid();
  FileNameEditChange();
  EnableColumnOptions();
}

void TPickSave::Crosshole_FormatGroupClick() {
  FileNameEdit->setEnabled(true);
  FileNameLabel->setEnabled(true);
  HideOptionPanels();
  ShowPanelsOfCrossholeIndex(Crosshole_FormatGroup->ItemIndex());
  FileNameEditChange();
  EnableColumnOptions();
}

void TPickSave::FileNameEditChange() {
  // Only the format, name and folder are filled in; the other settings keep their defaults for
  // this lookup.
  TPickSaveSettings s;
  s.FormatGroup = FormatGroup->ItemIndex();
  s.Crosshole_FormatGroup = Crosshole_FormatGroup->ItemIndex();
  s.FileNameEdit = S(FileNameEdit->text());
  s.GNMigOutputPath = S(GNMigOutputPath->text());
  std::string name = s.FileNameEdit;
  StripFileExt(name);
  // If nothing remains of the name once its extension is removed, the && ends the test early and
  // no file is looked for.
  const bool exists = !name.empty() && CanOpenFile(PickSaveTargetPath(s));
  FileNameLabel->setText(exists ? "filename: - file already exists" : "filename:");
}

void TPickSave::EnableColumnOptions() {
  const int index = FormatGroup->ItemIndex();
  // False only for the column format with several pick files ticked. That switches off the
  // coordinate, time and automatic name options, but ExportSeveralPickFiles itself stays enabled
  // so that the choice can be undone.
  const bool c = index == kSaveColumns ? !ExportSeveralPickFiles->isChecked() : true;
  const bool d = index == kSavePickDifferences;
  CheckXYZReccoordinates->setEnabled(c);
  CheckXYZShotReccoordinates->setEnabled(c);
  AutomaticName->setEnabled(c);
  CheckTimes->setEnabled(c && !d);
  NThPickEdit->setEnabled(!d);
  NthPick->setEnabled(!d);
  for (QWidget* w : {static_cast<QWidget*>(CheckDepths), static_cast<QWidget*>(CheckAmplitudes),
                     static_cast<QWidget*>(CheckPickCodes), static_cast<QWidget*>(ExportSeveralPickFiles)})
    w->setEnabled(!d);
  const bool anglesAvailable = CurrentPickSaveServices().ThreeComponentAnglesAvailable();
  // Angles need an installed service, the column format, three-component mode and a single output
  // file. Only the enabled state changes here; a tick stays in the box, which is why Settings also
  // passes on CheckAnglesEnabled.
  CheckAngles->setEnabled(anglesAvailable && index == kSaveColumns && Plot.ThreeComponentMode &&
                          !ExportSeveralPickFiles->isChecked());
}

void TPickSave::AutomaticNameClick() {
  if (AutomaticName->isChecked()) FileNameEdit->setText(Q(AutomaticPickFileName()));
}

void TPickSave::SetOutputPathClick() {
  FileDialogRequest request;
  request.InitialFolder = S(GNMigOutputPath->text());
  if (!FileNameEdit->text().isEmpty()) request.FileName = S(GNMigOutputPath->text()) + "/" + S(FileNameEdit->text());
  const FileDialogResult chosen = ChooseFileToSave(request);
  // A cancelled dialog leaves both the folder and the name as they were.
  if (!chosen.Accepted || chosen.Files.empty()) return;
  std::string folder, name;
  ExtractFilePathPart(chosen.Files.front(), true, folder);
  ExtractFileNameUpper(chosen.Files.front(), name);
  StripFileExt(name);
  GNMigOutputPath->setText(Q(folder));
  FileNameEdit->setText(Q(name));
}

void TPickSave::ExitListBox1Click() {
  ListBox1->clear();
  ListBox1->setVisible(false);
  ExitListBox1->setVisible(false);
  // Relies on the numeric order of the format codes: leaving the listing also closes the dialog
  // for formats below kSaveGN, whereas kSaveGN and the codes above it keep it open. Moving a
  // format within the enumeration changes this.
  if (FormatGroup->ItemIndex() < kSaveGN) close();
}

void TPickSave::AutoSaveCheckClick() { AutoSavePanel->setVisible(AutoSaveCheck->isChecked()); }

void TPickSave::CloseAfterSavingClick() { WindowSettings.PickSaveClose = CloseAfterSaving->isChecked() ? 1 : 0; }

void TPickSave::ExportSeveralPickFilesClick() { EnableColumnOptions(); }

// Forms a pair with CheckXYZReccoordinatesClick: at most one of the two boxes stays ticked, and
// both may be off. Each handler acts only on a tick, so the untick it causes in the other box
// cannot bounce back.
void TPickSave::CheckXYZShotReccoordinatesClick() {
  if (CheckXYZShotReccoordinates->isChecked()) CheckXYZReccoordinates->setChecked(false);
}

void TPickSave::CheckXYZReccoordinatesClick() {
  if (CheckXYZReccoordinates->isChecked()) CheckXYZShotReccoordinates->setChecked(false);
}

void TPickSave::CheckTimesClick() {
  if (!CheckTimes->isChecked()) return;
  CheckXYZShotReccoordinates->setChecked(true);
  // Called directly because setChecked emits nothing when the box is already ticked; the
  // receiver-only box is then still cleared. Unticking the times leaves the coordinate choice
  // alone.
  CheckXYZShotReccoordinatesClick();
}

void TPickSave::KMLCoordinateWaypointsClick() {
  const bool on = KMLCoordinateWaypoints->ItemIndex() == 1 || KMLCoordinateWaypoints->ItemIndex() == 2;
  for (QWidget* w : {static_cast<QWidget*>(KMLViewPicksWithCoordinates), static_cast<QWidget*>(KMLNthKMLPickLabel),
                     static_cast<QWidget*>(KMLNthKMLPickEdit), static_cast<QWidget*>(KMLCoordinateWaypointsStyle)})
    w->setEnabled(on);
}

void TPickSave::KMLDepthsClick() {
  const bool elevations = KMLDepths->ItemIndex() == 2;
  KMLUseTraceHeaderElevations->setEnabled(elevations);
  KMLElevationReferenceLabel->setEnabled(elevations && !KMLUseTraceHeaderElevations->isChecked());
  KMLElevationReferenceEdit->setEnabled(elevations && !KMLUseTraceHeaderElevations->isChecked());
}

// Rebuilds the grid from PickExport.GNDirectionAngles, so angles typed but not taken over there
// are lost, as are the "! " marks of GN2ActualizeAngleColorsClick. Row 0 holds the captions and
// row i class i, whose code is (i - 1) * kGNCodesPerClass: class 1 has code 0, class 2 one step
// more. The table owns its items and deletes the one that setItem replaces.
void TPickSave::FillAngleGrid() {
  GN2AngleStringGrid->setItem(0, 0, new QTableWidgetItem("code"));
  GN2AngleStringGrid->setItem(0, 1, new QTableWidgetItem("angle \u00B0"));
  for (int i = 1; i <= kGNDirectionClasses; ++i) {
    GN2AngleStringGrid->setItem(i, 0, new QTableWidgetItem(QString::number((i - 1) * kGNCodesPerClass)));
    GN2AngleStringGrid->setItem(i, 1, new QTableWidgetItem(QString::number(PickExport.GNDirectionAngles[size_t(i)])));
  }
}

void TPickSave::GN2SaveAnglesClick() {
  try {
    const TPickSaveSettings s = Settings();
    // Writes the angles as typed in the grid, not those in PickExport. The texts are converted
    // while the arguments are evaluated, so a ConversionError at that point reaches the handler
    // before the file routine has started.
    SaveDirectionAngleFile(DirectionAngleFilePath(s), DirectionAnglesOfTexts(s.GN2AngleTexts));
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
  }
}

void TPickSave::GN2LoadAnglesClick() {
  FileDialogRequest request;
  request.InitialFolder = S(GNMigOutputPath->text());
  request.Filter = "Migrationsrichtung (*.gna)|*.gna";
  request.FileName = S(GNMigOutputPath->text()) + "/" + S(FileNameEdit->text());
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  LoadDirectionAngleFile(chosen.Files.front());
  FillAngleGrid();
}

void TPickSave::GN2ResetAnglesClick() {
  // Clears the angles in memory and in the grid only; saved angle files are not touched.
  PickExport.GNDirectionAngles.fill(0);
  FillAngleGrid();
}

void TPickSave::GN2ActualizeAngleColorsClick() {
  for (int i = 1; i <= kGNDirectionClasses; ++i) {
    const int32_t code = (i - 1) * kGNCodesPerClass;
    // A class that has picks is marked by a leading "! ", such as "! 0" for the first. Only the
    // code column is rewritten, so angles typed beside it remain.
    const QString text = (DirectionClassHasPicks(code) ? QString("! ") : QString()) + QString::number(code);
    GN2AngleStringGrid->setItem(i, 0, new QTableWidgetItem(text));
  }
}

// Copies the widgets into a plain structure, so that the save works without touching the dialog.
// Numbers typed into text fields are handed on as text, which leaves their conversion and its
// errors to the user of the settings. The free layout and its separator are not included; they
// travel in PickSaveDialog.
TPickSaveSettings TPickSave::Settings() const {
  TPickSaveSettings s;
  s.FormatGroup = FormatGroup->ItemIndex();
  s.Crosshole_FormatGroup = Crosshole_FormatGroup->ItemIndex();
  s.FileNameEdit = S(FileNameEdit->text());
  s.AutomaticName = AutomaticName->isChecked();
  s.BackupFile = BackupFile->isChecked();
  s.CloseAfterSaving = CloseAfterSaving->isChecked();
  s.ViewGraph = ViewGraph->isChecked();
  s.GNMigOutputPath = S(GNMigOutputPath->text());
  s.GlobalCodeEdit = S(GlobalCodeEdit->text());
  s.LayerNumberEdit = S(LayerNumberEdit->text());
  s.MeanVelocityEdit = S(MeanVelocityEdit->text());
  s.CheckForShotReceiversPositions = CheckForShotReceiversPositions->isChecked();
  s.SaveOnlyPicksWithActualCode = SaveOnlyPicksWithActualCode->isChecked();
  s.NThPickEdit = NThPickEdit->value();
  s.VelocityEdit = S(VelocityEdit->text());
  s.ExportSeveralPickFiles = ExportSeveralPickFiles->isChecked();
  s.UsePickVelocities = UsePickVelocities->isChecked();
  s.UseTraceHeaderElevations = UseTraceHeaderElevations->isChecked();
  s.ElevationReferenceEdit = S(ElevationReferenceEdit->text());
  s.CheckDepths = CheckDepths->isChecked();
  s.CheckAmplitudes = CheckAmplitudes->isChecked();
  s.CheckXYZReccoordinates = CheckXYZReccoordinates->isChecked();
  s.CheckXYZShotReccoordinates = CheckXYZShotReccoordinates->isChecked();
  s.CheckTimes = CheckTimes->isChecked();
  s.CheckPickCodes = CheckPickCodes->isChecked();
  s.CheckDataFileName = CheckDataFileName->isChecked();
  s.ExchangeDirAndConst = ExchangeDirAndConst->isChecked();
  s.CheckAngles = CheckAngles->isChecked();
  s.CheckAnglesEnabled = CheckAngles->isEnabled();
  s.CheckTraceNumber = CheckTraceNumber->isChecked();
  s.UsePickVelocitiesAsciiColums = UsePickVelocitiesAsciiColums->isChecked();
  s.AddMeridianStripes = AddMeridianStripes->isChecked();
  s.AddMeridianStripesValue = AddMeridianStripesValue->value();
  s.TomographyGroup = TomographyGroup->ItemIndex();
  s.ExportSeveralPickFiles1 = ExportSeveralPickFiles1->isChecked();
  s.TomoUseYAsZCoord = TomoUseYAsZCoord->isChecked();
  s.KMLLatitudeCoordinate = KMLLatitudeCoordinate->ItemIndex();
  s.KMLUtmToDegreeConversion = KMLUtmToDegreeConversion->isChecked();
  s.KMLUtmToDegreeZoneCombo = S(KMLUtmToDegreeZoneCombo->currentText());
  s.KLMIconSize = KLMIconSize->value();
  s.KMLNthPick = S(KMLNthPick->text());
  s.KMLMinMaxMedValue = KMLMinMaxMedValue->isChecked();
  s.KMLCoordinateWaypoints = KMLCoordinateWaypoints->ItemIndex();
  s.KMLCoordinateWaypointsStyle = KMLCoordinateWaypointsStyle->ItemIndex();
  s.KMLViewPicksWithCoordinates = KMLViewPicksWithCoordinates->isChecked();
  s.KMLNthKMLPickEdit = KMLNthKMLPickEdit->value();
  s.KMLWaypointsDecimalPlaces = KMLWaypointsDecimalPlaces->value();
  s.KMLDepths = KMLDepths->ItemIndex();
  s.KMLVelocity = S(KMLVelocity->text());
  s.UsePickVelocitiesAsciiKml = UsePickVelocitiesAsciiKml->isChecked();
  s.KMLElevationReferenceEdit = S(KMLElevationReferenceEdit->text());
  s.KMLUseTraceHeaderElevations = KMLUseTraceHeaderElevations->isChecked();
  s.GN1ONREdit = S(GN1ONREdit->text());
  s.GN1VelocityEdit = S(GN1VelocityEdit->text());
  s.GN1RichtungEdit = S(GN1RichtungEdit->text());
  s.AmplitudeClassEdit = S(AmplitudeClassEdit->text());
  s.ReferenceAmpEdit = S(ReferenceAmpEdit->text());
  s.LuftTriggerung = LuftTriggerung->isChecked();
  s.GN2VelocityEdit = S(GN2VelocityEdit->text());
  for (int i = 1; i <= kGNDirectionClasses; ++i) {
    // The table returns a null pointer for a cell that was never filled, which is the case until
    // FillAngleGrid has run. Such a class passes on an empty text.
    const QTableWidgetItem* item = GN2AngleStringGrid->item(i, 1);
    s.GN2AngleTexts[size_t(i)] = item ? S(item->text()) : std::string();
  }
  s.SpinEdit1 = SpinEdit1->value();
  s.SpinEdit2 = SpinEdit2->value();
  s.SpinEdit3 = SpinEdit3->value();
  s.SpinEdit4 = SpinEdit4->value();
  s.SpinEdit5 = SpinEdit5->value();
  s.SpinEdit6 = SpinEdit6->value();
  s.SpinEdit8 = SpinEdit8->value();
  s.CheckBox1 = CheckBox1->isChecked();
  s.GNAllcode = GNAllcode->isChecked();
  s.GNSwitchAngles = GNSwitchAngles->isChecked();
  s.GNUseRotationAroundZ = GNUseRotationAroundZ->isChecked();
  s.GNProjection = GNProjection->isChecked();
  s.GN3DView = GN3DView->isChecked();
  return s;
}

void TPickSave::ShowListing(const TExportListing& Listing) {
  if (!Listing.Shown) return;
  ListBox1->clear();
  for (const std::string& line : Listing.Lines) ListBox1->addItem(Q(line));
  // The listing is sized to the dialog and raised first, the exit button second; the other way
  // round the list would cover the button.
  ListBox1->setGeometry(rect());
  ListBox1->setVisible(true);
  ListBox1->raise();
  ExitListBox1->setVisible(true);
  ExitListBox1->raise();
}

// Takes the dialog through one save: widgets to settings, RunPickSave, then the results back to
// the widgets. The settings are passed as a changeable copy, and the file name and the
// several-files choice are read back from it, since the save may alter them.
void TPickSave::SaveButtonClick(bool Automatic) {
  // Settings does not carry the separator, so it has to be in PickSaveDialog before the save runs.
  PickSaveDialog.FreeAsciiSeparator = std::max(SeparatorGroupBox->ItemIndex(), 0);
  TPickSaveSettings s = Settings();
  TPickSaveOutcome outcome;
  RunPickSave(s, Automatic, outcome);
  if (S(FileNameEdit->text()) != s.FileNameEdit) FileNameEdit->setText(Q(s.FileNameEdit));
  ExportSeveralPickFiles->setChecked(s.ExportSeveralPickFiles);
  if (s.FormatGroup == kSaveGNMigration) FillAngleGrid();
  ShowListing(outcome.Listing);
  // The save may just have created the target file, so the label is brought up to date.
  FileNameEditChange();
  if (outcome.Close) {
    close();
    if (ListBox1->isVisible()) ExitListBox1Click();
  }
}

void TPickSave::closeEvent(QCloseEvent* event) {
  FileNameEdit->setEnabled(true);
  FileNameLabel->setEnabled(true);
  // Only the GN migration format closes the 3D point view and the borehole view along with the
  // dialog. Without an installed service both calls do nothing, so closing works in that case too.
  if (FormatGroup->ItemIndex() == kSaveGNMigration) {
    CurrentPickSaveServices().Close3DPointView();
    CurrentPickSaveServices().CloseBoreholeView();
  }
  QDialog::closeEvent(event);
}
