// The 2D window's comment-marker editing: its panel, the marker table grid
// and the marks on image 1. The rows and files are the marker table's
// (core/CommentMarkerTable.h); here are the dialogs, questions and replots.
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/CommentMarkerTable.h"
#include "core/InputQueryForm.h"
#include "core/TextRoutines.h"
#include "display/Overlays.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/AnalysisState.h"
#include "state/CommentMarkerState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Scope guard for the wait cursor. Qt keeps override cursors on a stack, so each push needs
// exactly one pop; tying the pop to the destructor keeps the two balanced on an early return or a
// break. Give it a name and declare it after the dialogs, or the wait cursor shows over a
// question.
class MarkerBusyCursor {
 public:
  MarkerBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~MarkerBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The data files a batch works on; empty when the dialog was cancelled.
std::vector<std::string> ChooseMarkerBatchFiles() {
  FileDialogRequest r;
  r.Title = "multiple file choice";
  r.InitialFolder = Dirs.ProjectDirectory;
  r.Filter = "Vorlenw data(*.??t)|*.??t";
  const FileDialogResult chosen = ChooseFilesToOpen(r);
  // A cancelled dialog and an empty choice look the same to the batch callers: both stop on an
  // empty list before they touch a data file.
  if (!chosen.Accepted) return {};
  return chosen.Files;
}

float MarkerEditValue(const QLineEdit* edit) {
  // The start value 0 stands wherever the conversion leaves w alone. Callers that need a real step
  // test the result for w > 0.
  float w = 0;
  TextToSingle(edit->text().toStdString(), w);
  return w;
}

// "XY-coord. files" gives 1, "Hypack files" 2.
int32_t AskMarkerXYFileType(QWidget* parent) {
  TInputQueryForm form(parent);
  form.CreateMarkerCommentsFileType->setVisible(true);
  form.exec();
  // A negative index, with no button chosen, counts as the first one, so the result is at least 1:
  // index -1 or 0 gives 1, index 1 gives 2.
  return std::max(0, form.CreateMarkerCommentsFileTypeBox->ItemIndex()) + 1;
}

// A drag with the right mouse button moves the marker table over the image.
class MarkerGridDrag : public QObject {
 public:
  // The grid is also the parent, so Qt deletes the filter together with the grid and grid_ cannot
  // outlive the widget it points to.
  explicit MarkerGridDrag(QWidget* Grid) : QObject(Grid), grid_(Grid) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // The same grid also shows the intercept table, which must not be dragged, so the filter acts
    // only while marker editing is on.
    if (!CommentMarkers.EditingOn) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      // Global coordinates are needed here, because the grid itself moves under the mouse and
      // positions relative to it would jump with each step.
      pressed_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
      const auto* m = static_cast<QMouseEvent*>(event);
      // A move event reports the held buttons in buttons(); its button() is empty. Moves without
      // the right button stay with the table.
      if (!(m->buttons() & Qt::RightButton)) return false;
      const QPoint at = m->globalPosition().toPoint();
      // Moves by the step since the last event. Pressed at (500, 300) and now at (510, 305), the
      // grid goes 10 to the right and 5 down; pressed_ then takes the new point, so the next event
      // adds only its own step.
      grid_->move(grid_->pos() + at - pressed_);
      pressed_ = at;
    }
    // The event is passed on in every case, so the table still selects cells and starts editing as
    // usual.
    return false;
  }

 private:
  QWidget* grid_;
  QPoint pressed_;
};

}  // namespace

// Builds the menu item, the panel and the grid, leaves the last two hidden, and connects the
// signals. Analysis1 must exist already, as the menu item is added to it.
void TDataAnalysis::BuildCommentMarkerControls() {
  editcommentmarker1 = Analysis1->addAction("&edit comment markers");
  editcommentmarker1->setObjectName("editcommentmarker1");
  editcommentmarker1->setCheckable(true);
  CommentMarkerPanel = new QWidget(this);
  CommentMarkerPanel->setObjectName("CommentMarkerPanel");
  DockToolPanel(CommentMarkerPanel);
  auto* rows = new QVBoxLayout(CommentMarkerPanel);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(1);
  // Rows that wrap in a narrow window, so that every caption stays whole.
  auto* markers = new FlowLayout(nullptr, 4);
  // Both flow layouts are made without a parent; the addLayout calls below hand them to the
  // panel's column, which then owns them. The first takes loading, saving and table work, the
  // second the creation and moving of markers.
  auto* creation = new FlowLayout(nullptr, 4);
  rows->addLayout(markers);
  rows->addLayout(creation);
  QWidget* p = CommentMarkerPanel;
  CloseMarkers = data_analysis::AddToolButton(p, markers, "CloseMarkers", "close");
  SaveMarkers = data_analysis::AddToolButton(p, markers, "SaveMarkers", "save");
  SaveMarkersOn2Profile = data_analysis::AddToolButton(p, markers, "SaveMarkersOn2Profile", "save 2.lines");
  UpdateAllMarkers = data_analysis::AddCheckBox(p, markers, "UpdateAllMarkers", "replace all exist.");
  SaveMarkersOn2ProfilebasedOnDistancies =
      data_analysis::AddCheckBox(p, markers, "SaveMarkersOn2ProfilebasedOnDistancies", "distance based");
  LoadCommentMarkers = data_analysis::AddToolButton(p, markers, "LoadCommentMarkers", "load comm.marker");
  LoadDistanceMarkers = data_analysis::AddToolButton(p, markers, "LoadDistanceMarkers", "load dist. marker");
  // "reset" and the text it resets by stay together on one row.
  auto* reset = new QWidget(p);
  auto* resetRow = new QHBoxLayout(reset);
  resetRow->setContentsMargins(0, 0, 0, 0);
  resetRow->setSpacing(2);
  ResetMarkers = data_analysis::AddToolButton(reset, resetRow, "ResetMarkers", "reset");
  ResetMarkersString = new QLineEdit(reset);
  ResetMarkersString->setObjectName("ResetMarkersString");
  ResetMarkersString->setFixedWidth(LineEditWidthFor(ResetMarkersString, "0000000000"));
  resetRow->addWidget(ResetMarkersString);
  markers->addWidget(reset);
  UpdateMarkers = data_analysis::AddToolButton(p, markers, "UpdateMarkers", "update profile");
  SortMarkers = data_analysis::AddToolButton(p, markers, "SortMarkers", "sort table");
  SaveMarkerTable = data_analysis::AddToolButton(p, markers, "SaveMarkerTable", "save table");
  SetCCComment = data_analysis::AddToolButton(p, markers, "SetCCComment", "set CC comment");
  CreateCommentMarkers = data_analysis::AddToolButton(p, creation, "CreateCommentMarkers", "create");
  // The order of the captions is part of the logic: the item index is cast straight to
  // TMarkerCreationKind when markers are created. Inserting or moving a caption without changing
  // the enumeration would run another kind of creation.
  CreateCommentMarkersRadioBox = new RadioGroup(
      "create box", {"equidistant", "ASCII dist.", "ASCII XY", "cur. picks", "filenames", "start/end"}, p,
      Qt::Horizontal);
  CreateCommentMarkersRadioBox->setObjectName("CreateCommentMarkersRadioBox");
  // The start choice agrees with the "increm.:" caption given to the label below; later clicks on
  // the box change both together.
  CreateCommentMarkersRadioBox->SetItemIndex(0);
  creation->addWidget(CreateCommentMarkersRadioBox);
  CreateCommentMarkersLabel = new QLabel("increm.:", p);
  CreateCommentMarkersLabel->setObjectName("CreateCommentMarkersLabel");
  CreateCommentMarkersEdit = new QLineEdit(p);
  CreateCommentMarkersEdit->setObjectName("CreateCommentMarkersEdit");
  CreateCommentMarkersEdit->setFixedWidth(LineEditWidthFor(CreateCommentMarkersEdit, "0000000000"));
  creation->addWidget(data_analysis::Labelled(p, CreateCommentMarkersLabel, CreateCommentMarkersEdit));
  MoveCommentMarkers = data_analysis::AddToolButton(p, creation, "MoveCommentMarkers", "move");
  BatchCreateCommentMarkers = data_analysis::AddCheckBox(p, creation, "BatchCreateCommentMarkers", "batch");
  CreateCommentMarkersKeepExisting =
      data_analysis::AddCheckBox(p, creation, "CreateCommentMarkersKeepExisting", "keep exist.");
  // Whether this panel is visible is the on/off state that editcommentmarker1Click reads, so it
  // has to start hidden.
  CommentMarkerPanel->hide();
  EditStringGrid1 = new QTableWidget(this);
  EditStringGrid1->setObjectName("EditStringGrid1");
  EditStringGrid1->hide();
  // The filter sits on the viewport, because a table's mouse events over its cells arrive there
  // and not at the table widget itself.
  EditStringGrid1->viewport()->installEventFilter(new MarkerGridDrag(EditStringGrid1));
  // A press in the "trace no" column switches the kind of that marker. Typed comments are saved
  // into the rows first, since the refill afterwards writes the whole grid anew from the rows.
  connect(EditStringGrid1, &QTableWidget::cellPressed, this, [this](int row, int column) {
    if (column != 0 || !CommentMarkers.EditingOn) return;
    TakeMarkerCommentsFromGrid();
    // The grid counts rows from 0, the marker table's functions from 1. A press in grid row 2
    // toggles marker row 3, which is Rows[2] below.
    if (!ToggleMarkerRowKind(row + 1)) return;
    RefillMarkerGrid();
    const TCommentMarkerRow& r = CommentMarkers.Rows[size_t(row)];
    DrawTracePositionMark(Image[1]->Picture, r.Trace, 1, r.Kind > 0);
    Image[1]->update();
  });
  // Typed comments arrive here and raise the flag that makes closing the panel ask about saving.
  // RefillMarkerGrid blocks the grid's signals, so filling the grid from the rows does not raise
  // it.
  connect(EditStringGrid1, &QTableWidget::itemChanged, this, [](QTableWidgetItem*) {
    CommentMarkers.MarkersChanged = true;
  });
  // Qt has already flipped a checkable action when triggered arrives. The flip is taken back,
  // because the handler, shared with the "close" button, sets the mark from the panel's
  // visibility.
  connect(editcommentmarker1, &QAction::triggered, this, [this] {
    // The item toggles itself in the handler.
    editcommentmarker1->setChecked(!editcommentmarker1->isChecked());
    editcommentmarker1Click();
  });
  connect(CloseMarkers, &QToolButton::clicked, this, [this] { editcommentmarker1Click(); });
  for (QToolButton* b : {SaveMarkers, SaveMarkersOn2Profile})
    connect(b, &QToolButton::clicked, this, [this, b] { SaveMarkersClick(b); });
  for (QToolButton* b : {LoadCommentMarkers, LoadDistanceMarkers})
    connect(b, &QToolButton::clicked, this, [this, b] { LoadCommentMarkersClick(b); });
  connect(UpdateMarkers, &QToolButton::clicked, this, [this] { UpdateMarkersClick(); });
  connect(SortMarkers, &QToolButton::clicked, this, [this] {
    // Comments are matched to rows by position, so they must be taken before sorting; afterwards a
    // text would land on another marker.
    TakeMarkerCommentsFromGrid();
    SortMarkerRows();
    RefillMarkerGrid();
  });
  connect(SaveMarkerTable, &QToolButton::clicked, this, [this] {
    TakeMarkerCommentsFromGrid();
    FileDialogRequest r;
    r.InitialFolder = Dirs.ProjectDirectory + "/ascii/";
    r.Filter = "comment marker table (*.tab)|*.tab";
    r.DefaultExt = "TAB";
    const FileDialogResult chosen = ChooseFileToSave(r);
    // The leading :: is needed: inside the class the plain name means the tool button
    // SaveMarkerTable, which hides the function that writes the table.
    if (chosen.Accepted && !chosen.Files.empty()) ::SaveMarkerTable(chosen.Files.front());
  });
  connect(ResetMarkers, &QToolButton::clicked, this, [this] { ResetMarkersClick(ResetMarkers); });
  connect(SetCCComment, &QToolButton::clicked, this, [this] { SetCCCommentClick(); });
  connect(CreateCommentMarkers, &QToolButton::clicked, this, [this] { CreateCommentMarkersClick(); });
  // The clicked signal is used rather than toggled, which would also fire for the button that
  // loses the choice and run the handler twice.
  for (int k = 0; k < CreateCommentMarkersRadioBox->ItemCount(); ++k)
    connect(CreateCommentMarkersRadioBox->Item(k), &QRadioButton::clicked, this,
            [this] { CreateCommentMarkersRadioBoxClick(); });
  connect(MoveCommentMarkers, &QToolButton::clicked, this, [this] { MoveCommentMarkersClick(); });
  connect(UpdateAllMarkers, &QCheckBox::toggled, this, [](bool on) { CommentMarkers.UpdateAllMarkers = on; });
  connect(SaveMarkersOn2ProfilebasedOnDistancies, &QCheckBox::toggled, this,
          [](bool on) { CommentMarkers.DistanceBased = on; });
  connect(CreateCommentMarkersKeepExisting, &QCheckBox::toggled, this,
          [](bool on) { CommentMarkers.KeepExisting = on; });
}

void TDataAnalysis::ResetEditString1Forcommentmarker() {
  CommentMarkers.Rows.clear();
  Analysis.HelpContext = 17500;
  // The grid serves the intercept table too, which sets it up in its own way.
  EditStringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
  EditStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  EditStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  EditStringGrid1->verticalHeader()->show();
  PlaceCommentMarkerGrid();
  RefillMarkerGrid();
  // Widths can be set only after the refill above has made the four columns. The numbers are lower
  // limits, as the next call widens a column whose title needs more.
  EditStringGrid1->setColumnWidth(0, 48);
  EditStringGrid1->setColumnWidth(1, 64);
  EditStringGrid1->setColumnWidth(2, 64);
  data_analysis::WidenColumnsToTitles(*EditStringGrid1);
  // The comment takes the width the numbers leave, without scrolling sideways.
  EditStringGrid1->horizontalHeader()->setStretchLastSection(true);
  EditStringGrid1->show();
  // The grid lies over image 1 as a sibling widget, so it has to be raised to be seen.
  EditStringGrid1->raise();
}

void TDataAnalysis::PlaceCommentMarkerGrid() {
  // The lower right quarter of line 1 (upper right with the time axis flipped).
  const QWidget* i1 = Image[1];
  const int w = i1->width() / 2, h = i1->height() / 2;
  // An image of 800 x 600 at (10, 50) gives w = 400 and h = 300: the grid is placed at x = 409 and
  // y = 349, or y = 50 with the axis flipped. Integer halves round down.
  EditStringGrid1->setGeometry(i1->x() + w - 1, Plot.PlotFlipYAxis ? i1->y() : i1->y() + h - 1, w, h);
}

// Rewrites the whole grid from the rows. Text typed since the last refill is lost unless
// TakeMarkerCommentsFromGrid ran before, so every change of the rows follows the order take,
// change, refill.
void TDataAnalysis::RefillMarkerGrid() {
  const int n = int(CommentMarkers.Rows.size());
  EditStringGrid1->setColumnCount(4);
  // An empty table still shows one blank row, which has no items in it.
  EditStringGrid1->setRowCount(std::max(1, n));
  EditStringGrid1->setHorizontalHeaderLabels({"trace no", "distance", "increment", "comment"});
  // Filling the grid is no edit of the user's.
  const QSignalBlocker quiet(EditStringGrid1);
  // Removes the items but keeps the row count and titles, so with no rows left the blank row does
  // not show the text of a removed marker.
  EditStringGrid1->clearContents();
  for (int r = 1; r <= n; ++r) {
    const TCommentMarkerRow& row = CommentMarkers.Rows[size_t(r - 1)];
    // The cell functions take the row number counted from 1, while Rows and the grid count from 0.
    const std::string cells[] = {MarkerTraceCell(r), MarkerDistanceCell(r), MarkerIncrementCell(r), row.Comment};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
      // Only a comment marker's text can be typed; distance markers have none.
      if (c < 3 || row.Kind < 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      EditStringGrid1->setItem(r - 1, c, item);
    }
  }
}

// Pairs grid row r with Rows[r] by position alone, so it must run before rows are added, sorted or
// removed. The loop ends at the shorter of the two, and a cell without an item leaves the row's
// comment as it was.
void TDataAnalysis::TakeMarkerCommentsFromGrid() {
  // The comments typed into the grid belong to the rows.
  for (int r = 0; r < int(CommentMarkers.Rows.size()) && r < EditStringGrid1->rowCount(); ++r)
    if (QTableWidgetItem* item = EditStringGrid1->item(r, 3))
      CommentMarkers.Rows[size_t(r)].Comment = item->text().toStdString();
}

// Switches editing on or off, whichever the panel is not. Menu item and "close" button both come
// here, and the check mark, the panel and EditingOn are set together so that they agree.
void TDataAnalysis::editcommentmarker1Click() {
  const bool on = !CommentMarkerPanel->isVisible();
  if (on && PrimaryLineMissing()) {
    editcommentmarker1->setChecked(false);
    return;
  }
  editcommentmarker1->setChecked(on);
  CommentMarkerPanel->setVisible(on);
  // This flag lets the grid be dragged, lets presses in column 0 switch a marker, and lets
  // DrawCommentMarkerMarks draw.
  CommentMarkers.EditingOn = on;
  if (!on) {
    if (CommentMarkers.MarkersChanged &&
        AskYesNo("comment markers have been change but not saved - save comment markers?"))
      SaveMarkersClick(editcommentmarker1);
    // Cleared after a "no" as well, so that edits the user gave up do not bring the question back
    // at the next closing.
    CommentMarkers.MarkersChanged = false;
    EditStringGrid1->hide();
    return;
  }
  EndLayerShowForAdaptation(false);
  // The adaptation tool is switched off before marker editing begins. setChecked sends no clicked
  // signal, so its panel has to be hidden and disabled here by hand.
  if (SpeedVelAdaptation->isChecked()) {
    SpeedVelAdaptation->setChecked(false);
    HyperbelPanel->hide();
    HyperbelPanel->setEnabled(false);
  }
  PlaceToolPanels();
  // Checking the action from code sends no triggered signal, so the setting behind it is written
  // here as well.
  ShowAmplitudes->setChecked(true);
  WindowSettings.AmplitudesVisible = true;
  // The rows are emptied before the load, so no marker of a line edited earlier stays in the
  // table.
  ResetEditString1Forcommentmarker();
  LoadCommentMarkersClick(LoadCommentMarkers);
  SpeedButton6Click(TAnalysisSender::None);
  // The plot lays the images out anew with the panel in place.
  PlaceCommentMarkerGrid();
}

void TDataAnalysis::LoadCommentMarkersClick(QObject* Sender) {
  TakeMarkerCommentsFromGrid();
  MakeLineCurrent(1);
  // Only the "load dist. marker" button asks for distance markers; any other sender, such as the
  // opening of the panel, loads the comment markers.
  LoadMarkersFromDataFile(Files.DataFileNames[1], Sender == LoadDistanceMarkers);
  // Rows with trace 0 or below lie on no trace and are dropped before the grid is filled. Traces
  // 12, 0 and 40 leave 12 and 40 in their old order.
  CommentMarkers.Rows.erase(std::remove_if(CommentMarkers.Rows.begin(), CommentMarkers.Rows.end(),
                                           [](const TCommentMarkerRow& r) { return r.Trace <= 0; }),
                            CommentMarkers.Rows.end());
  RefillMarkerGrid();
  UpdateMarkersClick();
}

// Adds or removes one marker, depending on the radio buttons of the tool bar. With "change" chosen
// the rows stay as they are and only the grid is filled again.
void TDataAnalysis::SetOrRemoveCommentMarker(int Trace, float Distance) {
  TakeMarkerCommentsFromGrid();
  if (SetButton->isChecked()) {
    // A refused row ends the call before the change flag is set or a mark is drawn.
    if (!AppendMarkerRow(Trace, 1, Distance, "")) return;
    CommentMarkers.MarkersChanged = true;
    DrawTracePositionMark(Image[1]->Picture, Trace, 1, true);
  } else if (RemoveButton->isChecked() && !CommentMarkers.Rows.empty()) {
    int32_t row = 0;
    FindNearestMarkerRow(row, Distance);
    RemoveMarkerRow(row);
    CommentMarkers.MarkersChanged = true;
    // A single mark cannot be wiped out of the picture, so after a removal the picture is restored
    // and the remaining marks are drawn anew. A new marker needs only its own mark on top.
    UpdateMarkersClick();
  }
  RefillMarkerGrid();
  Image[1]->update();
}

void TDataAnalysis::UpdateMarkersClick() {
  // Goes back to the working copy of the picture first, which is what makes marks of removed or
  // shifted rows disappear. With no copy the marks go on top of the present picture.
  if (!ImageWork[1].isNull()) Image[1]->Picture = ImageWork[1];
  for (const TCommentMarkerRow& r : CommentMarkers.Rows) DrawTracePositionMark(Image[1]->Picture, r.Trace, 1, r.Kind > 0);
  Image[1]->update();
}

void TDataAnalysis::SetCCCommentClick() {
  TakeMarkerCommentsFromGrid();
  SetConstructionChangeComments();
  RefillMarkerGrid();
}

void TDataAnalysis::ResetMarkersClick(QObject* Sender) {
  TakeMarkerCommentsFromGrid();
  const std::string text = ResetMarkersString->text().toStdString();
  // The batch check box as sender means that a batch move is cleaning up its rows, and then no
  // question is asked.
  const bool ask = Sender != BatchCreateCommentMarkers;
  // With a text given, only the rows with that text go; with an empty field all rows go. Refusing
  // the question leaves rows and plot alone.
  if (!text.empty()) {
    if (ask && !AskYesNo("you want to reset all comment markers with text " + text + "?")) return;
    RemoveMarkerRowsWithText(text);
  } else {
    if (ask && !AskYesNo("you want to reset all comment markers ?")) return;
    CommentMarkers.Rows.clear();
  }
  RefillMarkerGrid();
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::SaveMarkersClick(QObject* Sender) {
  TakeMarkerCommentsFromGrid();
  // The boxes are read again just before writing, so the write uses what the user sees even if the
  // state was changed elsewhere.
  CommentMarkers.UpdateAllMarkers = UpdateAllMarkers->isChecked();
  CommentMarkers.DistanceBased = SaveMarkersOn2ProfilebasedOnDistancies->isChecked();
  if (Sender == SaveMarkersOn2Profile) {
    FileDialogRequest r;
    r.InitialFolder = Dirs.ProjectDirectory;
    r.Filter = "data(*.??t)|*.??t";
    const FileDialogResult chosen = ChooseFilesToOpen(r);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    // One question covers the whole selection; it comes before the first file is written, so a
    // "no" changes none of them.
    if (!AskYesNo("save comment markers for all selected files?")) return;
    MarkerBusyCursor busy;
    for (const std::string& file : chosen.Files) WriteMarkersIntoDataFile(file);
  } else {
    const std::string primary = Files.DataFileNames[1];
    if (primary.empty()) return;
    // Closing the panel has put its own question already, and the batch box as sender goes without
    // one.
    if (Sender != editcommentmarker1 && Sender != BatchCreateCommentMarkers &&
        !AskYesNo("save comment markers for file " + primary + "?"))
      return;
    WriteMarkersIntoDataFile(primary);
  }
  // Writing read each file's header; the window goes on with the primary line.
  MakeLineCurrent(1);
}

void TDataAnalysis::CreateCommentMarkersRadioBoxClick() {
  const int kind = CreateCommentMarkersRadioBox->ItemIndex();
  const bool ascii = kind == int(TMarkerCreationKind::AsciiDistance) || kind == int(TMarkerCreationKind::AsciiXY);
  // The ASCII kinds take their values from a file, so the field is disabled and keeps its text and
  // caption.
  CreateCommentMarkersEdit->setEnabled(!ascii);
  CreateCommentMarkersLabel->setEnabled(!ascii);
  if (ascii) return;
  // A number typed for one kind would mean something else for the next: an increment would turn
  // into a start number. The field is therefore emptied at each change.
  CreateCommentMarkersEdit->clear();
  if (kind == int(TMarkerCreationKind::Equidistant)) {
    CreateCommentMarkersLabel->setText("increm.:");
  } else if (kind == int(TMarkerCreationKind::FileNames)) {
    CreateCommentMarkersLabel->setText("comment:");
    CreateCommentMarkersEdit->setText("camera_");
  } else {
    CreateCommentMarkersLabel->setText("start no.:");
  }
}

void TDataAnalysis::CreateCommentMarkersClick() {
  TakeMarkerCommentsFromGrid();
  const auto kind = TMarkerCreationKind(std::max(0, CreateCommentMarkersRadioBox->ItemIndex()));
  if (BatchCreateCommentMarkers->isChecked()) {
    CreateCommentMarkersBatch(kind);
    return;
  }
  const bool fromFile = kind == TMarkerCreationKind::AsciiDistance || kind == TMarkerCreationKind::AsciiXY;
  const bool fromChoice = fromFile || kind == TMarkerCreationKind::FileNames;
  // A marker file replaces the rows only once it is read (the reader empties
  // them then), chosen file names once they are chosen; a cancelled or
  // refused choice leaves them.
  if (!fromChoice && !CreateCommentMarkersKeepExisting->isChecked()) CommentMarkers.Rows.clear();
  const std::string primary = Files.DataFileNames[1];
  switch (kind) {
    case TMarkerCreationKind::AsciiDistance:
    case TMarkerCreationKind::AsciiXY: {
      FileDialogRequest r;
      r.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
      r.Filter = kind == TMarkerCreationKind::AsciiXY
                     ? "comment markers XY-coord. files (*.*)|*.*|comment markers Hypack files (*.*)|*.*"
                     : "comment markers distance files (*.*)|*.*";
      const FileDialogResult chosen = ChooseFileToOpen(r);
      if (!chosen.Accepted || chosen.Files.empty()) break;
      // Declared after the dialog has closed; it lasts to the end of this case's braces, so the
      // redrawing is covered too.
      MarkerBusyCursor busy;
      MakeLineCurrent(1);
      // The reader empties the rows itself, so it must know the state of the box before it is
      // called.
      CommentMarkers.KeepExisting = CreateCommentMarkersKeepExisting->isChecked();
      // Type 0 is a distance file. For coordinates, the filter entry picked in the dialog tells
      // the two formats apart, as AskMarkerXYFileType does for a batch.
      if (ImportMarkersFromAscii(chosen.Files.front(), kind == TMarkerCreationKind::AsciiXY ? chosen.FilterIndex : 0,
                                 primary))
        UpdateMarkersClick();
      break;
    }
    case TMarkerCreationKind::CurrentPicks: {
      int32_t start = 0;
      const std::string s = CreateCommentMarkersEdit->text().toStdString();
      // An empty field is allowed and numbers from 0; text that is no integer is refused with a
      // message.
      if (!s.empty() && !TryParseInt(s, start)) {
        ShowErrorAbort("'" + s + "' is not a valid integer value");
        break;
      }
      CreateMarkersFromPicks(start);
      UpdateMarkersClick();
      CheckDoubleMarkers();
      break;
    }
    case TMarkerCreationKind::FileNames: {
      FileDialogRequest r;
      r.InitialFolder = Dirs.ProjectDirectory;
      const FileDialogResult chosen = ChooseFilesToOpen(r);
      if (!chosen.Accepted || chosen.Files.empty()) break;
      if (!CreateCommentMarkersKeepExisting->isChecked()) CommentMarkers.Rows.clear();
      CreateMarkersFromFileNames(chosen.Files);
      UpdateMarkersClick();
      CheckDoubleMarkers();
      break;
    }
    case TMarkerCreationKind::StartEnd:
      MakeLineCurrent(1);
      CreateStartEndMarkers();
      UpdateMarkersClick();
      CheckDoubleMarkers();
      break;
    case TMarkerCreationKind::Equidistant: {
      const float w = MarkerEditValue(CreateCommentMarkersEdit);
      // An increment of 0 or below cannot space markers along a line, so nothing is created for
      // it.
      if (w > 0) {
        MarkerBusyCursor busy;
        MakeLineCurrent(1);
        CreateEquidistantMarkers(primary, w);
        UpdateMarkersClick();
        CheckDoubleMarkers();
      }
      break;
    }
  }
  // Reached by every way out of the switch, a cancelled choice included, so the grid agrees with
  // the rows whatever happened above.
  RefillMarkerGrid();
}

void TDataAnalysis::CreateCommentMarkersBatch(TMarkerCreationKind Kind) {
  const std::vector<std::string> files = ChooseMarkerBatchFiles();
  if (files.empty()) return;
  int32_t fileType = 0;
  float w = 0;
  // Asked once before the run; the answer holds for all chosen files.
  if (Kind == TMarkerCreationKind::AsciiXY) fileType = AskMarkerXYFileType(this);
  if (Kind == TMarkerCreationKind::Equidistant || Kind == TMarkerCreationKind::CurrentPicks ||
      Kind == TMarkerCreationKind::FileNames) {
    w = MarkerEditValue(CreateCommentMarkersEdit);
    // Written as !(w > 0) and not as w <= 0, so that a NaN is refused too.
    if (!(w > 0)) return;
  }
  RunMarkerBatch(files, [&](const std::string& file) { CreateMarkersOfBatchFile(Kind, file, w, fileType); });
  // The button as sender makes the reset ask first, because the rows of the last file are still in
  // the table.
  ResetMarkersClick(ResetMarkers);
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::RunMarkerBatch(const std::vector<std::string>& DataFiles,
                                   const std::function<void(const std::string&)>& EachFile) {
  // Has to be a copy, because the loop overwrites this very entry.
  const std::string remembered = Files.DataFileNames[1];
  {
    MarkerBusyCursor busy;
    CommentMarkers.UpdateAllMarkers = UpdateAllMarkers->isChecked();
    CommentMarkers.DistanceBased = SaveMarkersOn2ProfilebasedOnDistancies->isChecked();
    for (const std::string& file : DataFiles) {
      Files.DataFileNames[1] = file;
      // The name must be in the slot before this call, and the call must come before EachFile,
      // which works on the line made current.
      MakeLineCurrent(1);
      EachFile(file);
      RefillMarkerGrid();
      Reset1Click(TAnalysisSender::None);
    }
  }
  Files.DataFileNames[1] = remembered;
  MakeLineCurrent(1);
}

void TDataAnalysis::MoveCommentMarkersClick() {
  TakeMarkerCommentsFromGrid();
  // Unlike an increment for creation, the shift is not tested for > 0, so a negative value is
  // passed on as well.
  const float w = MarkerEditValue(CreateCommentMarkersEdit);
  // The field may have been disabled by an ASCII kind or captioned for another one. The typed text
  // is left in place, as it is the shift being applied.
  CreateCommentMarkersEdit->setEnabled(true);
  CreateCommentMarkersLabel->setEnabled(true);
  CreateCommentMarkersLabel->setText("increm.:");
  if (!BatchCreateCommentMarkers->isChecked()) {
    MakeLineCurrent(1);
    ShiftMarkerTable(w);
    RefillMarkerGrid();
    UpdateMarkersClick();
    return;
  }
  const std::vector<std::string> files = ChooseMarkerBatchFiles();
  if (files.empty()) return;
  // RunMarkerBatch copies this box into the state before its first file, so ticking it here makes
  // the run replace the existing markers. The box stays ticked afterwards.
  UpdateAllMarkers->setChecked(true);
  RunMarkerBatch(files, [&](const std::string& file) { ShiftMarkersOfBatchFile(file, w); });
  ResetMarkersClick(BatchCreateCommentMarkers);
  Reset1Click(TAnalysisSender::None);
}

// Draws onto the picture as it stands, without going back to the working copy and without asking
// for a repaint, unlike UpdateMarkersClick; the caller sees to the repaint.
void TDataAnalysis::DrawCommentMarkerMarks() {
  if (!CommentMarkers.EditingOn) return;
  for (const TCommentMarkerRow& r : CommentMarkers.Rows) DrawTracePositionMark(Image[1]->Picture, r.Trace, 1, r.Kind > 0);
}
