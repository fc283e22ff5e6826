#pragma once
// A window with one list: the import report of the scan window, or the
// lines a join of equidistant lines put into its 3D file.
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
