#include "platform/PrintDevice.h"

#include <QPageLayout>
#include <QPrinter>
#include <cmath>

TPrinterCaps RecordingPrintDevice::Caps() const {
  TPrinterCaps c = caps_;
  if (Landscape()) {
    std::swap(c.DotsPerInchX, c.DotsPerInchY);
    std::swap(c.HorzRes, c.VertRes);
    std::swap(c.PhysicalWidth, c.PhysicalHeight);
    std::swap(c.OffsetX, c.OffsetY);
  }
  return c;
}

void RecordingPrintDevice::startPage() {
  const TPrinterCaps c = Caps();
  pages_.emplace_back(std::max(c.HorzRes, 1), std::max(c.VertRes, 1), QImage::Format_RGB32);
  pages_.back().fill(Qt::white);
  painter_.begin(&pages_.back());
}

bool RecordingPrintDevice::BeginDoc() {
  pages_.clear();
  printing_ = true;
  startPage();
  return true;
}

void RecordingPrintDevice::NewPage() {
  if (!printing_) return;
  painter_.end();
  startPage();
}

void RecordingPrintDevice::EndDoc() {
  if (!printing_) return;
  painter_.end();
  printing_ = false;
  ++ended_;
}

QtPrintDevice::QtPrintDevice() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}
QtPrintDevice::~QtPrintDevice() = default;

void QtPrintDevice::SetOutputFile(const std::string& FileName) {
  if (FileName.empty()) {
    printer_->setOutputFormat(QPrinter::NativeFormat);
  } else {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(FileName));
  }
}

bool QtPrintDevice::PrintsToFile() const { return printer_->outputFormat() == QPrinter::PdfFormat; }

void QtPrintDevice::SetResolution(int DotsPerInch) { printer_->setResolution(DotsPerInch); }

void QtPrintDevice::SetLandscape(bool Landscape) {
  PrintDevice::SetLandscape(Landscape);
  printer_->setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

TPrinterCaps QtPrintDevice::Caps() const {
  TPrinterCaps c;
  const QRect paper = printer_->paperRect(QPrinter::DevicePixel).toRect();
  const QRect page = printer_->pageRect(QPrinter::DevicePixel).toRect();
  c.DotsPerInchX = printer_->logicalDpiX();
  c.DotsPerInchY = printer_->logicalDpiY();
  c.PhysicalWidth = paper.width();
  c.PhysicalHeight = paper.height();
  c.HorzRes = page.width();
  c.VertRes = page.height();
  c.OffsetX = page.left() - paper.left();
  c.OffsetY = page.top() - paper.top();
  return c;
}

bool QtPrintDevice::BeginDoc() {
  printer_->setDocName(QString::fromStdString(Title()));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    return false;
  }
  return true;
}

void QtPrintDevice::NewPage() {
  if (painter_) printer_->newPage();
}

void QtPrintDevice::EndDoc() {
  if (!painter_) return;
  painter_->end();
  painter_.reset();
}

QPainter* QtPrintDevice::Canvas() { return painter_ ? painter_.get() : nullptr; }
bool QtPrintDevice::Printing() const { return painter_ != nullptr; }

namespace {
PrintDevice* installedDevice = nullptr;
}

PrintDevice& CurrentPrintDevice() {
  if (installedDevice) return *installedDevice;
  static QtPrintDevice systemPrinter;
  return systemPrinter;
}

PrintDevice* SetPrintDevice(PrintDevice* Device) {
  PrintDevice* before = installedDevice;
  installedDevice = Device;
  return before;
}
