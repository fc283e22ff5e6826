/*
 * Shows the header table of many profiles in a dialog and turns the user's clicks into calls of
 * the table routines. Model stands between widgets and routines: a typical click copies the
 * controls into it with TakeControls, runs one routine on it and redraws the widgets with
 * ShowModel. Edits in the grid take a shorter way, from the itemChanged signal straight into
 * Model.Cell, so the cells are current before a click is handled. UpdateTraceHeadersChange has the
 * second task of showing and enabling just those controls that suit the chosen trace-header
 * update. Beside Model the dialog shares Import, Files and ProjectHeaderTable with the rest of the
 * program.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "geometry/ProjectFileHeadersWindow.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "display/PlotOptionsService.h"
#include "geometry/FileHeaderEditing.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/ProjectHeaderSave.h"
#include "geometry/TraceHeaderUpdates.h"
#include "platform/FlowLayout.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProjectHeaderState.h"

namespace {

// A caption and its control in one box, so that a wrapping row keeps them together.
QWidget* Paired(QLabel* Caption, QWidget* Control) {
  // Adding the two widgets to the layout makes them children of the box, so afterwards
  // Caption->parentWidget() is the box itself. UpdateTraceHeadersChange relies on this to hide a
  // caption and its control with one call.
  auto* box = new QWidget(Caption->parentWidget());
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(Caption);
  row->addWidget(Control);
  return box;
}

// Smallest widths in pixels, indexed by model column. Entry 0 belongs to the file names and so to
// the row captions; entry c from 1 on belongs to grid column c - 1, for example 28 to grid column
// 0.
constexpr int kWidths[kHeaderTableColumns] = {100, 28, 30, 58, 60, 61, 61, 62, 31, 55, 56, 53, 48, 47, 46};

// Both directions convert as UTF-8, so text that passes from Model to a widget and back unchanged
// keeps its bytes as long as it is valid UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

// The file names stand in the grid's row captions; the corner above them
// carries their column's caption, drawn as the other column captions are.
class TableCornerCaption : public QObject {
 public:
  // QTableWidget has no accessor for its corner, which is a button among its direct children,
  // hence the search. If none is found corner_ stays null and only the caption is lost. The grid
  // is the parent of this object and deletes it.
  explicit TableCornerCaption(QTableWidget* Grid) : QObject(Grid), grid_(Grid) {
    corner_ = Grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_) corner_->installEventFilter(this);
  }
  // Measures the text as a header section in the current style and makes the row captions at least
  // that wide, since their width is also the corner's width. With MinimumWidth 100 and a text
  // needing 130 the result is 130; with one needing 60 it stays 100.
  void SetText(const QString& Text, int MinimumWidth) {
    text_ = Text;
    QStyleOptionHeader option;
    option.initFrom(grid_->horizontalHeader());
    option.text = text_;
    const QSize need = grid_->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), grid_->horizontalHeader());
    grid_->verticalHeader()->setMinimumWidth(std::max(MinimumWidth, need.width()));
    if (corner_) corner_->update();
  }

 protected:
  // Replaces only the painting of the corner: returning true keeps the button from drawing over
  // the caption. Other events return false and reach the button, so a click on it still works as
  // before.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != corner_ || Event->type() != QEvent::Paint) return false;
    QStyleOptionHeader option;
    option.initFrom(corner_);
    option.rect = corner_->rect();
    option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
    // The corner is drawn as a header with a single section, so the style does not treat it as the
    // neighbour of other sections.
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    option.text = text_;
    option.textAlignment = grid_->horizontalHeader()->defaultAlignment();
    // initFrom took the corner button's own font metrics. The metrics here and the painter's font
    // below both come from the horizontal header; they must agree, or the text would be laid out
    // for one font and drawn in another.
    option.fontMetrics = grid_->horizontalHeader()->fontMetrics();
    QPainter painter(corner_);
    painter.setFont(grid_->horizontalHeader()->font());
    corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
    return true;
  }

 private:
  QTableWidget* grid_;
  QAbstractButton* corner_ = nullptr;
  // Kept because painting happens later and repeatedly, long after SetText has returned.
  QString text_;
};

TProjectFileHeadersForm::TProjectFileHeadersForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ProjectFileHeadersForm");
  setWindowTitle("project file headers");
  auto* root = new QVBoxLayout(this);
  auto* files = new QHBoxLayout;
  FileFilterEdit = new QLineEdit(this);
  Filepath = new QComboBox(this);
  Filepath->setEditable(true);
  Filepath->addItems({"rawdata", "procdata"});
  // Set after the items, as the first item added to an empty combo box becomes its text. The box
  // then starts with neither "rawdata" nor "procdata" chosen, like the default of Model.Filepath.
  Filepath->setEditText("Filepath");
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
  };
  auto box = [this](const char* name, const char* caption) {
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(name);
    return b;
  };
  LoadData = button("LoadData", "OpenFiles");
  LoadASCIIButton = button("LoadASCIIButton", "LoadTable");
  SaveASCIITable = button("SaveASCIITable", "SaveTable");
  ProcessingLabelSpinEdit = new QSpinBox(this);
  // A spin box accepts only 0 to 99 unless told otherwise, so negative and larger labels need this
  // range.
  ProcessingLabelSpinEdit->setRange(-99999, 99999);
  StartChangeProcLabel = button("StartChangeProcLabel", "start");
  // The element type is spelled out because the pointers are of different widget classes, from
  // which the loop could not deduce a common one.
  for (QWidget* w : std::initializer_list<QWidget*>{FileFilterEdit, Filepath, LoadData, LoadASCIIButton, SaveASCIITable,
                                                    ProcessingLabelSpinEdit, StartChangeProcLabel})
    files->addWidget(w);
  root->addLayout(files);

  // Model row 0 and column 0 hold captions and file names, which the grid shows in its headers.
  // Model cell (r, c) is therefore grid cell (r - 1, c - 1) everywhere in this class.
  StringGrid1 = new QTableWidget(Model.RowCount, kHeaderTableColumns - 1, this);
  StringGrid1->setObjectName("StringGrid1");
  for (int c = 1; c < kHeaderTableColumns; ++c) StringGrid1->setColumnWidth(c - 1, kWidths[c]);
  cornerCaption_ = new TableCornerCaption(StringGrid1);
  root->addWidget(StringGrid1, 1);

  auto* controls = new QVBoxLayout;
  SaveButton = button("SaveButton", "save");
  // Checkable, so the button stays down while the save runs; SaveButtonClick releases it.
  SaveButton->setCheckable(true);
  ParameterFileOldFormat = box("ParameterFileOldFormat", "old format");
  CloseButton = button("CloseButton", "close");
  UpdateButton = button("UpdateButton", "update table");
  PrintButton = button("PrintButton", "print");
  Options1SpeedButton = button("Options1SpeedButton", "plot options");
  Interpolate = button("Interpolate", "interpolate");
  // The down state is the interpolation mode itself: StringGrid1SelectCell asks for it at each
  // click on a cell.
  Interpolate->setCheckable(true);
  UpdatePlotSettings = box("UpdatePlotSettings", "update plot settings");
  UpdateAxisNames = box("UpdateAxisNames", "update axis names");
  FixTraceIncrement = box("FixTraceIncrement", "fix traceincrement");
  // Has to agree with the default in ProjectHeaderTableModel, as the first TakeControls overwrites
  // that default with what the box shows.
  FixTraceIncrement->setChecked(true);
  FixEndCoordinate = box("FixEndCoordinate", "fix endcoordinates");
  UpdateDistanceDimension = box("UpdateDistanceDimension", "update distance dim.");
  UpdateTimeDimension = box("UpdateTimeDimension", "update time dim.");
  UpdateDataType = box("UpdateDataType", "update data type");
  DistDimBox = new QComboBox(this);
  DistDimBox->setEditable(true);
  for (const std::string& t : kHeaderTableDistanceDimensions) DistDimBox->addItem(Q(t));
  TimeDimBox = new QComboBox(this);
  TimeDimBox->setEditable(true);
  for (const std::string& t : kHeaderTableTimeDimensions) TimeDimBox->addItem(Q(t));
  DataTypeBox = new QComboBox(this);
  DataTypeBox->setEditable(true);
  for (const char* t : kFileHeaderDataTypes) DataTypeBox->addItem(t);
  MarkerRelocateEdit = new QLineEdit("0", this);
  MarkerRelocateNumber = new QLineEdit("1", this);
  CommentMarker = box("CommentMarker", "comment marker");
  MarkerRelocate = button("MarkerRelocate", "MarkerRelocate");
  UpdateTraceHeaders = new QComboBox(this);
  UpdateTraceHeaders->setObjectName("UpdateTraceHeaders");
  // The index of the item is what TakeControls stores as the update to run, so the order of this
  // list is part of its meaning.
  for (const char* t : kProjectTraceHeaderUpdates) UpdateTraceHeaders->addItem(t);
  CalculateDistancies = box("CalculateDistancies", "calculate distancies");
  UtmConversion = box("UtmConversion", "UTM-conversion");
  UtmToDegreeConversion = box("UtmToDegreeConversion", "UtmToDegree");
  UtmToDegreeZoneCombo = new QComboBox(this);
  UtmToDegreeZoneCombo->setEditable(true);
  for (int zone = 1; zone <= 60; ++zone) {
    // Zones are padded to two digits, so zone 7 gives "utm07n" and "utm07s"; 60 zones make 120
    // items.
    const QString z = QString("utm%1").arg(zone, 2, 10, QChar('0'));
    UtmToDegreeZoneCombo->addItem(z + "n");
    UtmToDegreeZoneCombo->addItem(z + "s");
  }
  // Without this the box would show its first item, "utm01n", as if that zone had been chosen.
  UtmToDegreeZoneCombo->setEditText("zone");
  CorrectForOffset = box("CorrectForOffset", "correct for offset ");
  OffsetOnXPostition = box("OffsetOnXPostition", "offset -> x");
  UpdateCorrectOffsetEdit = new QLineEdit("0", this);
  UpdateCorrectLatOffsetEdit = new QLineEdit("0", this);
  UpdateCorrectOffsetLabel = new QLabel("offset:", this);
  UpdateCorrectLatOffsetLabel = new QLabel("lat. offset:", this);
  UpdateCorrectOffsetSmoothLabel = new QLabel("smooth traces:", this);
  UpdateCorrectOffsetSmooth = new QSpinBox(this);
  UpdateCorrectOffsetSmooth->setObjectName("UpdateCorrectOffsetSmooth");
  UpdateCorrectOffsetSmooth->setRange(1, 1000);
  UpdateCorrectOffsetSmooth->setValue(10);
  // The order of the captions gives the stored codes 0, 1 and 2.
  UpdateCorrectOffsetSmoothDirection = new RadioGroup("smooth dir.", {"back", "middle", "forward"}, this);
  UpdateCorrectOffsetSmoothDirection->setObjectName("UpdateCorrectOffsetSmoothDirection");
  UpdateCorrectOffsetSmoothDirection->SetItemIndex(0);
  UpdateCorrectReadFromAsciiFile = box("UpdateCorrectReadFromAsciiFile", "offsets from file");
  UpdateCorrectReadFromFileHeader = box("UpdateCorrectReadFromFileHeader", "offsets from header");
  AsciiInterpolUseDistancies = box("AsciiInterpolUseDistancies", "distancies instead of tracenos");
  NoDegreeConversion = box("NoDegreeConversion", "NMEA-string no degree");
  ConsiderBlankGPSLines = box("ConsiderBlankGPSLines", "consider blank lines");
  GPSReadFromoneSingleFile = box("GPSReadFromoneSingleFile", "read from one file");
  UTMLatitudeCoordinate = new QComboBox(this);
  UTMLatitudeCoordinate->setToolTip("latitude");
  GPSLatitudeCoordinate = new QComboBox(this);
  GPSLatitudeCoordinate->setToolTip("1.orig.coord");
  // The index goes unchanged into the save options and, for UTMLatitudeCoordinate, into
  // Import.LatLongStoreCode, so "x-coord" must stay item 0 and "y-coord" item 1.
  for (QComboBox* b : {UTMLatitudeCoordinate, GPSLatitudeCoordinate}) b->addItems({"x-coord", "y-coord"});
  const std::vector<QWidget*> row1 = {SaveButton,        ParameterFileOldFormat, Options1SpeedButton,
                                      CloseButton,       UpdateButton,           PrintButton,
                                      Interpolate,       UpdatePlotSettings,     UpdateAxisNames,
                                      FixTraceIncrement, FixEndCoordinate};
  const std::vector<QWidget*> row2 = {UpdateDistanceDimension, UpdateTimeDimension, UpdateDataType, DistDimBox,
                                      TimeDimBox, DataTypeBox, new QLabel("position", this), MarkerRelocateEdit,
                                      new QLabel("number", this), MarkerRelocateNumber, CommentMarker, MarkerRelocate};
  const std::vector<QWidget*> row3 = {UpdateTraceHeaders, CalculateDistancies, UtmConversion, UtmToDegreeConversion,
                                      UtmToDegreeZoneCombo, CorrectForOffset, OffsetOnXPostition,
                                      Paired(UpdateCorrectOffsetLabel, UpdateCorrectOffsetEdit),
                                      Paired(UpdateCorrectLatOffsetLabel, UpdateCorrectLatOffsetEdit),
                                      Paired(UpdateCorrectOffsetSmoothLabel, UpdateCorrectOffsetSmooth),
                                      UpdateCorrectOffsetSmoothDirection, UpdateCorrectReadFromAsciiFile,
                                      UpdateCorrectReadFromFileHeader};
  const std::vector<QWidget*> row4 = {AsciiInterpolUseDistancies, NoDegreeConversion, ConsiderBlankGPSLines,
                                      GPSReadFromoneSingleFile, UTMLatitudeCoordinate, GPSLatitudeCoordinate};
  // Each row wraps where the window is narrower than all its controls.
  for (const auto* row : {&row1, &row2, &row3, &row4}) {
    auto* flow = new FlowLayout(nullptr, 4);
    for (QWidget* w : *row) flow->addWidget(w);
    controls->addLayout(flow);
  }
  root->addLayout(controls);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->hide();
  ExitListBox1 = button("ExitListBox1", "close");
  ExitListBox1->hide();
  root->addWidget(ListBox1);
  root->addWidget(ExitListBox1);

  connect(LoadData, &QPushButton::clicked, this, [this] { LoadDataClick(); });
  connect(UpdateButton, &QPushButton::clicked, this, [this] { UpdateButtonClick(); });
  connect(Interpolate, &QPushButton::clicked, this, [this] { InterpolateClick(); });
  // Signals carry grid positions, the handler expects model positions: a click on the top left
  // cell arrives as (0, 0) and is passed on as (1, 1).
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int col) { StringGrid1SelectCell(row + 1, col + 1); });
  connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // itemChanged also fires for text set by the program. The flag lets only the user's edits
    // through while ShowModel fills the grid.
    if (filling_) return;
    Model.Cell(item->row() + 1, item->column() + 1) = S(item->text());
  });
  connect(SaveASCIITable, &QPushButton::clicked, this, [this] { SaveASCIITableClick(); });
  connect(LoadASCIIButton, &QPushButton::clicked, this, [this] { LoadASCIIButtonClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(Options1SpeedButton, &QPushButton::clicked, this,
          [] { OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller::Other); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(MarkerRelocate, &QPushButton::clicked, this, [this] { MarkerRelocateClick(); });
  connect(StartChangeProcLabel, &QPushButton::clicked, this, [this] { StartChangeProcLabelClick(); });
  connect(ExitListBox1, &QPushButton::clicked, this, [this] { ExitListBox1Click(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
  // Only the enabled state follows. A tick in FixEndCoordinate survives being disabled, and
  // TakeControls still reads it.
  connect(FixTraceIncrement, &QCheckBox::toggled, this,
          [this](bool on) { FixEndCoordinate->setEnabled(on); });
  // Takes effect with each change of the text, without waiting for a button.
  connect(FileFilterEdit, &QLineEdit::textChanged, this, [](const QString& t) { Files.DataFileMask = S(t); });
  connect(UpdateTraceHeaders, &QComboBox::currentIndexChanged, this, [this] { UpdateTraceHeadersChange(); });
  connect(CorrectForOffset, &QCheckBox::clicked, this, [this](bool on) {
    // Item 17 and this box exclude each other, so ticking the box puts the list back to item 0.
    // That change of index already refreshes the panel; the call below is needed for the cases
    // where the index stays as it is.
    if (on && UpdateTraceHeaders->currentIndex() == 17) UpdateTraceHeaders->setCurrentIndex(0);
    UpdateTraceHeadersChange();
  });
  connect(UpdateCorrectReadFromAsciiFile, &QCheckBox::clicked, this, [this](bool on) {
    // Offsets come from the file or from the header, not both. The clicked signal is sent for user
    // clicks but not for setChecked, so clearing the other box does not start its handler in turn.
    if (on) UpdateCorrectReadFromFileHeader->setChecked(false);
    UpdateTraceHeadersChange();
  });
  connect(UpdateCorrectReadFromFileHeader, &QCheckBox::clicked, this, [this](bool on) {
    if (on) UpdateCorrectReadFromAsciiFile->setChecked(false);
    UpdateTraceHeadersChange();
  });
  // The activated signal is sent only when the user picks an item, so the setCurrentIndex calls in
  // showEvent do not write back into Import.
  connect(UTMLatitudeCoordinate, &QComboBox::activated, this, [](int item) { Import.LatLongStoreCode = item; });
  // The list is emptied for this window's run.
  Import.FileNameListCount = 0;
  for (std::string& name : Import.FileNameList) name.clear();
  // Must come before ShowModel, which takes the column captions and the corner's text from row 0.
  SetHeaderTableCaptions(Model, false);
  ShowModel();
  // Room for a table of files above the controls, within the screen.
  resize(sizeHint().expandedTo(QSize(900, 600)).boundedTo(LargestWindowSize()));
}

void TProjectFileHeadersForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Brought back from minimised: what the user typed stays.
  if (e->spontaneous()) return;
  // Import and Files are shared, so their values are fetched again when the dialog is shown anew.
  // Setting the text fires textChanged, which merely stores the same mask again.
  FileFilterEdit->setText(Q(Files.DataFileMask));
  FixEndCoordinate->setEnabled(FixTraceIncrement->isChecked());
  UTMLatitudeCoordinate->setCurrentIndex(Import.LatLongStoreCode);
  GPSLatitudeCoordinate->setCurrentIndex(Import.LatLongStoreCode);
  // Comes last, because the visible controls depend on the state of the others.
  UpdateTraceHeadersChange();
}

void TProjectFileHeadersForm::closeEvent(QCloseEvent* e) {
  // The close button gets here too, since it calls close(). The call is made before QDialog
  // handles the event.
  ReadHeaderOfLineSlot(1);
  QDialog::closeEvent(e);
}

// The table routines see Model and not the widgets, so this has to run before a routine that reads
// an option. A new option needs a line here, or the routines keep seeing its default. Cells are
// left out because itemChanged has already stored them.
void TProjectFileHeadersForm::TakeControls() {
  ProjectHeaderTableModel& m = Model;
  m.Filepath = S(Filepath->currentText());
  m.UpdatePlotSettings = UpdatePlotSettings->isChecked();
  m.UpdateAxisNames = UpdateAxisNames->isChecked();
  m.FixTraceIncrement = FixTraceIncrement->isChecked();
  m.FixEndCoordinate = FixEndCoordinate->isChecked();
  m.UpdateDistanceDimension = UpdateDistanceDimension->isChecked();
  m.UpdateTimeDimension = UpdateTimeDimension->isChecked();
  m.UpdateDataType = UpdateDataType->isChecked();
  m.ParameterFileOldFormat = ParameterFileOldFormat->isChecked();
  m.DistDimText = S(DistDimBox->currentText());
  m.TimeDimText = S(TimeDimBox->currentText());
  m.DataTypeText = S(DataTypeBox->currentText());
  ProjectHeaderSaveOptions& o = m.Save;
  o.UpdateTraceHeaders = UpdateTraceHeaders->currentIndex();
  o.CalculateDistancies = CalculateDistancies->isChecked();
  o.UtmConversion = UtmConversion->isChecked();
  o.UtmToDegreeConversion = UtmToDegreeConversion->isChecked();
  o.UtmToDegreeZone = S(UtmToDegreeZoneCombo->currentText());
  o.CorrectForOffset = CorrectForOffset->isChecked();
  o.OffsetOnXPostition = OffsetOnXPostition->isChecked();
  o.UpdateCorrectOffsetEdit = S(UpdateCorrectOffsetEdit->text());
  o.UpdateCorrectLatOffsetEdit = S(UpdateCorrectLatOffsetEdit->text());
  o.UpdateCorrectReadFromAsciiFile = UpdateCorrectReadFromAsciiFile->isChecked();
  o.UpdateCorrectReadFromFileHeader = UpdateCorrectReadFromFileHeader->isChecked();
  o.UpdateCorrectOffsetSmooth = UpdateCorrectOffsetSmooth->value();
  // A negative index, with no button selected, becomes 0, which is "back".
  o.UpdateCorrectOffsetSmoothDirection = std::max(UpdateCorrectOffsetSmoothDirection->ItemIndex(), 0);
  o.AsciiInterpolUseDistancies = AsciiInterpolUseDistancies->isChecked();
  o.NoDegreeConversion = NoDegreeConversion->isChecked();
  o.ConsiderBlankGPSLines = ConsiderBlankGPSLines->isChecked();
  o.GPSReadFromoneSingleFile = GPSReadFromoneSingleFile->isChecked();
  o.UTMLatitudeCoordinate = UTMLatitudeCoordinate->currentIndex();
  o.GPSLatitudeCoordinate = GPSLatitudeCoordinate->currentIndex();
}

// Redraws everything from Model. filling_ must be false again at the end: an early return added in
// between would leave the user's later edits out of Model.
void TProjectFileHeadersForm::ShowModel() {
  filling_ = true;
  const ProjectHeaderTableModel& m = Model;
  // RowCount includes the caption row, so the starting 10 gives 9 rows in the grid. The max keeps
  // a RowCount of 0 from asking for -1 rows.
  StringGrid1->setRowCount(std::max(m.RowCount - 1, 0));
  QStringList captions;
  for (int c = 1; c < kHeaderTableColumns; ++c) captions << Q(m.CellText(0, c));
  // Has to precede the widths, as sectionSizeHint measures the captions set here.
  StringGrid1->setHorizontalHeaderLabels(captions);
  // Every column as wide as its title at least; the last takes the room left.
  QHeaderView* header = StringGrid1->horizontalHeader();
  for (int c = 1; c < kHeaderTableColumns; ++c)
    StringGrid1->setColumnWidth(c - 1, std::max(kWidths[c], header->sectionSizeHint(c - 1)));
  header->setStretchLastSection(true);
  QStringList names;
  for (int r = 1; r < m.RowCount; ++r) {
    names << Q(m.CellText(r, 0));
    for (int c = 1; c < kHeaderTableColumns; ++c) {
      QTableWidgetItem* item = StringGrid1->item(r - 1, c - 1);
      // A cell nobody has filled has no item yet. The grid owns the new one, and later redraws
      // reuse it.
      if (!item) StringGrid1->setItem(r - 1, c - 1, item = new QTableWidgetItem);
      item->setText(Q(m.CellText(r, c)));
    }
  }
  // File names live in the row captions, which the user cannot edit in place, so itemChanged never
  // touches model column 0.
  StringGrid1->setVerticalHeaderLabels(names);
  cornerCaption_->SetText(Q(m.CellText(0, 0)), kWidths[0]);
  TimeDimBox->setEnabled(m.TimeDimensionEnabled);
  // An empty text in Model means nothing to show, and the box keeps what it has. The same holds
  // for the next two boxes.
  if (!m.DistDimText.empty()) DistDimBox->setEditText(Q(m.DistDimText));
  if (!m.TimeDimText.empty()) TimeDimBox->setEditText(Q(m.TimeDimText));
  if (!m.DataTypeText.empty()) DataTypeBox->setEditText(Q(m.DataTypeText));
  ListBox1->clear();
  for (const std::string& line : m.ListBox1) ListBox1->addItem(Q(line));
  ListBox1->setVisible(m.ListBox1Visible);
  ExitListBox1->setVisible(m.ListBox1Visible);
  filling_ = false;
}

void TProjectFileHeadersForm::LoadDataClick() {
  TakeControls();
  ChooseHeaderTableProfiles(Model);
  ShowModel();
}

void TProjectFileHeadersForm::UpdateButtonClick() {
  TakeControls();
  // The routine changes cells in Model only; the ShowModel that follows brings the recomputed
  // values into the grid.
  RunHeaderWindowAction([this] { UpdateHeaderTable(Model); });
  ShowModel();
}

void TProjectFileHeadersForm::InterpolateClick() {
  // The button has already toggled when clicked arrives. Pressing it makes the next cell the start
  // of the interpolation; raising it by hand drops a start still pending.
  ProjectHeaderTable.InterpolationStartPending = Interpolate->isChecked();
}

// Row and Column are model positions. The first cell clicked becomes the start and the next one in
// that column the end, for example (2, 4) and then (6, 4), after which the routine asks for the
// button to be released.
void TProjectFileHeadersForm::StringGrid1SelectCell(int Row, int Column) {
  if (!Interpolate->isChecked()) return;
  bool release = false;
  RunHeaderWindowAction([&] { release = HeaderTableInterpolationCell(Model, Row, Column); });
  // setChecked does not send clicked, so InterpolateClick does not run and the pending flag is
  // left as the routine set it.
  if (release) Interpolate->setChecked(false);
  ShowModel();
}

// Needs neither TakeControls nor ShowModel: the cells are up to date through itemChanged, and the
// routine takes Model as const.
void TProjectFileHeadersForm::SaveASCIITableClick() { SaveGeometryTable(Model); }

void TProjectFileHeadersForm::LoadASCIIButtonClick() {
  // Also protects the boxes, because ShowModel writes the dimension and data-type texts of Model
  // back into them and would otherwise restore older ones.
  TakeControls();
  LoadGeometryTable(Model);
  ShowModel();
}

void TProjectFileHeadersForm::PrintButtonClick() { PrintHeaderTable(Model); }

// Routines lets a caller supply its own trace-header updates; null, as from the button, selects
// the local set, which lives until the save has returned.
void TProjectFileHeadersForm::SaveButtonClick(TraceHeaderUpdateRoutines* Routines) {
  TakeControls();
  TraceHeaderUpdateRoutines real;
  RunHeaderWindowAction([&] { SaveProjectFileHeaders(Model, Routines ? *Routines : real); });
  // The save works on Model and may change this option there. Without copying it back, the next
  // TakeControls would restore the old value from the box.
  UpdateCorrectReadFromAsciiFile->setChecked(Model.Save.UpdateCorrectReadFromAsciiFile);
  SaveButton->setChecked(false);
  ShowModel();
}

void TProjectFileHeadersForm::MarkerRelocateClick() {
  TakeControls();
  RunHeaderWindowAction([this] {
    // Position, number and the comment switch are not part of Model, so they are passed directly,
    // the first two as plain text.
    RelocateTableMarkers(Model, S(MarkerRelocateEdit->text()), S(MarkerRelocateNumber->text()),
                         CommentMarker->isChecked());
  });
  ShowModel();
}

void TProjectFileHeadersForm::StartChangeProcLabelClick() {
  TakeControls();
  ChangeTableProcessingLabel(Model, ProcessingLabelSpinEdit->value());
  ShowModel();
}

// ProjectUpdatePanelFor decides from Model.Save what to show, hence TakeControls first. This
// method only applies the answer, so a rule about which update needs which control belongs in that
// function.
void TProjectFileHeadersForm::UpdateTraceHeadersChange() {
  TakeControls();
  const ProjectUpdatePanel p = ProjectUpdatePanelFor(Model.Save);
  // Each label shares a box with its control (Paired).
  UpdateCorrectOffsetLabel->parentWidget()->setVisible(p.OffsetEdits);
  UpdateCorrectLatOffsetLabel->parentWidget()->setVisible(p.OffsetEdits);
  UpdateCorrectOffsetLabel->setText(Q(p.OffsetLabel));
  UpdateCorrectLatOffsetLabel->setText(Q(p.LatOffsetLabel));
  UpdateCorrectOffsetSmoothLabel->parentWidget()->setVisible(p.SmoothControls);
  // The direction group has a title of its own and no Paired box, so it is hidden separately from
  // the smoothing count.
  UpdateCorrectOffsetSmoothDirection->setVisible(p.SmoothControls);
  UpdateCorrectReadFromAsciiFile->setVisible(p.OffsetsFromFile);
  // Typed offsets count only when neither other source is ticked; one tick in either box locks
  // both edits.
  const bool editsEnabled = !UpdateCorrectReadFromAsciiFile->isChecked() && !UpdateCorrectReadFromFileHeader->isChecked();
  UpdateCorrectOffsetEdit->setEnabled(editsEnabled);
  UpdateCorrectLatOffsetEdit->setEnabled(editsEnabled);
  UtmConversion->setEnabled(p.UtmConversionEnabled);
  CalculateDistancies->setEnabled(p.CalculateDistanciesEnabled);
  OffsetOnXPostition->setVisible(p.OffsetOnX);
  UTMLatitudeCoordinate->setVisible(p.Latitude);
  GPSLatitudeCoordinate->setVisible(p.OrigCoord);
  GPSReadFromoneSingleFile->setVisible(p.ReadFromOneFile);
  AsciiInterpolUseDistancies->setVisible(p.AsciiInterpolUseDistancies);
  NoDegreeConversion->setVisible(p.NoDegree);
  ConsiderBlankGPSLines->setVisible(p.BlankLines);
  // One check box serves several updates under changing captions and hints. Whatever it is called
  // at the moment, its state lands in Save.ConsiderBlankGPSLines.
  ConsiderBlankGPSLines->setText(Q(p.BlankLinesCaption));
  ConsiderBlankGPSLines->setToolTip(Q(p.BlankLinesHint));
}

void TProjectFileHeadersForm::ExitListBox1Click() {
  Model.ListBox1.clear();
  // Clearing the flag along with the lines matters: the next message gets its heading only if the
  // list was hidden.
  Model.ListBox1Visible = false;
  ShowModel();
}
