/*
 * Shows the import report in a list dialog, refilled by every ShowReport call and emptied again on
 * closing.
 */
#include <QCloseEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QVBoxLayout>

#include "volume3d/window/ListBoxForm.h"
#include "import/ImportReport.h"

TListBoxForm::TListBoxForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ListBoxForm");
  setWindowTitle("import report");
  auto* layout = new QVBoxLayout(this);
  ListBox = new QListWidget(this);
  layout->addWidget(ListBox);
}

bool TListBoxForm::ShowReport() {
  ListBox->clear();
  const QFontMetrics metrics(ListBox->font());
  // Taken at the moment of the call, so lines are fitted to the list's present width and font; a
  // later resize does not split them again.
  const int width = ListBox->viewport()->width();
  std::vector<std::string> entries;
  const bool found = ImportReportEntries(
      [&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)) > width; },
      entries);
  for (const std::string& e : entries) ListBox->addItem(QString::fromStdString(e));
  return found;
}

void TListBoxForm::closeEvent(QCloseEvent* event) {
  ListBox->clear();
  QDialog::closeEvent(event);
}
