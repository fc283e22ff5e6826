#include <QString>
#include <cstdio>

#include "geometry/LineMapKml.h"
#include "core/FileNameRoutines.h"
#include "core/ReplacingFile.h"
#include "geometry/LineMap.h"
#include "geometry/UtmSeries.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

constexpr char kIconReference[] = "http://maps.google.com/mapfiles/kml/pal2/icon26.png";

std::string escaped(const std::string& utf8) {
  return QString::fromStdString(utf8).toHtmlEscaped().toStdString();
}

std::string hex2(unsigned value) {
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFF);
  return buffer;
}

}  // namespace

bool WriteLineMapKml(const LineChoiceState& S, const std::string& Path) {
  Files.OutputDataFileName = Path;
  std::string documentName;
  ExtractFileNameUpper(Path, documentName);
  // Written beside the target and put in place only whole: a refused or
  // failed export leaves no file, and an earlier one as it was.
  ReplacingFile out;
  if (!out.Open(Path)) {
    ShowErrorAbort("error during opening outputfile " + Path);
    return false;
  }
  // UTF-8, as the declaration without an encoding promises to readers.
  auto line = [&](const std::string& text) { out.WriteLine(text); };
  line("<?xml version=\"1.0\" standalone=\"yes\"?>");
  line("<kml creator=\"Vorlen\" xmlns=\"http://earth.google.com/kml/2.0\">");
  line("<Document>");
  line("<name>" + escaped(documentName) + "</name>");
  line("<Folder>");

  const std::string colour = hex2(S.KMLColor >> 16) + hex2(S.KMLColor >> 8) + hex2(S.KMLColor);
  const int32_t n = std::max<int32_t>(1, S.KMLNthTrace);
  bool ok = true;
  for (int32_t p = 1; p <= S.ListedLineCount && ok; ++p) {
    // The whole entry names the files: a name longer than 20 characters is
    // not cut into the name of some other file.
    std::string headerName, dataName;
    LineMapFileNames(S.Lines[size_t(p - 1)].Entry, headerName, dataName);
    const TLineHeader header = ReadLineMapHeader(S.ListFolder + headerName);
    const std::string dataPath = S.ListFolder + dataName;
    const TLineTraceTable* t = header.Read ? LineTraceTable(dataPath, header.Header) : nullptr;
    if (!t) {
      ShowErrorAbort("error during assigning datafile " + dataPath);
      ok = false;
      break;
    }
    for (size_t i = 0; i < t->Count(); ++i) {
      if ((int64_t(i) + 1) % n != 0) continue;
      double latitude = S.KMLLatitudeCoordinate == 0 ? t->ReceiverX[i] : t->ReceiverY[i];
      double longitude = S.KMLLatitudeCoordinate == 0 ? t->ReceiverY[i] : t->ReceiverX[i];
      if (S.KMLUtmToDegree && !UtmToGeographic(S.KMLUtmZone, latitude, longitude, latitude, longitude)) {
        ShowErrorAbort("no valid UTM-zone chosen");
        ok = false;
        break;
      }
      line("<Placemark>");
      line("<Style>");
      line("<IconStyle>");
      line("<Icon>");
      line(std::string("<href>") + kIconReference + "</href>");
      line("</Icon>");
      line("<color>FF" + colour + "</color>");
      line("<colorMode>normal</colorMode>");
      line("<scale>0.2</scale>");
      line("</IconStyle>");
      line("<LabelStyle>");
      line("<color>FFFFFFFF</color>");
      line("</LabelStyle>");
      line("</Style>");
      line("<Point>");
      // Without padding: a blank inside the tuple splits it for readers.
      line("<coordinates>" + FormatFixed(longitude, 0, 10) + "," + FormatFixed(latitude, 0, 10) + "</coordinates>");
      line("</Point>");
      line("</Placemark>");
    }
  }
  line("</Folder>");
  line("</Document>");
  line("</kml>");
  return ok && out.Finish("error during writing outputfile ");
}
