/*
 * Shows one picture file stretched to the window and remembers the window's size between uses.
 * ShowImageFile paints the file into Picture at the label's size, and resizeEvent does this again
 * from the file named in AnalysisTools. closeEvent stores the size that FormShow later restores,
 * cut to the screen.
 */
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "analysis2d/ViewImageWindow.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"

TViewImageForm::TViewImageForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("ViewImageForm");
  setWindowTitle("view image");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setMinimumSize(1, 1);
  layout->addWidget(Image1);
  resize(321, 190);
}

void TViewImageForm::FormShow() {
  int w = width(), h = height();
  // A stored size of 0 means none has been kept yet, and a screen size of 0 sets no limit.
  if (AnalysisTools.ViewImageWindowWidth > 0) w = AnalysisTools.ViewImageWindowWidth;
  if (AnalysisTools.ViewImageWindowHeight > 0) h = AnalysisTools.ViewImageWindowHeight;
  if (Analysis.ScreenWidth > 0) w = std::min(w, Analysis.ScreenWidth);
  if (Analysis.ScreenHeight > 0) h = std::min(h, Analysis.ScreenHeight);
  resize(w, h);
}

void TViewImageForm::ShowImageFile(const std::string& FileName, bool& Error) {
  {
    // Tested separately so that a file that cannot be opened brings a message and leaves the old
    // picture in place. A file that opens but holds no readable image only sets Error and leaves
    // the view blank.
    std::ifstream test(FromStoredName(FileName), std::ios::binary);
    if (!test) {
      ShowErrorAbort("error during opening file " + FileName);
      Error = true;
      return;
    }
  }
  QImage loaded(QString::fromStdString(FromStoredName(FileName).string()));
  Error = loaded.isNull();
  Picture = QImage(std::max(Image1->width(), 1), std::max(Image1->height(), 1), QImage::Format_RGB32);
  Picture.fill(palette().window().color());
  if (!loaded.isNull()) {
    QPainter p(&Picture);
    // Drawing into the full rectangle stretches the image without keeping its proportions.
    p.drawImage(Picture.rect(), loaded);
  }
  Image1->setPixmap(QPixmap::fromImage(Picture));
  std::string name = FromStoredName(FileName).filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  setWindowTitle(QString::fromStdString("view image " + name));
}

void TViewImageForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Picture holds only the stretched version, so a new size starts from a blank image and loads
  // the file again instead of scaling the old result.
  Picture = QImage(std::max(Image1->width(), 1), std::max(Image1->height(), 1), QImage::Format_RGB32);
  Picture.fill(Qt::white);
  Image1->setPixmap(QPixmap::fromImage(Picture));
  if (!AnalysisTools.ViewImageFileName.empty()) {
    bool error = false;
    ShowImageFile(AnalysisTools.ViewImageFileName, error);
  }
}

void TViewImageForm::closeEvent(QCloseEvent* event) {
  AnalysisTools.ViewImageWindowWidth = width();
  AnalysisTools.ViewImageWindowHeight = height();
  QWidget::closeEvent(event);
}
