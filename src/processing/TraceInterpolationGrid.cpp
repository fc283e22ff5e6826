/*
 * Runs the value table of the trace-edit dialog, its loading and saving, the marker and f-k zone
 * controls, and the example previews. The table exists as widget cells, as text in Grid and as
 * numbers in EditValueTable: TakeGrid reads the widget into Grid, the free GridToEditValues turns
 * text into numbers, the free SetEditToStringGrid goes back to text, and ShowGrid fills the
 * widget. Handlers that compute rows show them first and then call the member GridToEditValues,
 * which reads the widget, sorts and draws the marks. Edited parameters go to CurrentStep, and the
 * example trace is replotted if that option is checked.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "processing/TraceInterpolationWindow.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/RunOutputs.h"
#include "core/TextRoutines.h"
#include "core/TraceChecks.h"
#include "picking/PickListOperations.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "processing/EditValueTable.h"
#include "processing/ExamplePreview.h"
#include "processing/GainCurves.h"
#include "processing/MaxPhase.h"
#include "processing/OneDDialogLogic.h"
#include "processing/ProcessingStep.h"
#include "processing/StepRefusals.h"
#include "processing/TraceProcessingServices.h"
#include "processing/TraceStart.h"
#include "processing/WholeFileFrame.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Rows (trace, value) of the table written into a grid of exactly that many rows.
void TableRowsToGrid(TEditGrid& grid, bool positions) {
  const EditValueTableState& t = EditValueTable;
  // The count is held to 0..kMaxEditValues before it is used as an index. Value i sits at index i
  // of the table and in row i of the grid, so the loop starts at 1.
  const int32_t count = std::clamp(t.EditValueCount, 0, kMaxEditValues);
  // An empty table leaves the grid and its present rows untouched.
  if (count == 0) return;
  // One row more than there are values, because row 0 holds the headings: 3 values need 4 rows.
  grid.SetRowCount(count + 1);
  // These rows come from no marker: a comment read before is not theirs.
  std::fill(grid.CommentCodes.begin(), grid.CommentCodes.end(), 0);
  for (int32_t i = 1; i <= count; ++i) {
    const size_t u = size_t(i);
    grid.Cell(0, i) = std::to_string(i);
    // Column 1 shows either the position along the profile or the whole trace number, as the
    // caller chooses with positions; the value itself goes to column 2 in both cases.
    grid.Cell(1, i) = positions ? FormatGeneral(t.EditValuePositions[u], 10) : std::to_string(t.EditValueTraceNumbers[u]);
    grid.Cell(2, i) = FormatGeneral(t.EditValues[u], 10);
  }
}

}  // namespace

// ---------------------------------------------------------------- grid cells

void TTraceInterpolationProcessing::ShowGrid() {
  // While the cells are filled the table widget emits no signals, so a refill cannot be mistaken
  // for typing by whatever is connected to its cell changes.
  const QSignalBlocker block(StringGrid1);
  StringGrid1->setColumnCount(Grid.ColCount);
  StringGrid1->setRowCount(Grid.RowCount());
  for (int r = 0; r < Grid.RowCount(); ++r)
    for (int c = 0; c < Grid.ColCount; ++c) {
      // item() returns null for a cell that was never set. The new item belongs to the table
      // widget from setItem on, so it is not deleted here.
      QTableWidgetItem* item = StringGrid1->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        StringGrid1->setItem(r, c, item);
      }
      item->setText(Q(Grid.Cell(c, r)));
      // Headings and row numbers are not typed into.
      const Qt::ItemFlags flags = r == 0 || c == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable;
      // Neither set of flags contains ItemIsSelectable, so even the cells that can be typed into
      // cannot be selected.
      item->setFlags(flags);
    }
  StringGrid1->setColumnWidth(0, Grid.Column0Width);
  FitTableToColumns(StringGrid1);
}

// Copies the widget's size and text into Grid, so that what the user has just typed counts.
// Everything Grid held before is overwritten: a change made to Grid alone must pass through
// ShowGrid before this runs, or it is lost. A cell without an item is read as empty text.
void TTraceInterpolationProcessing::TakeGrid() {
  Grid.ColCount = StringGrid1->columnCount();
  Grid.SetRowCount(StringGrid1->rowCount());
  for (int r = 0; r < Grid.RowCount(); ++r)
    for (int c = 0; c < Grid.ColCount; ++c) {
      const QTableWidgetItem* item = StringGrid1->item(r, c);
      Grid.Cell(c, r) = item ? item->text().toStdString() : std::string();
    }
}

void TTraceInterpolationProcessing::ResetEditGridFor(bool EmptyTable) {
  ResetEditGrid(Grid, SelectedName(), TraceDialog.DialogStepGroup, EmptyTable);
  ShowGrid();
}

void TTraceInterpolationProcessing::SetEditToStringGrid() {
  ::SetEditToStringGrid(Grid, SelectedName(), TraceDialog.DialogStepGroup);
  if (SelectedName() == "markerinterpol") ::ShowCumulativeMarkerDistances(Grid);
  ShowGrid();
}

// Sends the numbers out to the grid and reads them back, so that a table filled by code takes the
// same path as typed rows and its marks are redrawn.
void TTraceInterpolationProcessing::RefillGridFromTable() {
  SetEditToStringGrid();
  GridToEditValues();
}

// Makes the widget's text the table's numbers and then shows them again. The order matters: the
// widget is read first, sorting comes before the text is rewritten so that the rows appear in
// their new order, and the marks are drawn last, from the finished table.
void TTraceInterpolationProcessing::GridToEditValues(bool FromActualize) {
  TraceProcessingHost& host = CurrentTraceProcessingHost();
  const std::string name = SelectedName();
  if (name == "move" && FromActualize) host.ReplotProfile();
  TakeGrid();
  ::GridToEditValues(Grid, name);
  const bool zone = IsZoneFilterStep(name);
  // The zone polygon keeps its order; every other table is ordered by trace.
  if (!zone) SortEditValues();
  ::SetEditToStringGrid(Grid, name, TraceDialog.DialogStepGroup);
  if (name == "markerinterpol") ::ShowCumulativeMarkerDistances(Grid);
  ShowGrid();
  // "ActualizeProfile" of "move" shows every row's trace at its new time over
  // the freshly plotted profile, and the curve on top.
  const bool moved = name == "move" && FromActualize;
  if (moved) {
    const EditValueTableState& t = EditValueTable;
    for (int32_t i = 1; i <= std::min(t.EditValueCount, kMaxEditValues); ++i) {
      // The example trace number and pick value are shared state; after the loop they hold those
      // of the last row drawn.
      OneDDialog.ExampleTraceNumber = t.EditValueTraceNumbers[size_t(i)];
      TraceDialog.ExamplePickValue = t.EditValues[size_t(i)];
      host.DrawMovedTrace(OneDDialog.ExampleTraceNumber, TraceDialog.ExamplePickValue);
    }
  }
  host.DrawEditValueMarks(name, MuteAbove->isChecked(), MuteBelow->isChecked(), moved);
  // This draws the curve from the values just read; it does nothing until the gain curve view has
  // been built.
  if (name == "manual gain (y)") PlotGainCurveDb(true);
}

// Member and free function share one name here. The leading :: calls the free one, which works on
// Grid, so the widget has to be read before it and filled again after it.
void TTraceInterpolationProcessing::ShowCumulativeMarkerDistances() {
  TakeGrid();
  ::ShowCumulativeMarkerDistances(Grid);
  ShowGrid();
}

// Removing and inserting work only from column 0, the row numbers, and only while their button is
// checked; the heading row is ignored. A removal is taken into the table at once. An inserted row
// is only shown and enters the table at the next GridToEditValues, which for "manual gain (y)"
// follows in the same click.
void TTraceInterpolationProcessing::StringGrid1MouseDown(int Column, int Row) {
  if (Row < 1) return;
  const std::string name = SelectedName();
  TakeGrid();
  if (RemoveMarker->isChecked() && Column == 0) {
    RemoveGridRow(Grid, Row);
    RenumberGridRows(Grid, name);
    // GridToEditValues starts by reading the widget, so the shortened grid must be shown first;
    // otherwise the removed row would come back.
    ShowGrid();
    GridToEditValues();
  } else if (InsertMarker->isChecked() && Column == 0) {
    InsertGridRow(Grid, Row);
    RenumberGridRows(Grid, name);
    ShowGrid();
  }
  if (name == "manual gain (y)") GridToEditValues();
}

void TTraceInterpolationProcessing::StringGrid1KeyUp(int Key) {
  if (SelectedName() == "markerinterpol" && Key != 13) ShowCumulativeMarkerDistances();
}

// Mirrors the three marker buttons in the shared TraceDialog state. StringGrid1MouseDown reads the
// buttons themselves, not these copies.
void TTraceInterpolationProcessing::InsertMarkerClick() {
  TraceDialog.RemoveMarker = RemoveMarker->isChecked();
  TraceDialog.InsertMarker = InsertMarker->isChecked();
  TraceDialog.ChangeMarker = ChangeMarker->isChecked();
}

// ------------------------------------------------------------ load and save

void TTraceInterpolationProcessing::SaveEditValuesClick() {
  // Brings cells typed just before the click into the table before anything is written.
  GridToEditValues();
  const std::string name = CurrentStep.CurStepName;
  std::string answer;
  bool confirmed = false;
  if (name == "markerinterpol") {
    // Keeps the text after the last slash or backslash. Without either, find_last_of gives npos,
    // and npos + 1 wraps to 0, so the whole name stays. For example "p/line1.00t" becomes
    // "line1.00t", loses its last extension and is offered as "LINE1".
    std::string base = Files.DataFileNames[1].substr(Files.DataFileNames[1].find_last_of("\\/") + 1);
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
    answer = UpperCaseAscii(base);
    confirmed = InputText("file name without extension", "enter the filename without extension", answer);
  } else {
    answer = "001";
    confirmed = InputText("file name extension", "enter the extension of the filename", answer);
  }
  if (!confirmed || answer.empty()) return;
  std::vector<std::string> comments;
  if (name == "markerinterpol" && CommentMarker->isChecked()) {
    for (int32_t r = 1; r < Grid.RowCount(); ++r) {
      const std::string& cell = Grid.Cell(0, r);
      // A comment is what follows the first blank in column 0: "3 bridge" gives "bridge". A row
      // with a bare number adds an empty text, so that the list stays in step with the rows.
      const size_t blank = cell.find(' ');
      comments.push_back(blank == std::string::npos ? std::string() : cell.substr(blank + 1));
    }
  }
  // A saved gain curve is the one a start then names.
  if (WriteEditValueFile(name, answer, comments) && name == "manual gain (y)")
    lastOpenedFile_ = EditValueFileName(name, answer);
}

// What happens to the chosen file depends on the step. "correct 3Dtopography" only remembers its
// name, "markerinterpol" with the view-only box takes just its marker traces, and otherwise its
// rows replace the table.
void TTraceInterpolationProcessing::LoadEditValuesClick() {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = EditValueLoadFilter(CurrentStep.CurStepName);
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string file = chosen.Files.front();
  const std::string name = SelectedName();
  EditValueTableState& t = EditValueTable;
  if (name == "correct 3Dtopography") {
    lastOpenedFile_ = file;
    OneDDialog.TopographyFileName = file;
    return;
  }
  if (MarkerInterpolViewOnly->isChecked() && name == "markerinterpol") {
    std::string shiftText = "0";
    if (!InputText("shift marker position", "enter the shiftvalue for the first marker", shiftText) || shiftText.empty())
      return;
    double shift = 0;
    if (!TryParseReal(shiftText, shift)) return;
    // ReadEditValueFile has no table of its own and fills the shared one, so the table is copied
    // first. Afterwards the copy is put back, with only the marker trace list and its count
    // carried over from the file for the replot.
    const EditValueTableState kept = t;
    ReadEditValueFile(file);
    ViewOnlyMarkerTraces(float(shift));
    const std::vector<int32_t> markers = t.MarkerInterpolationTraces;
    const int32_t markerCount = t.MarkerInterpolationTraceCount;
    t = kept;
    t.MarkerInterpolationTraces = markers;
    t.MarkerInterpolationTraceCount = markerCount;
    CurrentTraceProcessingHost().ReplotProfile();
    return;
  }
  // A file that cannot be read, or holds no row, leaves the table (and the
  // gain curve a start names) as they were.
  const EditValueTableState kept = t;
  if (!ReadEditValueFile(file)) {
    // The message appears only if the file can be opened, which means that its content was the
    // trouble. The table is restored before the message, so it is whole again however that call
    // ends.
    const bool opened = CanOpenFile(file);
    t = kept;
    if (opened) ShowErrorAbort("error during reading file " + file);
    return;
  }
  lastOpenedFile_ = file;
  // Only the values are taken from the file; the trace numbers stay, row by row. With traces 10
  // and 20 in the table and 12 and 25 in the file, the loaded values end up at 10 and 20.
  if (name == "markerinterpol" && MarkerInterpolIgnoreTraceNumbers->isChecked())
    for (int32_t i = 1; i <= t.EditValueCount; ++i) t.EditValueTraceNumbers[size_t(i)] = kept.EditValueTraceNumbers[size_t(i)];
  SetEditToStringGrid();
  // The gain curve is plotted directly from the loaded numbers, without reading them back from the
  // grid's text; the other steps need that way back for sorting and marks.
  if (name == "manual gain (y)")
    PlotGainCurveDb(true);
  else
    GridToEditValues();
}

// ------------------------------------------------------------- marker panel

void TTraceInterpolationProcessing::ReadMarkerClick() {
  // Two sources feed the table here. "static correction" and "muting" take their points from a
  // topography file the user picks; the other steps take the distance markers of the current data
  // file. Both ways show the grid and then read it back. GetZeroTracesButtonClick also comes here
  // for "extract".
  TraceProcessingHost& host = CurrentTraceProcessingHost();
  host.MakeLineCurrent(1);
  const std::string name = SelectedName();
  EditValueTableState& t = EditValueTable;
  CurrentStepState& st = CurrentStep;
  if (name == "static correction" || name == "muting") {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory + "/ROHDATA";
    request.Filter = "Topography-data(*.TOP)|*.TOP|all files|*.*";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    bool error = false;
    LoadEditPointsFromFile(error, Files.DataFileNames[1], chosen.Files.front());
    if (error) return;
    TableRowsToGrid(Grid, false);
    ShowGrid();
    GridToEditValues();
    return;
  }
  Flags.EditStepError = false;
  if (!CurrentTraceTableScans().ReadDistanceMarkers(Files.DataFileNames[1], st.CurStepParam1, st.CurStepParam3,
                                                     st.CurStepValue3, st.CurStepValue4, st.CurStepParam4,
                                                     CommentMarker->isChecked()))
    return;
  if (name == "extract") {
    for (int32_t i = 1; i <= t.EditValueCount; ++i) {
      // With "extract" a row's value is itself a trace number, and it starts as the marker's own:
      // a marker at trace 57 gives the row 57, 57.
      t.EditValues[size_t(i)] = float(t.EditValueTraceNumbers[size_t(i)]);
      t.EditValuePositions[size_t(i)] = 0;
    }
  } else {
    AppendTraceMarkerRows(FirstTraceMarker->isChecked(), LastTraceMarker->isChecked());
  }
  SetEditToStringGrid();
  // Column 2 is set after SetEditToStringGrid, which writes the grid from the table. It gets the
  // trace number for "extract" and otherwise the same CurStepValue2 in each row; GridToEditValues
  // below then turns this text into the table's values.
  for (int32_t i = 1; i <= t.EditValueCount; ++i)
    Grid.Cell(2, i) = name == "extract" ? std::to_string(t.EditValueTraceNumbers[size_t(i)])
                                        : FormatGeneral(st.CurStepValue2, 10);
  ShowGrid();
  GridToEditValues();
}

// Works on the text as typed and only shows the result. Sorting the table and drawing the marks
// wait for the next call of GridToEditValues.
void TTraceInterpolationProcessing::CalcMarkerIncClick() {
  TakeGrid();
  CalcMarkerIncrements(Grid, SelectedName());
  ShowGrid();
}

// Reads the markers of each chosen profile and writes them to a marker file. The work runs through
// the shared file names, header and value table, so the names and the header of the profile open
// before are put back at the end; the table keeps the rows of the last profile read.
void TTraceInterpolationProcessing::BatchSaveMarkerFileClick() {
  FileDialogRequest request;
  request.Title = "multi files choice";
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "data(*.??t)|*.??t";
  const std::string saved = Files.DataFileNames[1];
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // Two labels of one profile would share its marker file: the later one
  // gets a name of its own, or nothing is written.
  std::vector<int> naming;
  // n selects a variant of the name for file i: 0 is the usual one, another number asks
  // ApartBaseName for a distinct base name in the project folder. The choice for each file comes
  // back in naming and is used again when the file is written.
  const auto markerFile = [&](size_t i, int n) {
    const std::string usual = MarkerFileNameOf(chosen.Files[i]);
    if (n == 0) return usual;
    const std::string leaf = usual.substr(usual.find_last_of('/') + 1);
    // The last four characters, the length of ".mar", are cut before the base name is varied and
    // the extension is added again: "LINE1.mar" passes on "LINE1".
    return Dirs.ProjectDirectory + "/" + ApartBaseName(leaf.substr(0, leaf.size() - 4), chosen.Files[i], n) + ".mar";
  };
  if (!DecideRunOutputs(chosen.Files, [&](size_t i, int n) { return std::vector<std::string>{markerFile(i, n)}; },
                        naming))
    return;
  CurrentStepState& st = CurrentStep;
  for (size_t i = 0; i < chosen.Files.size(); ++i) {
    const std::string& file = chosen.Files[i];
    // ReadParameterFile is handed no file name, so the shared names must point to this profile
    // before it is called.
    Files.DataFileNames[1] = file;
    Files.HeaderFileName = SecondHeaderNameOf(file);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 1, 0);
    Flags.EditStepError = false;
    // A failed read ends the batch with break, not return, so that the names and header below are
    // still restored. Marker files written up to then remain.
    if (!CurrentTraceTableScans().ReadDistanceMarkers(file, st.CurStepParam1, st.CurStepParam3, st.CurStepValue3,
                                                       st.CurStepValue4, st.CurStepParam4, CommentMarker->isChecked()))
      break;
    AppendTraceMarkerRows(FirstTraceMarker->isChecked(), LastTraceMarker->isChecked());
    // A profile whose file cannot be made is skipped.
    WriteMarkerFile(markerFile(i, naming[i]), st.CurStepValue2, true);
  }
  Files.DataFileNames[1] = saved;
  Files.HeaderFileName = SecondHeaderNameOf(saved);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // Without a profile open before the batch there is no header to read back.
  if (!saved.empty()) ReadParameterFile(1, 1, 0);
}

void TTraceInterpolationProcessing::InterpolateGroupsClick() {
  // Cleared first, so that the check further down sees only an error raised by this run.
  Flags.EditStepError = false;
  const CurrentStepState& st = CurrentStep;
  // For "extract" the four step values limit an area in which trace ranges are looked up; for the
  // other steps they are the parameters of a periodic filling.
  if (SelectedName() == "extract") {
    if (!CurrentTraceTableScans().FindTraceRangesInArea(Files.DataFileNames[1], st.CurStepValue1, st.CurStepValue2,
                                                         st.CurStepValue3, st.CurStepValue4))
      return;
  } else {
    FillPeriodicEditValues(false, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4);
  }
  if (Flags.EditStepError) return;
  TableRowsToGrid(Grid, false);
  ShowGrid();
  GridToEditValues();
}

void TTraceInterpolationProcessing::GetZeroTracesButtonClick() {
  if (SelectedName() == "extract") {
    ReadMarkerClick();
    return;
  }
  Flags.EditStepError = false;
  if (!CurrentTraceTableScans().FindZeroTraceRanges(Files.DataFileNames[1])) return;
  TableRowsToGrid(Grid, false);
  ShowGrid();
  GridToEditValues();
}

void TTraceInterpolationProcessing::GetFactorsFor3DFileClick() {
  Flags.EditStepError = false;
  // With "split file" the button reads the ensembles: the parts start at them.
  if (SelectedName() == "split file") {
    if (!CurrentTraceTableScans().FindEnsembleStartTraces(Files.DataFileNames[1])) return;
    TableRowsToGrid(Grid, false);
    ShowGrid();
    GridToEditValues();
    return;
  }
  if (!CurrentTraceTableScans().ComputeLineScaleFactors3D(Files.DataFileNames[1])) return;
  // These factors are listed by position, hence true; the ensemble starts above are listed by
  // trace number.
  TableRowsToGrid(Grid, true);
  ShowGrid();
  GridToEditValues();
}

void TTraceInterpolationProcessing::LoadPickDataClick() {
  Flags.EditStepError = false;
  if (!CurrentTraceProcessingHost().LoadPickFile()) return;
  PicksToEditValues(Picks.PickCount, Picks.PickList, true);
  // If the conversion of the picks flags an error, the method ends before the grid is changed.
  if (Flags.EditStepError) return;
  TableRowsToGrid(Grid, true);
  ShowGrid();
  GridToEditValues();
}

// "load trace delays" (static corrections) fills the table with the places
// where the trace delay changes along the profile; "apply on whole line"
// repeats the entered points periodically over all traces.
void TTraceInterpolationProcessing::ApplyOnAllShotsClick() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  CurrentTraceProcessingHost().MakeLineCurrent(1);
  EditValueTableState& t = EditValueTable;
  // The button says "load trace delays" with both static corrections.
  if (name == "static correction" || name == "correct for 2 layers") {
    // The walk over the traces ends at a set cancel flag with an empty table.
    Flags.CancelFlag = false;
    CollectTraceValueChanges(Files.DataFileNames[1]);
  } else {
    // The points as typed are the ones repeated.
    TakeGrid();
    ::GridToEditValues(Grid, name);
    // The typed points may stand in any order; they are put in trace order before they are
    // repeated.
    SortEditValues();
    ExtendMutingPointsToAllTraces();
    if (name == "muting") {
      // Each muting point gets its position from its trace number: with a start of 10 and an
      // increment of 0.5, trace 5 lies at 10 + 0.5 * 4 = 12. The trace is then computed back from
      // the stored position, (12 - 10) / 0.5 + 1 = 5, rounded to a whole number. An increment of 0
      // skips this division and keeps the trace number.
      const ProfileState& p = Profile;
      for (int32_t i = 1; i <= t.EditValueCount; ++i) {
        const size_t r = size_t(i);
        t.EditValuePositions[r] = float(p.ProfileStart + double(p.TraceIncrement) * (t.EditValueTraceNumbers[r] - 1));
        if (p.TraceIncrement != 0)
          t.EditValueTraceNumbers[r] =
              int32_t(std::nearbyint((double(t.EditValuePositions[r]) - p.ProfileStart) / p.TraceIncrement)) + 1;
      }
    }
  }
  SetEditToStringGrid();
  GridToEditValues();
}

// ----------------------------------------------------------------- f-k zones

void TTraceInterpolationProcessing::GenerateSpectrumClick(TTraceSender Sender) {
  // Serves two callers. For the sequence dialog it only restores the controls from the stored step
  // and returns without computing a spectrum. Otherwise it computes one and, if that succeeds,
  // prepares the velocities, the grid and the zone for it.
  CurrentStepState& st = CurrentStep;
  TraceProcessingState& d = TraceDialog;
  const std::string name = SelectedName();
  const auto velocityTexts = [this] {
    const char* labels[] = {"", "1.neg. vel.[", "2.neg. vel.[", "1.pos. vel.[", "2.pos. vel.["};
    const char* hints[] = {"", "enter the first negative velocity for generating the fk-fan filter",
                           "enter the second negative velocity for generating the fk-fan filter",
                           "enter the first positive velocity for generating the fk-fan filter",
                           "enter the second positive velocity for generating the fk-fan filter"};
    for (int r = 1; r <= 4; ++r) {
      FilterLabel[size_t(r)]->setText(Q(labels[r] + Profile.VelocityUnit + "]"));
      FilterEdit[size_t(r)]->setToolTip(hints[r]);
    }
  };
  if (Sender == TTraceSender::SequenceProcessing) {
    FKSpectrumGroupBox1->show();
    // The choices are set quietly because FKSpectrumInputClick is called once below, after the
    // step values have been settled.
    FKSpectrumFilterRange->SetItemIndexQuietly(st.CurStepParam3);
    FKSpectrumTaper->SetItemIndexQuietly(st.CurStepParam4);
    FKSpectrumInput->SetItemIndexQuietly(st.CurStepParam5);
    // In a stored step, values 1 and 2 carry the taper widths. They must be copied here, because
    // both are set to zero a few lines further down.
    if (st.CurStepParam4 > 0) {
      d.FKTaperWidthF = RoundedStepValue(st.CurStepValue1);
      d.FKTaperWidthK = RoundedStepValue(st.CurStepValue2);
    }
    // Value 4 is kept for inputs 4 and 5 only; the other three values are cleared whatever the
    // input.
    if (st.CurStepParam5 != 4 && st.CurStepParam5 != 5) st.CurStepValue4 = 0;
    st.CurStepValue1 = st.CurStepValue2 = st.CurStepValue3 = 0;
    velocityTexts();
    FKSpectrumInputClick();
    UpdateStepPrompts();
    Highlighted["fk filter"] = true;
    FKFilterBox1->hide();
    StepGroupBox[5]->hide();
    ControlPanel->hide();
    ShowStepValues();
    return;
  }
  // A new spectrum is made of the line, not of the spectrum shown.
  EndZoneMode();
  bool shown = false;
  {
    // The destructor enables the dialog again when the block is left, even if the computation
    // throws.
    struct Disable {
      QWidget* w;
      explicit Disable(QWidget* widget) : w(widget) { w->setEnabled(false); }
      ~Disable() { w->setEnabled(true); }
    } disable(this);
    shown = GenerateZoneSpectrum(name, RunImages(), name == "2D-Walsh filter" && TimeSliceCheckBox->isChecked());
  }
  if (!shown) return;
  Highlighted[name] = true;
  velocityTexts();
  UpdateStepPrompts();
  // Filter1EditChange rebuilds the zone polygon from typed velocities only while this flag is set.
  d.FKSpectrumShown = true;
  // A zone defined for an earlier spectrum is carried over: its velocities return to the step
  // values, and for inputs 1 and 4 the polygon is built from them again. The first time, the
  // values are set to 0 and the grid is emptied.
  if (d.FKZoneDefined) {
    for (int k = 1; k <= 4; ++k) CurStepValue(k) = d.FKZoneVelocities[size_t(k)];
    const int input = FKSpectrumInput->ItemIndex();
    if (input == 1 || input == 4) {
      BuildFKVelocityPolygon(input);
      SetEditToStringGrid();
    }
    if (input == 0) GridToEditValues();
  } else {
    for (int k = 1; k <= 4; ++k) CurStepValue(k) = 0;
    ResetEditGridFor(true);
  }
  d.FKZoneDefined = true;
  ArrangeStepGroup();
  ShowStepValues();
  // For inputs 1 to 4 the grid is read only after the group has been arranged and the values
  // shown, so the zone marks are drawn last.
  if (FKSpectrumInput->ItemIndex() >= 1 && FKSpectrumInput->ItemIndex() <= 4) GridToEditValues();
}

// Emptying the grid alone would leave the old corners in the table; reading the empty grid back
// removes them there and redraws the marks.
void TTraceInterpolationProcessing::ResetFKPolygonClick() {
  ResetEditGridFor(true);
  GridToEditValues();
}

void TTraceInterpolationProcessing::FKSpectrumTaperFEditChange() {
  const std::string text = FKSpectrumTaperFEdit->text().toStdString();
  // An empty box or a lone minus sign is a number still being typed: the last width stays in force
  // and no message appears.
  if (text.empty() || text == "-") return;
  int32_t v = 0;
  if (!TryParseInt(text, v)) {
    // A number too large for the width waits for Start, which names it.
    if (!IsOversizedInteger(text)) ShowErrorOk("'" + text + "' is not a valid integer value");
    return;
  }
  TraceDialog.FKTaperWidthF = v;
}

void TTraceInterpolationProcessing::FkSpectrumTaperkEditChange() {
  const std::string text = FkSpectrumTaperkEdit->text().toStdString();
  if (text.empty() || text == "-") return;
  int32_t v = 0;
  if (!TryParseInt(text, v)) {
    // A number too large for the width waits for Start, which names it.
    if (!IsOversizedInteger(text)) ShowErrorOk("'" + text + "' is not a valid integer value");
    return;
  }
  TraceDialog.FKTaperWidthK = v;
}

// -------------------------------------------------------------- parameters

void TTraceInterpolationProcessing::Filter1EditEnter(int Row) {
  // Marks the entered row and clears the others: entering row 3 leaves only flag 3 set.
  for (int r = 1; r <= 4; ++r) OneDDialog.FilterEditFocus[size_t(r)] = r == Row;
}

// Brings whatever depends on a step value up to date, after typing as well as after spinning. The
// new value must already be in CurrentStep. For "markerinterpol" a change of value 2 is written to
// column 2 of each row, replacing entries typed there one by one.
void TTraceInterpolationProcessing::RecomputeAfterValueChange(int Row) {
  const std::string name = SelectedName();
  if (Row == 2 && name == "markerinterpol") {
    TakeGrid();
    for (int32_t r = 1; r < Grid.RowCount(); ++r) Grid.Cell(2, r) = FormatGeneral(CurrentStep.CurStepValue2, 10);
    ShowGrid();
    GridToEditValues();
    return;
  }
  if (Row == 1 && name == "energy decay") UpdateEnergyDecayGains();
  if (Row == 1 || Row == 2) {
    if (name == "scaled windowgain(x)") UpdateWindowMean(Row == 1 ? 7 : 10);
    if (name == "correct max. phase" || name == "corr.max.phase/wrap") {
      UpdateMeanPhaseTime();
      if (CurrentStep.CurStepParam2 == 1)
        FilterEdit[3]->setText(Q(FormatGeneral(CurrentStep.CurStepValue3, 7)));
    }
  }
}

void TTraceInterpolationProcessing::UpdateEnergyDecayGains() {
  std::vector<float>& gains = TraceDialog.EnergyDecayGains;
  // Cleared before the checks, so that without a file, or after a failed computation, no gains of
  // an earlier value remain.
  gains.clear();
  const std::string& data = Files.DataFileNames[1];
  if (data.empty()) return;
  CurrentTraceProcessingHost().MakeLineCurrent(1);
  if (!ComputeEnergyDecayCurve(data, CurrentStep.CurStepValue1)) return;
  auto curve = std::make_unique<FilterArray>();
  const EditValueTableState& t = EditValueTable;
  InterpolateGainCurve(*curve, t.GainCurveSamples, t.EditValuePositions, t.EditValueCount, false);
  const size_t n = size_t(std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples));
  // Copies index 0 and one entry per sample, so that positions in both lists agree: 500 samples
  // give 501 entries.
  gains.assign(curve->begin(), curve->begin() + std::ptrdiff_t(n) + 1);
}

void TTraceInterpolationProcessing::UpdateWindowMean(int Digits) {
  // With the fix box checked, value 3 stays as the user entered it.
  if (FixWindowValue->isChecked() || Files.DataFileNames[1].empty()) return;
  CurrentTraceProcessingHost().MakeLineCurrent(1);
  MeanAbsoluteAmplitudeInWindow(Files.DataFileNames[1], CurrentStep.CurStepValue3);
  // If this new text reaches Filter1EditChange for row 3, no loop arises:
  // RecomputeAfterValueChange recomputes the mean only for rows 1 and 2.
  FilterEdit[3]->setText(Q(FormatGeneral(CurrentStep.CurStepValue3, Digits)));
}

void TTraceInterpolationProcessing::UpdateMeanPhaseTime() {
  CurrentStepState& st = CurrentStep;
  // Value 3 is a computed mean only while parameter 2 is 1; otherwise it is left alone. If the
  // computation fails it becomes 0, so that no mean of earlier limits remains.
  if (st.CurStepParam2 != 1 || Files.DataFileNames[1].empty()) return;
  CurrentTraceProcessingHost().MakeLineCurrent(1);
  if (!MeanMaxPhaseTime(Files.DataFileNames[1], st.CurStepValue1, st.CurStepValue2, false, true, st.CurStepValue3,
                        st.CurStepParam4, st.CurStepParam1))
    st.CurStepValue3 = 0;
}

void TTraceInterpolationProcessing::Filter1EditChange(int Row) {
  const std::string text = FilterEdit[size_t(Row)]->text().toStdString();
  double v = 0;
  // A text that is no number (yet) waits for the next key; Start refuses
  // what is left, naming the row.
  if (!TryParseReal(text, v)) return;
  // The value is stored first, because the recomputation, the preview and the polygon below work
  // from the current step and not from the text box.
  CurStepValue(Row) = float(v);
  RecomputeAfterValueChange(Row);
  if (ApplyFilterParameterChange->isChecked()) {
    bool error = false;
    PlotEditExampleTrace(error);
  }
  const std::string name = SelectedName();
  const int input = FKSpectrumInput->ItemIndex();
  // Inputs 1 and 4 are the ones whose polygon is built from the velocities in these rows, so a
  // changed velocity has to rebuild it and refill the grid.
  if (IsZoneFilterStep(name) && TraceDialog.FKSpectrumShown && (input == 1 || input == 4)) {
    BuildFKVelocityPolygon(input);
    RefillGridFromTable();
  }
  // A disabled box can still be checked, so both states are asked before the profile is replotted.
  if (ApplyOnOriginalData->isChecked() && ApplyOnOriginalData->isEnabled()) {
    DisplayTrace.DisplayCompensateStripes = IsSelected("compensate stripes");
    CurrentTraceProcessingHost().ReplotProfile();
  }
}

void TTraceInterpolationProcessing::SpinButton1UpClick(int Row) { SpinStepValue(Row, true); }

void TTraceInterpolationProcessing::SpinButton1DownClick(int Row) { SpinStepValue(Row, false); }

void TTraceInterpolationProcessing::SpinStepValue(int Row, bool Up) {
  DisplayTrace.DisplayCompensateStripes = IsSelected("compensate stripes") && ApplyOnOriginalData->isChecked();
  const std::string n = SelectedName();
  // These values count things: they step by one.
  const bool unit = (Row == 3 && (n == "suppress multiples" || n == "normalize profiles")) ||
                    (Row == 4 && (n == "correct max. phase" || n == "corr.max.phase/wrap" || n == "normalize profiles"));
  // The other values change by a percentage of themselves. At 10 percent, 200 rises to 220 and
  // then falls to 198, so up and down do not cancel out. A value of 0 stays 0, and a negative one
  // moves further from zero on the way up.
  const double p = FilterChangePercent->value() / 100.0;
  float& v = CurStepValue(Row);
  if (unit)
    v += Up ? 1 : -1;
  else
    v = float(v * (Up ? 1 + p : 1 - p));
  RecomputeAfterValueChange(Row);
  ShowStepValues();
  if (ApplyFilterParameterChange->isChecked()) {
    bool error = false;
    PlotEditExampleTrace(error);
  }
  if (ApplyOnOriginalData->isChecked() && ApplyOnOriginalData->isEnabled()) CurrentTraceProcessingHost().ReplotProfile();
}

// ------------------------------------------------------------------ preview

void TTraceInterpolationProcessing::PlotEditExampleTrace(bool& Error) {
  // isVisibleTo(this) asks whether a widget would show if the dialog did, so the choice of layout
  // is also right while the dialog itself is hidden.
  SaveReferenceTrace->setVisible(Image9->isVisibleTo(this) && TraceGroupBox->isVisibleTo(this));
  const std::string name = SelectedName();
  TStepImages images{};
  if (name == "manual gain (y)" && !Files.DataFileNames[1].empty()) PlotGainCurveDb(true);
  if (TraceGroupBox->isVisibleTo(this)) {
    // The position in this list is the image slot; slot 0 is empty. The trace group fills slots 1
    // to 5, the other layout below only 1 and 3.
    images = {nullptr, Image5, Image6, Image7, Image8, Image9};
    if (name == "timedependent decon.") {
      CurrentStepState& st = CurrentStep;
      // These controls are copied into the current step before the example trace is computed, so
      // that it follows what the dialog shows. A negative index, with nothing chosen, becomes 0.
      st.CurStepParam1 = TimeDecoNoiseEdit->value();
      st.CurStepParam2 = TimeDecoZeroPhase->isChecked() ? 1 : 0;
      st.CurStepParam3 = TimeDecoLimit->isChecked() ? 1 : 0;
      st.CurStepParam4 = std::max(TimeDecoWindowGroup->ItemIndex(), 0);
    }
  } else {
    images = {nullptr, Image1, nullptr, Image3, nullptr, nullptr};
  }
  Error = false;
  // Without a data file the caller is told through Error, and the shared EditStepError flag keeps
  // its state.
  if (Files.DataFileNames[1].empty()) {
    Error = true;
    return;
  }
  PlotExampleTrace(Error, images);
  Flags.EditStepError = Error;
}

void TTraceInterpolationProcessing::ShowGainCurveView(bool Show) {
  if (!Show) {
    if (GainCurveView) GainCurveView->hide();
    return;
  }
  if (!GainCurveView) {
    // The view is built on first use and afterwards only hidden and shown. It has a Qt parent as
    // well as this unique_ptr; the pointer is destroyed first, and a deleted widget leaves its
    // parent's list, so it is not deleted twice.
    GainCurveView = std::make_unique<QWidget>(this, Qt::Tool);
    GainCurveView->setObjectName("GainCurveView");
    GainCurveView->setWindowTitle("manual gain (y)");
    auto* l = new QHBoxLayout(GainCurveView.get());
    GainCurveImage = new TPreviewImage(300, 400, GainCurveView.get());
    GainTraceBefore = new TPreviewImage(90, 400, GainCurveView.get());
    GainTraceAfter = new TPreviewImage(90, 400, GainCurveView.get());
    l->addWidget(GainCurveImage);
    l->addWidget(GainTraceBefore);
    l->addWidget(GainTraceAfter);
  }
  GainCurveView->show();
  // Beside the dialog, whose grid and options it would cover.
  PlaceBeside(GainCurveView.get(), this);
}

void TTraceInterpolationProcessing::PlotGainCurveDb(bool WithAxes) {
  // Until the view has been shown once there is no image to draw on, and the grid is not refreshed
  // either.
  if (!GainCurveImage) return;
  PlotGainCurveImage(GainCurveImage->Picture(), WithAxes);
  GainCurveImage->RepaintPicture();
  ::SetEditToStringGrid(Grid, SelectedName(), TraceDialog.DialogStepGroup);
  ShowGrid();
  if (!Files.DataFileNames[1].empty()) {
    bool error = false;
    // Calls PlotExampleTrace directly. PlotEditExampleTrace calls this method for "manual gain
    // (y)", so going through it would recurse without end. The trace before the gain goes to slot
    // 1, the one after it to slot 2.
    PlotExampleTrace(error, {nullptr, GainTraceBefore, GainTraceAfter, nullptr, nullptr, nullptr});
  }
}

void TTraceInterpolationProcessing::TraceNumberSpinEditChange(QSpinBox* Edit) {
  int32_t v = 0;
  // Text that is no number counts as trace 0. The shared number is set before ShowStepValues, so
  // that the refreshed display already works with it.
  if (!TryParseInt(Edit->cleanText().toStdString(), v)) {
    v = 0;
    OneDDialog.ExampleTraceNumber = v;
    ShowStepValues();
  }
  OneDDialog.ExampleTraceNumber = v;
  bool error = false;
  PlotEditExampleTrace(error);
}

void TTraceInterpolationProcessing::UpDown1Click() {
  const float zoom = AxisZoomOfPosition(UpDown1->Position, false);
  // The images are scaled in two sets. Slots 3 and 4 share a zoom here and a first index in
  // UpDown5Click; slots 1, 2 and 5 do the same in UpDown2Click and UpDown4Click.
  for (int k : {3, 4}) ExampleImageScales.AxisZoom[size_t(k)] = zoom;
  bool error = false;
  PlotEditExampleTrace(error);
}

void TTraceInterpolationProcessing::UpDown2Click() {
  const float zoom = AxisZoomOfPosition(UpDown2->Position, true);
  for (int k : {1, 2, 5}) ExampleImageScales.AxisZoom[size_t(k)] = zoom;
  bool error = false;
  PlotEditExampleTrace(error);
}

void TTraceInterpolationProcessing::UpDown3Click() {
  // The edit group's own trace zooms the other way round.
  ExampleImageScales.AxisZoom[1] = 1 / AxisZoomOfPosition(UpDown3->Position, true);
  bool error = false;
  PlotEditExampleTrace(error);
}

void TTraceInterpolationProcessing::UpDown4Click() {
  // The new start is worked out from slot 1 alone and then given to the whole set, so its images
  // start at the same index even if they differed before.
  const int32_t first = FirstIndexOfPosition(UpDown4->Position, ExampleImageScales.FirstIndex[1]);
  for (int k : {1, 2, 5}) ExampleImageScales.FirstIndex[size_t(k)] = first;
  bool error = false;
  PlotEditExampleTrace(error);
}

void TTraceInterpolationProcessing::UpDown5Click() {
  // Slot 3 is the reference for this pair, and slot 4 follows it.
  const int32_t first = FirstIndexOfPosition(UpDown5->Position, ExampleImageScales.FirstIndex[3]);
  for (int k : {3, 4}) ExampleImageScales.FirstIndex[size_t(k)] = first;
  bool error = false;
  PlotEditExampleTrace(error);
}

void TTraceInterpolationProcessing::Image1MouseMove(int Slot, bool Preview, int X, int Y) {
  const std::array<std::string, 2> lines = ExampleCoordinateLines(Slot, X, Y);
  // Both lists must already hold two items, as the lines are written into existing items and none
  // are added here.
  QListWidget* list = Preview ? ShowCoordinates1 : ShowCoordinates;
  list->item(0)->setText(Q(lines[0]));
  list->item(1)->setText(Q(lines[1]));
}

void TTraceInterpolationProcessing::SaveReferenceTraceClick() {
  // The header variables describe the input again once the one-trace file is written.
  SaveCurrentHeaderGlobals();
  ::SaveReferenceTrace({nullptr, Image5, Image6, Image7, Image8, Image9}, "00t");
  RestoreCurrentHeaderGlobals();
}
