#pragma once
// The page device every printout draws on: the system printer (or a PDF
// file) through QPrinter, or a recording device that renders pages into
// images from given metrics, for tests and for roll printers.
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

// What the printing asks of a device, in device pixels.
struct TPrinterCaps {
  int CurveCaps = 1;  // 0: the device reports no curve capabilities
  int DotsPerInchX = 0, DotsPerInchY = 0;
  int HorzRes = 0, VertRes = 0;              // printable area
  int PhysicalWidth = 0, PhysicalHeight = 0; // whole sheet
  int OffsetX = 0, OffsetY = 0;              // unprintable left and top margin
};

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual TPrinterCaps Caps() const = 0;
  virtual void SetTitle(const std::string& Title) { title_ = Title; }
  const std::string& Title() const { return title_; }
  virtual void SetLandscape(bool Landscape) { landscape_ = Landscape; }
  bool Landscape() const { return landscape_; }
  // The painter is valid from BeginDoc to EndDoc; its origin is the upper
  // left corner of the printable area.
  virtual bool BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  virtual QPainter* Canvas() = 0;
  virtual bool Printing() const = 0;

 private:
  std::string title_ = "vorlenw output";
  bool landscape_ = false;
};

// Renders each page into an image of the printable area.
class RecordingPrintDevice : public PrintDevice {
 public:
  explicit RecordingPrintDevice(const TPrinterCaps& Caps) : caps_(Caps) {}
  TPrinterCaps Caps() const override;
  bool BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  QPainter* Canvas() override { return painter_.isActive() ? &painter_ : nullptr; }
  bool Printing() const override { return printing_; }
  const std::vector<QImage>& Pages() const { return pages_; }
  int DocumentsEnded() const { return ended_; }

 private:
  void startPage();
  TPrinterCaps caps_;
  std::vector<QImage> pages_;
  QPainter painter_;
  bool printing_ = false;
  int ended_ = 0;
};

class QPrinter;
// The system printer; with an output file name, a PDF file.
class QtPrintDevice : public PrintDevice {
 public:
  QtPrintDevice();
  ~QtPrintDevice() override;
  // An empty name prints to the system printer.
  void SetOutputFile(const std::string& FileName);
  void SetResolution(int DotsPerInch);
  // A PDF file was named: there is no printer to choose.
  bool PrintsToFile() const;
  TPrinterCaps Caps() const override;
  void SetLandscape(bool Landscape) override;
  bool BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  QPainter* Canvas() override;
  bool Printing() const override;
  QPrinter& Printer() { return *printer_; }

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
};

PrintDevice& CurrentPrintDevice();
// nullptr restores the system printer; returns the one installed before.
PrintDevice* SetPrintDevice(PrintDevice* Device);
