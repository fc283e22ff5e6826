/*
 * Runs the probe script on one page and sorts the lines it prints into a PdfProbe, which the
 * lookups then search by box name or word text. The first word of a line decides how the rest is
 * parsed, and lines of another kind are passed over. Read depends on the exit code alone, so
 * output printed before a failure is still parsed.
 */
#include "support/PdfProbe.h"

#include <sstream>

#include "support/PythonScript.h"

PdfBoxInk PdfProbe::Box(const std::string& Name) const {
  const auto it = Boxes.find(Name);
  return it == Boxes.end() ? PdfBoxInk{} : it->second;
}

double PdfProbe::Ink(const std::string& Name) const {
  const PdfBoxInk b = Box(Name);
  return b.Pixels <= 0 ? 0 : double(b.Ink) / double(b.Pixels);
}

long PdfProbe::InkPixels(const std::string& Name) const { return Box(Name).Ink; }

const PdfWord* PdfProbe::Word(const std::string& Text) const {
  for (const PdfWord& w : Words)
    if (w.Text == Text) return &w;
  return nullptr;
}

PdfProbe ProbePdf(const std::filesystem::path& Pdf, int Dpi, int Page, const std::vector<PdfBox>& Boxes) {
  std::vector<std::string> args{Pdf.string(), std::to_string(Dpi), std::to_string(Page)};
  for (const PdfBox& b : Boxes) {
    std::ostringstream box;
    // A box named logo goes out as "logo:1,2,3.5,4", with ":ff0000" added only for a colour. The
    // name must hold no blank, because the reply is split at blanks.
    box << b.Name << ':' << b.X0 << ',' << b.Y0 << ',' << b.X1 << ',' << b.Y1;
    if (!b.Colour.empty()) box << ':' << b.Colour;
    args.push_back(box.str());
  }
  const ScriptResult r = RunTestScript("pdf_probe.py", args);
  PdfProbe p;
  p.Output = r.output;
  p.Read = r.exitCode == 0;
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "pages") {
      words >> p.Pages;
    } else if (kind == "pagesize") {
      words >> p.WidthPt >> p.HeightPt;
    } else if (kind == "box") {
      std::string name;
      PdfBoxInk b;
      words >> name >> b.Ink >> b.Pixels >> b.X0 >> b.Y0 >> b.X1 >> b.Y1;
      p.Boxes[name] = b;
    } else if (kind == "word") {
      PdfWord w;
      words >> w.X0 >> w.Y0 >> w.X1 >> w.Y1;
      // Takes the rest of the line, so blanks inside the text are kept.
      std::getline(words >> std::ws, w.Text);
      p.Words.push_back(w);
    }
  }
  return p;
}
