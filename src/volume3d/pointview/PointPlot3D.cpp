/*
 * Keeps a plot model in a widget and renders it into an image for each paint, copy or print.
 * Dragging changes the model's view angles and then calls OnMouseRotate, so that the owner can
 * follow them. Picture serves the clipboard and the printer, while paintEvent renders the live
 * model directly.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "volume3d/pointview/PointPlot3D.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"

TPointPlot3D::TPointPlot3D(QWidget* parent) : QWidget(parent) {
  setObjectName("Rot3D1");
  setMouseTracking(false);
}

void TPointPlot3D::MakeVisible() {
  Plot.Visible = true;
  update();
}

QImage TPointPlot3D::Picture(bool includeFrame, double scale) const {
  const QSize size(std::max(1, int(width() * scale)), std::max(1, int(height() * scale)));
  QImage image(size, QImage::Format_RGB32);
  // The centre is scaled on a copy, so the model on screen keeps its own.
  TPointPlot3DModel scaled = Plot;
  scaled.CentX = int32_t(Plot.CentX * scale);
  scaled.CentY = int32_t(Plot.CentY * scale);
  scaled.Render(image, includeFrame);
  return image;
}

void TPointPlot3D::CopyToClipboard(bool includeFrame) const {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(Picture(includeFrame));
}

bool TPointPlot3D::PrintIt(double scale, bool blackWhite, bool includeFrame) const {
  const PrintCommandReport report;
  PrintDevice& device = CurrentPrintDevice();
  device.SetDocumentName(kPointViewPrintName);
  if (!device.BeginDoc()) {
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return false;
  }
  // Written this way round, the test also catches a scale that is not a number.
  if (!(scale > 0)) scale = 1;
  QImage image = Picture(includeFrame, scale);
  if (blackWhite) image = image.convertToFormat(QImage::Format_Grayscale8);
  if (QPainter* p = device.Canvas()) {
    // The plot as large on paper as on the screen, times the scale, but
    // never beyond the printable area.
    const TPrinterCaps caps = device.Caps();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // A 600 dpi printer and a 96 dpi screen give k = 6.25, so 800 pixels become 5000 dots; with
    // 4800 printable dots k drops to 6. Both limits only lower the one shared k, which keeps the
    // picture's proportions.
    double k = caps.DotsPerInchX > 0 ? caps.DotsPerInchX / screenDpi : 1.0;
    if (image.width() * k > caps.HorzRes) k = double(caps.HorzRes) / image.width();
    if (image.height() * k > caps.VertRes) k = double(caps.VertRes) / image.height();
    p->drawImage(QRect(0, 0, std::max(1, int(image.width() * k)), std::max(1, int(image.height() * k))), image);
  }
  if (!device.EndDoc()) {
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return false;
  }
  return true;
}

void TPointPlot3D::paintEvent(QPaintEvent*) {
  QImage image(size(), QImage::Format_RGB32);
  Plot.Render(image, true);
  QPainter(this).drawImage(0, 0, image);
}

void TPointPlot3D::mousePressEvent(QMouseEvent* e) { last_ = e->position().toPoint(); }

void TPointPlot3D::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return;
  const QPoint p = e->position().toPoint();
  // Adds the movement since the last event, one unit of angle per pixel; last_ must then follow,
  // or the same distance would count again.
  Plot.ViewAngleZ += p.x() - last_.x();
  Plot.ViewAngleX += p.y() - last_.y();
  last_ = p;
  update();
  if (OnMouseRotate) OnMouseRotate();
}
