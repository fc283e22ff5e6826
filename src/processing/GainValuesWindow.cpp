/*
 * Shows the gain curve in an editable table and writes it to the profile only when END is pressed.
 * Each real opening refills the table from the profile, so edits dropped by CANCEL or Escape do
 * not reappear. Until END the typed texts live in the table items alone.
 */
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "processing/GainValuesWindow.h"
#include "platform/WindowFit.h"
#include "processing/GainValueGrid.h"

TGainValuesMenu::TGainValuesMenu(QWidget* Parent) : QDialog(Parent) {
  OpenCentredOnScreen(this);
  setObjectName("GainValuesMenu");
  setWindowTitle("GainValues");
  StringGrid1 = new QTableWidget(kGainValueRows + 1, 3, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  FitTableToColumns(StringGrid1);
  EndGainValues = new QPushButton("END", this);
  EndGainValues->setObjectName("EndGainValues");
  CancelGainValues = new QPushButton("CANCEL", this);
  CancelGainValues->setObjectName("CancelGainValues");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StringGrid1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(EndGainValues);
  buttons->addWidget(CancelGainValues);
  layout->addLayout(buttons);
  connect(EndGainValues, &QPushButton::clicked, this, [this] { EndGainValuesClick(); });
  connect(CancelGainValues, &QPushButton::clicked, this, [this] { CancelGainValuesClick(); });
  // Escape also closes while a cell is edited.
  qApp->installEventFilter(this);
}

void TGainValuesMenu::FormShow() {
  const TGainValueCells cells = FillGainValueGrid();
  for (int r = 0; r <= kGainValueRows; ++r)
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[size_t(r)][size_t(c)]));
      // Without the editable and selectable flags the headings and row numbers stay fixed; the
      // other cells keep the default flags and can be typed in.
      if (r == 0 || c == 0) item->setFlags(Qt::ItemIsEnabled);
      StringGrid1->setItem(r, c, item);
    }
}

void TGainValuesMenu::EndGainValuesClick() {
  // A cell still being edited counts with its typed text.
  if (QWidget* editor = StringGrid1->focusWidget(); editor && editor != StringGrid1)
    StringGrid1->setFocus();
  // Row 0 and column 0 stay empty because StoreGainValueGrid doesn't read them. A cell without an
  // item stays empty too, which makes its row be skipped.
  TGainValueCells cells;
  for (int r = 1; r <= kGainValueRows; ++r)
    for (int c = 1; c < 3; ++c)
      if (const QTableWidgetItem* item = StringGrid1->item(r, c))
        cells[size_t(r)][size_t(c)] = item->text().toStdString();
  StoreGainValueGrid(cells);
  accept();
}

void TGainValuesMenu::CancelGainValuesClick() { reject(); }

void TGainValuesMenu::showEvent(QShowEvent* Event) {
  // Brought back from minimised: what the user typed stays.
  if (!Event->spontaneous()) FormShow();
  QDialog::showEvent(Event);
}

void TGainValuesMenu::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    CancelGainValuesClick();
    return;
  }
  QDialog::keyPressEvent(Event);
}

// Installed on the application, so it sees the events of every object, before they are delivered.
// The type test must precede the cast, and the ancestor test leaves Escape in other windows alone.
// Returning true swallows the key, so a cell editor can't use it up just to end the edit.
bool TGainValuesMenu::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress && isVisible()) {
    const auto* key = static_cast<QKeyEvent*>(Event);
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (key->key() == Qt::Key_Escape && widget && (widget == this || isAncestorOf(widget))) {
      CancelGainValuesClick();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}
