#pragma once
// A printed PDF read back by independent tools (pdfinfo, pdftoppm,
// pdftotext through tests/scripts/pdf_probe.py): its page count and size,
// the ink in boxes of a page and the words on it.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A box on the sheet in cm from its upper left corner; with a colour
// ("rrggbb") only pixels near it count as ink.
struct PdfBox {
  PdfBox() = default;
  PdfBox(std::string name, double x0, double y0, double x1, double y1, std::string colour = {})
      : Name(std::move(name)), X0(x0), Y0(y0), X1(x1), Y1(y1), Colour(std::move(colour)) {}
  std::string Name;
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  std::string Colour;
};

struct PdfWord {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // points
  std::string Text;
};

// What a box holds: its non-white pixels, all its pixels, and the bounds
// of the non-white ones in cm (all -1 without any).
struct PdfBoxInk {
  long Ink = 0, Pixels = 0;
  double X0 = -1, Y0 = -1, X1 = -1, Y1 = -1;
};

struct PdfProbe {
  bool Read = false;
  std::string Output;  // what the script said, for failure messages
  int Pages = 0, WidthPt = 0, HeightPt = 0;
  std::map<std::string, PdfBoxInk> Boxes;
  std::vector<PdfWord> Words;

  // Share of non-white pixels in a box (0 for an unknown or empty box).
  double Ink(const std::string& Name) const;
  long InkPixels(const std::string& Name) const;
  PdfBoxInk Box(const std::string& Name) const;
  // The first word that reads Text, or nullptr.
  const PdfWord* Word(const std::string& Text) const;
};

// Page `Page` rendered at Dpi; every box is probed on it.
PdfProbe ProbePdf(const std::filesystem::path& Pdf, int Dpi, int Page, const std::vector<PdfBox>& Boxes);
