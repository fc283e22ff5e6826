#pragma once
// The image view "view image": one picture file stretched to the window,
// staying on top; the camera images of the 2D window show in it.
#include <QImage>
#include <QWidget>
#include <string>

class QLabel;

class TViewImageForm : public QWidget {
 public:
  explicit TViewImageForm(QWidget* parent = nullptr);
  QLabel* Image1;
  QImage Picture;
  // The picture as shown (stretched to the view).
  void ShowImageFile(const std::string& FileName, bool& Error);
  void FormShow();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};
