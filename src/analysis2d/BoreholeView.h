#pragma once
// The borehole view: the track of a borehole as elevation over the length
// along the hole, on the distance scale of line 1 of the 2D window, and in
// its second mode the reflectors of the pick save's borehole migration.
// Destroyed when it closes.
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

class TImageBox;

class TBoreholeForm : public QWidget {
  Q_OBJECT
 public:
  explicit TBoreholeForm(QWidget* Owner);
  TImageBox* Image1;
  // 0: opened by the 2D window (track only), 1: by the pick save (track and reflectors).
  int BoreholeFromPickSave = 0;
  std::string BoreholeFileName, MigrationResultFileName;
  // X0 and X1 of the horizontal scale (line 1's plotted distance range).
  double X0 = 0, X1 = 0;
  // Runs when the view closes, before it is destroyed.
  std::function<void()> OnClosed;

  void FormShow();
  void Draw();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};
