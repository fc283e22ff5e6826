// The 2D window's comment-marker editing: its panel, the marker table grid
// and the marks on image 1.
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/CommentMarkerTable.h"
#include "display/Overlays.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/CommentMarkerState.h"
#include "state/ProfileState.h"

namespace {

QToolButton* MarkerToolButton(QWidget* panel, QBoxLayout* row, const char* name, const char* caption) {
  auto* b = new QToolButton(panel);
  b->setObjectName(name);
  b->setText(caption);
  row->addWidget(b);
  return b;
}

}  // namespace

void TDataAnalysis::BuildCommentMarkerControls() {
  editcommentmarker1 = Analysis1->addAction("&edit comment markers");
  editcommentmarker1->setObjectName("editcommentmarker1");
  editcommentmarker1->setCheckable(true);
  CommentMarkerPanel = new QWidget(this);
  CommentMarkerPanel->setObjectName("CommentMarkerPanel");
  auto* markers = new QHBoxLayout(CommentMarkerPanel);
  CloseMarkers = MarkerToolButton(CommentMarkerPanel, markers, "CloseMarkers", "close");
  SaveMarkers = MarkerToolButton(CommentMarkerPanel, markers, "SaveMarkers", "save");
  ResetMarkers = MarkerToolButton(CommentMarkerPanel, markers, "ResetMarkers", "reset");
  UpdateMarkers = MarkerToolButton(CommentMarkerPanel, markers, "UpdateMarkers", "update profile");
  SortMarkers = MarkerToolButton(CommentMarkerPanel, markers, "SortMarkers", "sort table");
  SaveMarkerTable = MarkerToolButton(CommentMarkerPanel, markers, "SaveMarkerTable", "save table");
  UpdateAllMarkers = new QCheckBox("replace all exist.", CommentMarkerPanel);
  markers->addWidget(UpdateAllMarkers);
  CommentMarkerPanel->hide();
  EditStringGrid1 = new QTableWidget(this);
  EditStringGrid1->setObjectName("EditStringGrid1");
  EditStringGrid1->hide();
  connect(editcommentmarker1, &QAction::triggered, this, [this] {
    // The item toggles itself in the handler.
    editcommentmarker1->setChecked(!editcommentmarker1->isChecked());
    editcommentmarker1Click();
  });
  connect(CloseMarkers, &QToolButton::clicked, this, [this] { editcommentmarker1Click(); });
  connect(SaveMarkers, &QToolButton::clicked, this, [this] { SaveMarkersClick(); });
  connect(UpdateMarkers, &QToolButton::clicked, this, [this] { UpdateMarkersClick(); });
  connect(SortMarkers, &QToolButton::clicked, this, [this] {
    SortMarkerRows();
    RefillMarkerGrid();
  });
  connect(SaveMarkerTable, &QToolButton::clicked, this, [this] {
    FileDialogRequest r;
    r.InitialFolder = Dirs.ProjectDirectory + "\\ascii\\";
    r.Filter = "comment marker table (*.tab)|*.tab";
    r.DefaultExt = "TAB";
    const FileDialogResult chosen = ChooseFileToSave(r);
    if (chosen.Accepted && !chosen.Files.empty()) ::SaveMarkerTable(chosen.Files.front());
  });
  connect(ResetMarkers, &QToolButton::clicked, this, [this] {
    if (!AskYesNo("you want to reset all comment markers ?")) return;
    CommentMarkers.Rows.clear();
    RefillMarkerGrid();
    SpeedButton6Click(TAnalysisSender::None);
  });
}

void TDataAnalysis::RefillMarkerGrid() {
  const int n = int(CommentMarkers.Rows.size());
  EditStringGrid1->setColumnCount(4);
  EditStringGrid1->setRowCount(std::max(1, n));
  EditStringGrid1->setHorizontalHeaderLabels({"trace no", "distance", "increment", "comment"});
  EditStringGrid1->clearContents();
  for (int r = 1; r <= n; ++r) {
    const std::string cells[] = {MarkerTraceCell(r), MarkerDistanceCell(r), MarkerIncrementCell(r),
                                 CommentMarkers.Rows[size_t(r - 1)].Comment};
    for (int c = 0; c < 4; ++c)
      EditStringGrid1->setItem(r - 1, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
  }
}

void TDataAnalysis::editcommentmarker1Click() {
  const bool on = !CommentMarkerPanel->isVisible();
  editcommentmarker1->setChecked(on);
  CommentMarkerPanel->setVisible(on);
  CommentMarkers.EditingOn = on;
  if (!on) {
    if (CommentMarkers.MarkersChanged &&
        AskYesNo("comment markers have been change but not saved - save comment markers?"))
      SaveMarkersClick();
    CommentMarkers.MarkersChanged = false;
    EditStringGrid1->hide();
    return;
  }
  if (SpeedVelAdaptation->isChecked()) {
    SpeedVelAdaptation->setChecked(false);
    HyperbelPanel->hide();
    HyperbelPanel->setEnabled(false);
  }
  CommentMarkerPanel->setGeometry(0, menuHeight() + data_analysis::kPanel1Height, width(), CommentMarkerPanel->sizeHint().height());
  CommentMarkers.Rows.clear();
  MakeLineCurrent(1);
  LoadMarkersFromDataFile(Files.DataFileNames[1], false);
  CommentMarkers.Rows.erase(std::remove_if(CommentMarkers.Rows.begin(), CommentMarkers.Rows.end(),
                                           [](const TCommentMarkerRow& r) { return r.Trace <= 0; }),
                            CommentMarkers.Rows.end());
  RefillMarkerGrid();
  EditStringGrid1->setGeometry(Image[1]->x() + Image[1]->width() / 2, Image[1]->y() + Image[1]->height() / 2,
                               Image[1]->width() / 2, Image[1]->height() / 2);
  EditStringGrid1->show();
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::SetOrRemoveCommentMarker(int Trace, float Distance) {
  if (SetButton->isChecked()) {
    if (!AppendMarkerRow(Trace, 1, Distance, "")) return;
    CommentMarkers.MarkersChanged = true;
    DrawTracePositionMark(Image[1]->Picture, Trace, 1, true);
  } else if (RemoveButton->isChecked() && !CommentMarkers.Rows.empty()) {
    int32_t row = 0;
    FindNearestMarkerRow(row, Distance);
    RemoveMarkerRow(row);
    CommentMarkers.MarkersChanged = true;
    UpdateMarkersClick();
  }
  RefillMarkerGrid();
  Image[1]->update();
}

void TDataAnalysis::UpdateMarkersClick() {
  if (!ImageWork[1].isNull()) Image[1]->Picture = ImageWork[1];
  for (const TCommentMarkerRow& r : CommentMarkers.Rows) DrawTracePositionMark(Image[1]->Picture, r.Trace, 1, r.Kind > 0);
  Image[1]->update();
}

void TDataAnalysis::SaveMarkersClick() {
  // The comments typed into the grid belong to the rows.
  for (int r = 0; r < int(CommentMarkers.Rows.size()) && r < EditStringGrid1->rowCount(); ++r)
    if (QTableWidgetItem* item = EditStringGrid1->item(r, 3))
      CommentMarkers.Rows[size_t(r)].Comment = item->text().toStdString();
  CommentMarkers.UpdateAllMarkers = UpdateAllMarkers->isChecked();
  const std::string primary = Files.DataFileNames[1];
  WriteMarkersIntoDataFile(primary);
  MakeLineCurrent(1);
}

void TDataAnalysis::DrawCommentMarkerMarks() {
  if (!CommentMarkers.EditingOn) return;
  for (const TCommentMarkerRow& r : CommentMarkers.Rows) DrawTracePositionMark(Image[1]->Picture, r.Trace, 1, r.Kind > 0);
}
