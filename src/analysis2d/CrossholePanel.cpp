/*
 * Builds the crosshole panel and carries out its commands. The shot list is held twice: as file
 * names in Import.FileNameList, counted from 1 with FileNameListCount, and as the cells of the
 * table, where names and positions can be typed over. Loading recordings fills both and sets the
 * count that bounds the loops of the other commands, so it has to come first. Generating positions
 * rewrites the rows, sorting reads the cells and writes both copies back, and generating depth
 * files packs cells and edits into one request. Loading also sets the import folder, which the
 * working directory choice may turn into the project directory.
 */
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis2d/CrossholePanel.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/CrossholeDepthFiles.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/FileNameRoutines.h"
#include "core/LongOperation.h"
#include "core/ProjectFolders.h"
#include "core/TextRoutines.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/Text1252.h"
#include "platform/WindowFit.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointViewServices.h"

namespace {

// Parent folder without a trailing separator, so that callers can append "/" themselves:
// "d:/data/shot1.dt1" gives "d:/data". A bare file name gives an empty string.
std::string FolderOfFile(const std::string& name) {
  std::string s = FromStoredName(name).parent_path().string();
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

// Drops the folder and raises the rest to capitals: "d:/data/shot1.dt1" becomes "SHOT1.DT1". The
// lambda takes an unsigned char because toupper is undefined for negative values, which a plain
// char above 127 can be.
std::string UpperName(const std::string& name) {
  std::string s = FromStoredName(name).filename().string();
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

}  // namespace

// Rows appear in the order of the edit, button and box calls, since each helper appends to the
// form as it creates its control. Start values are set before the signals are connected at the
// end, and the handlers listen to clicked, which setting a value from code does not raise.
TCrossholePanel::TCrossholePanel(TDataAnalysis& Window, QWidget* parent)
    : QGroupBox("      Crosshole_filehandling", parent), window_(Window) {
  setObjectName("Crosshole_filehandling");
  // The controls scroll where the window is too low for all of them.
  auto* outer = new QVBoxLayout(this);
  auto* area = new QScrollArea(this);
  area->setObjectName("Crosshole_ScrollArea");
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  // The scroll area takes ownership of content here, which is why it was created without a parent.
  // Its layout has to be in place before this call, or the content would not show.
  area->setWidget(content);
  outer->addWidget(area);
  auto* sorting = new QGroupBox("crosshole sorting_filtering", content);
  sorting->setObjectName("Crosshole_Sorting");
  auto* form = new QFormLayout(sorting);
  // Creates an edit, names it and appends it as a labelled row; the object name equals the
  // member's name so that the control can be found by it.
  const auto edit = [&](const char* name, const char* label, const char* text, const char* hint) {
    auto* e = new QLineEdit(text, sorting);
    e->setObjectName(name);
    e->setToolTip(hint);
    form->addRow(label, e);
    return e;
  };
  const auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, sorting);
    b->setObjectName(name);
    form->addRow(b);
    return b;
  };
  const auto box = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(caption, sorting);
    c->setObjectName(name);
    form->addRow(c);
    return c;
  };
  Crosshole_LoadOriginalFiles = button("Crosshole_LoadOriginalFiles", "load original files");
  Crosshole_StringGrid1 = new QTableWidget(9, 2, sorting);
  Crosshole_StringGrid1->setObjectName("Crosshole_StringGrid1");
  Crosshole_StringGrid1->setHorizontalHeaderLabels({"filename", "pos."});
  Crosshole_StringGrid1->setMinimumHeight(160);
  FitTableToColumns(Crosshole_StringGrid1);
  form->addRow(Crosshole_StringGrid1);
  Crosshole_Excitation = new RadioGroup("source excitation", {"plus", "minus", "p-wave"}, sorting);
  Crosshole_Excitation->setObjectName("Crosshole_Excitation");
  // Starts on "plus"; the item index is what goes into the request as its excitation.
  Crosshole_Excitation->SetItemIndex(0);
  form->addRow(Crosshole_Excitation);
  Crosshole_HoleOffset_edit = edit("Crosshole_HoleOffset_edit", "offset:", "", "enter the increment between succesive shots");
  Crosshole_ShotPos_edit = edit("Crosshole_ShotPos_edit", "start z-pos.:", "", "enter the starting position of the shots");
  Crosshole_ShotIncrement_edit =
      edit("Crosshole_ShotIncrement_edit", "increment:", "", "enter the increment between succesive shots");
  CrossHole_GenerateDepths = button("CrossHole_GenerateDepths", "generate depths");
  CrossHole_SortByDepths = button("CrossHole_SortByDepths", "sort by depths");
  const char* wowHint =
      "enter the window length in the given timedimension over which the mean value to be subracted is determined";
  Crosshole_dewow = box("Crosshole_dewow", "subtract-mean");
  crosshole_dewow_edit1 = edit("crosshole_dewow_edit1", "time window", "", wowHint);
  crosshole_Bandpassbutterworth = box("crosshole_Bandpassbutterworth", "bandpass");
  crosshole_BandpassbutterworthEdit1 = edit("crosshole_BandpassbutterworthEdit1", "lower cutoff", "",
                                            "enter the lower cutoff frequency in the given frequency dimension");
  crosshole_BandpassbutterworthEdit2 = edit("crosshole_BandpassbutterworthEdit2", "upper cutoff", "",
                                            "enter the upper cutoff frequency in the given frequency dimension");
  Crosshole_muting = box("Crosshole_muting", "muting first samples");
  crosshole_muting_edit1 = edit("crosshole_muting_edit1", "time window", "", wowHint);
  StartTimeEdit = edit("StartTimeEdit", "start time:", "0", "enter the start time of each trace");
  CrossHole_ApplyBoreholeDeviations = box("CrossHole_ApplyBoreholeDeviations", "apply borehole deviations");
  CrossHole_VorlenFilenanme_Edit =
      edit("CrossHole_VorlenFilenanme_Edit", "filename:", "", "enter the starting position of the shots");
  CrossHole_GenerateVorlenwFiles = button("CrossHole_GenerateVorlenwFiles", "generate depth files");
  layout->addWidget(sorting);
  auto* control = new QWidget(content);
  control->setObjectName("Crosshole_ControlPanel");
  auto* lower = new QVBoxLayout(control);
  Crosshole_3DView = new QToolButton(control);
  Crosshole_3DView->setText("3D-view of boreholes");
  Crosshole_3DView->setCheckable(true);
  WorkingDirectory = new RadioGroup("working directory", {"program directory", "data directory"}, control);
  WorkingDirectory->setObjectName("WorkingDirectory");
  // Keeps a stored choice outside the two items from selecting nothing: 5 becomes 1, -1 becomes 0.
  WorkingDirectory->SetItemIndex(std::clamp(WindowSettings.WorkingDirectoryChoice, 0, 1));
  CrossHole_LoadVorlenwFiles = new QPushButton("load depth files", control);
  CrossHole_LoadVorlenwFiles->setObjectName("CrossHole_LoadVorlenwFiles");
  CrossHole_ViewTraceHeader = new QPushButton("edit geometry", control);
  CrossHole_ViewTraceHeader->setObjectName("CrossHole_ViewTraceHeader");
  for (QWidget* w : std::initializer_list<QWidget*>{Crosshole_3DView, WorkingDirectory, CrossHole_LoadVorlenwFiles,
                                                     CrossHole_ViewTraceHeader})
    lower->addWidget(w);
  layout->addWidget(control);
  // Needs the table created above, as it puts an item into each of its cells.
  InitCrossholeTable();
  connect(Crosshole_LoadOriginalFiles, &QPushButton::clicked, this, [this] { Crosshole_LoadOriginalFilesClick(); });
  connect(CrossHole_GenerateDepths, &QPushButton::clicked, this, [this] { CrossHole_GenerateDepthsClick(); });
  connect(CrossHole_SortByDepths, &QPushButton::clicked, this, [this] { CrossHole_SortByDepthsClick(); });
  connect(CrossHole_GenerateVorlenwFiles, &QPushButton::clicked, this,
          [this] { CrossHole_GenerateVorlenwFilesClick(); });
  connect(CrossHole_LoadVorlenwFiles, &QPushButton::clicked, this,
          [this] { window_.SpeedButton8Click(TAnalysisSender::SpeedButton8); });
  connect(CrossHole_ViewTraceHeader, &QPushButton::clicked, this, [this] { CrossHole_ViewTraceHeaderClick(); });
  // The button is checkable and changes state before clicked is sent, so the handler reads the new
  // state from isChecked.
  connect(Crosshole_3DView, &QToolButton::clicked, this, [this] { Crosshole_3DViewClick(); });
  // Each radio button is connected by itself, so clicking the item that is already chosen applies
  // the directory again, for instance after other recordings were loaded.
  for (int i = 0; i < WorkingDirectory->ItemCount(); ++i)
    connect(WorkingDirectory->Item(i), &QRadioButton::clicked, this, [this] { WorkingDirectoryClick(); });
  setFixedWidth(280);
}

// Back to nine rows holding a single blank each, which also drops the rows of a longer list. The
// table owns its items and deletes the ones replaced. CellText reads that blank as empty.
void TCrossholePanel::InitCrossholeTable() {
  Crosshole_StringGrid1->setRowCount(9);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 2; ++c) Crosshole_StringGrid1->setItem(r, c, new QTableWidgetItem(" "));
}

// Row counts from 1 like FileNameList, the table from 0. The table grows by need: row 10 is
// written to table row 9 after the count rises from 9 to 10. The name comes from FileNameList and
// not from the cell, so a caller with a new name must store it there first.
void TCrossholePanel::WriteCrossholeRow(int Row, const std::string& Position) {
  if (Row > Crosshole_StringGrid1->rowCount()) Crosshole_StringGrid1->setRowCount(Row);
  Crosshole_StringGrid1->setItem(Row - 1, 0, new QTableWidgetItem(QString::fromStdString(Import.FileNameList[size_t(Row)])));
  Crosshole_StringGrid1->setItem(Row - 1, 1, new QTableWidgetItem(QString::fromStdString(Position)));
}

// Row counts from 1, Column from 0. A cell without an item gives an empty text too; other texts
// come back as typed, with their blanks.
std::string TCrossholePanel::CellText(int Column, int Row) const {
  const QTableWidgetItem* item = Crosshole_StringGrid1->item(Row - 1, Column);
  std::string text = item ? item->text().toStdString() : std::string();
  // The blank of an empty cell counts as empty.
  if (text == " ") text.clear();
  return text;
}

// Replaces the whole shot list by the chosen recordings, each at position "0". A cancelled dialog
// leaves list, count and import folder as they were.
void TCrossholePanel::Crosshole_LoadOriginalFilesClick() {
  FileDialogRequest q;
  q.InitialFolder = GlobalSettings.CrossholeFromModuleMenu ? Dirs.ProjectDirectory + "/ASCII/" : Dirs.ProjectDirectory;
  q.Filter = CrossholeRecordingFilter();
  const FileDialogResult r = ChooseFilesToOpen(q);
  if (r.Accepted && !r.Files.empty()) {
    SetCrossholeImportFormat(r.FilterIndex);
    std::vector<std::string> names = r.Files;
    // The surplus is cut before the sort, so the files kept are the first 5000 in the dialog's
    // order and not the first by name.
    if (names.size() > size_t(kCrossholeMaxFiles)) {
      ShowErrorAbort("max.number of datafiles of 5000 reached");
      names.resize(size_t(kCrossholeMaxFiles));
    }
    // Sorts as text without regard to case, so "SHOT10" comes before "SHOT2". The order matters
    // because positions are later given out by row.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    InitCrossholeTable();
    for (size_t i = 0; i < names.size(); ++i) {
      // Stored before the row is written, since WriteCrossholeRow reads the name back from this
      // entry. The folder is dropped here and kept once for the whole list.
      Import.FileNameList[i + 1] = Utf8Left(UpperName(names[i]), 80);
      WriteCrossholeRow(int(i + 1), "0");
    }
    Import.FileNameListCount = int32_t(names.size());
    // The first file's folder stands for all of them, so the recordings of one list must lie in
    // one folder.
    Dirs.ImportDirectory = FolderOfFile(names[0]);
  }
  // Makes the new import folder the project directory at once when "data directory" is chosen. It
  // runs after a cancelled dialog as well.
  if (!GlobalSettings.CrossholeFromModuleMenu) WorkingDirectoryClick();
}

// Gives the shots evenly spaced positions: start 2 and increment 0.5 give 2, 2.5 and 3 for three
// files. Both texts are converted before a row is written, so a text that is no number leaves the
// table as it was. Names typed into the table but not yet taken over by a sort are replaced by the
// stored ones.
void TCrossholePanel::CrossHole_GenerateDepthsClick() {
  try {
    const std::vector<float> p = CrossholeDepths(Import.FileNameListCount, Crosshole_ShotPos_edit->text().toStdString(),
                                                 Crosshole_ShotIncrement_edit->text().toStdString());
    for (int i = 1; i <= Import.FileNameListCount; ++i) WriteCrossholeRow(i, CrossholePositionText(p[size_t(i - 1)]));
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
  }
}

// Reads the cells, so names and positions typed by hand take part, and makes the sorted names the
// stored list. An empty position takes the one read before it: "3", "1" and an empty cell count as
// 3, 1 and 1. Conversion comes before all writing, so a bad text changes neither list nor table.
void TCrossholePanel::CrossHole_SortByDepthsClick() {
  const int n = Import.FileNameListCount;
  std::vector<std::string> names, texts;
  for (int i = 1; i <= n; ++i) {
    names.push_back(Utf8Left(CellText(0, i), 80));
    texts.push_back(CellText(1, i));
  }
  try {
    std::vector<float> positions = CrossholePositionsOfTexts(texts);
    SortCrossholeRows(names, positions);
    for (int i = 1; i <= n; ++i) {
      // Name first, then the row, as WriteCrossholeRow shows what is stored here.
      Import.FileNameList[size_t(i)] = names[size_t(i - 1)];
      WriteCrossholeRow(i, CrossholePositionText(positions[size_t(i - 1)]));
    }
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
  }
}

// Collects the panel's state into a request, with names and positions taken from the cells, so
// typed changes count even without a sort. Number texts are passed on unconverted. Lines reported
// during the run go to the status report, which is started before the generation for that reason.
void TCrossholePanel::CrossHole_GenerateVorlenwFilesClick() {
  TCrossholeRequest q;
  for (int i = 1; i <= Import.FileNameListCount; ++i) {
    q.Names.push_back(Utf8Left(CellText(0, i), 80));
    q.Positions.push_back(CellText(1, i));
  }
  // A format of 0 means none is set; 20 is also the request's own default.
  q.FormatCode = Import.DirectImportFormat != 0 ? Import.DirectImportFormat : 20;
  // With no item chosen the index is negative and counts as 0, "plus".
  q.Excitation = std::max(Crosshole_Excitation->ItemIndex(), 0);
  q.HoleOffset = Crosshole_HoleOffset_edit->text().toStdString();
  q.BaseName = CrossHole_VorlenFilenanme_Edit->text().toStdString();
  q.StartTime = StartTimeEdit->text().toStdString();
  q.Dewow = Crosshole_dewow->isChecked();
  q.DewowWindow = crosshole_dewow_edit1->text().toStdString();
  q.Bandpass = crosshole_Bandpassbutterworth->isChecked();
  q.LowerCutoff = crosshole_BandpassbutterworthEdit1->text().toStdString();
  q.UpperCutoff = crosshole_BandpassbutterworthEdit2->text().toStdString();
  q.ApplyDeviations = CrossHole_ApplyBoreholeDeviations->isChecked();
  BeginLongOperation();
  StartStatusReport();
  GenerateCrossholeDepthFiles(q, [](const std::string& line) { AddStatusLine(line); });
  EndLongOperation();
}

// Stores the choice and moves the project directory accordingly. With "data directory" chosen
// before any recording was loaded the import folder is still empty: the choice is kept, the
// directory stays, and loading files calls this again unless the face came from the module menu.
void TCrossholePanel::WorkingDirectoryClick() {
  WindowSettings.WorkingDirectoryChoice = std::max(WorkingDirectory->ItemIndex(), 0);
  if (WindowSettings.WorkingDirectoryChoice == 0) {
    // An installed program folder is read-only: the user's data folder serves then.
    Dirs.ProjectDirectory = Lumox2DProgramDirectoryRule ? Lumox2DProgramDirectoryRule() : Dirs.ProgramDirectory;
  } else if (!Dirs.ImportDirectory.empty()) {
    Dirs.ProjectDirectory = Dirs.ImportDirectory;
    // Done at the switch, because a data folder need not have the project's subfolders yet.
    CreateProjectFolders(Dirs.ProjectDirectory);
  }
}

void TCrossholePanel::CrossHole_ViewTraceHeaderClick() {
  MakeLineCurrent(1);
  Files.OutputHeaderFileName = Files.InputHeaderFileName;
  window_.TraceHeaderTabella1Click();
}

// Pressed shows the boreholes of the first line's data file, released closes the 3D window.
void TCrossholePanel::Crosshole_3DViewClick() {
  if (Crosshole_3DView->isChecked())
    ShowBoreholesInPointView(Files.DataFileNames[1]);
  else
    CloseCube3DForm();
}
