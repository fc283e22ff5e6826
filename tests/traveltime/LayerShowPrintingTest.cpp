/*
 * Prints a filled layer show through the overlay mechanism to a PDF, renders the page and checks
 * the colours down one pixel column. The path runs from a show written to disk, through a host
 * that asks for filled and coloured layers, to the overlay that DrawPrintOverlays calls with the
 * frame's axes. Host and overlay are registered globally, so each case installs both and takes
 * them away again.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <filesystem>
#include <map>
#include <sstream>

#include "LayerShowTestSupport.h"
#include "platform/PrintDevice.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowWriting.h"
#include "traveltime/LayerShowHost.h"
#include "traveltime/LayerShowPrinting.h"
#include "support/PdfPrinter.h"

using namespace layershow_test;
namespace fs = std::filesystem;

namespace {

class FilledShowHost : public LayerShowHost {
 public:
  TLayerShowDrawChoices DrawChoices() const override {
    TLayerShowDrawChoices c;
    c.Fill = true;
    c.UseColors = true;
    return c;
  }
  bool LayerShowShown() const override { return true; }
};

// The colours down one column of page 1, rendered by pdftoppm at 100 dpi.
std::map<int, std::string> PrintedColumn(const fs::path& pdf, int column) {
  const ScriptResult r =
      RunTestScript("pdf_pages.py", {pdf.string(), "100", "1", std::to_string(column), "0", "600", "0", "0", "0"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::map<int, std::string> out;
  std::istringstream in(r.output);
  std::string word;
  // The output is read word by word; a row and its colour follow each "col", and other words are
  // skipped.
  while (in >> word)
    if (word == "col") {
      int y;
      std::string c;
      in >> y >> c;
      out[y] = c;
    }
  return out;
}

// Time data keeps depths that the medium velocity turns into the time axis's
// depths; depth data is already on its depth axis. Either way the boundaries
// at the panel's rows 60 and 180 bound the filled bands.
struct FilledCase {
  const char* name;
  bool timeAxisIsTime;
  float depth1, depth2;
};

TEST(LayerShowPrinting, FilledBandsLieBetweenTheirPrintedBoundaries) {
  for (const FilledCase& c : {FilledCase{"time data", true, 1, 3}, FilledCase{"depth data", false, 20, 60}}) {
    SCOPED_TRACE(c.name);
    TestApplication();
    ResetProgramState();
    Project p;
    // Half the velocity counts because time is two-way, so times 20 and 60 become the depths 1 and
    // 3 of the first case. The second case gives 20 and 60 directly as depths, and both must print
    // at the same rows.
    Plot.MediumVelocity = 0.1f;  // depth = time * 0.05
    Profile.TimeAxisIsTime = c.timeAxisIsTime;
    // The low byte is red, so layer 1 is red and layer 2 blue, while the rendered page names
    // colours with red first.
    LayerCodes.LayerColors[1] = 0x0000FF;
    LayerCodes.LayerColors[2] = 0xFF0000;
    TLayerShowHeader h;
    h.Increment = 1;
    std::vector<TLayerShowRecord> r(10);
    for (int n = 0; n < 10; ++n) {
      r[size_t(n)].Position = float(n);
      r[size_t(n)].Entry[1] = {20, c.depth1, 0.1f, 1};
      r[size_t(n)].Entry[2] = {60, c.depth2, 0.1f, 1};
    }
    TLayerCodeTable codes;
    ClearLayerCodeTable(codes);
    LayerShow.LayerShowFileName = p.Stored("LINEDATA\\P.LAY");
    ASSERT_TRUE(WriteLayerShowFiles(LayerShow.LayerShowFileName, h, r, codes));

    FilledShowHost host;
    LayerShowHost* previous = SetLayerShowHost(&host);
    LayerShowPrintOverlay& overlay = InstallLayerShowPrintOverlay();
    EXPECT_EQ(CurrentPrintLayerShowOverlay(), &overlay);
    const fs::path pdf = p.Root() / "layers.pdf";
    QtPrintDevice device;
    // Printed at 100 dpi, the same resolution the page is later rendered at, so sizes in the frame
    // and in the column agree.
    PrintToPdf(device, pdf.string(), 100);
    {
      const ConfirmedPrintCommand command(device);
      ASSERT_TRUE(device.BeginDoc());
      TPrintOverlayFrame frame;
      frame.DataArea = QRect(100, 100, 400, 300);
      frame.XStart = 0, frame.XEnd = 9, frame.YMin = 0, frame.YMax = 100;
      // The panel's 300 rows span 100 units, so 20 falls on row 60 and 60 on row 180. The red band
      // is about 60 rows high and the blue one about 120, which leaves room in the limits of 40
      // and 100 below.
      frame.DistancePerPixel = 9.0f / 400, frame.TimePerPixel = 100.0f / 300;
      DrawPrintOverlays(*device.Canvas(), frame);
      // The document has to be finished before the script can read the PDF.
      device.EndDoc();
    }
    SetLayerShowHost(previous);
    EXPECT_FALSE(overlay.LastError);

    // Between the boundaries (rows 60 and 180 of the panel) the page is blue, above the first one red.
    const std::map<int, std::string> column = PrintedColumn(pdf, 233);
    // These start values would pass the order check even if a colour were absent, so the two
    // counts are tested as well.
    int firstBlue = 1 << 30, lastRed = -1, blue = 0, red = 0;
    for (const auto& [y, c] : column) {
      if (c == "0000ff") ++blue, firstBlue = std::min(firstBlue, y);
      if (c == "ff0000") ++red, lastRed = std::max(lastRed, y);
    }
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, 40);
    EXPECT_LT(lastRed, firstBlue);
    // Removes the overlay so that the next case begins without one.
    SetPrintLayerShowOverlay(nullptr);
  }
}

}  // namespace
