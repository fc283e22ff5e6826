#pragma once
// The gain values dialog: the header's gain curve in a small table, stored
// back with END, left as it was with CANCEL or Escape.
#include <QDialog>

class QPushButton;
class QTableWidget;

class TGainValuesMenu : public QDialog {
 public:
  explicit TGainValuesMenu(QWidget* Parent = nullptr);
  QTableWidget* StringGrid1;
  QPushButton *EndGainValues, *CancelGainValues;

  void FormShow();
  void EndGainValuesClick();
  void CancelGainValuesClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
