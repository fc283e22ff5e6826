#pragma once
// A window with one list, showing the import report of the scan window.
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

class TListBoxForm : public QDialog {
 public:
  explicit TListBoxForm(QWidget* parent);
  QListWidget* ListBox = nullptr;
  // Fills the list from the report, splitting lines wider than the list.
  // False when there is no report.
  bool ShowReport();

 protected:
  void closeEvent(QCloseEvent* event) override;
};
