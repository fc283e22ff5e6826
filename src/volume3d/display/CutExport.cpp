/*
 * Exports the cut currently shown: as a profile with traces and header, and with helpers for its
 * file name, world file and picture with colour bar. WriteCutToProfileFile works through the
 * global Profile, which it saves, fills with the geometry of the cut and restores at the end.
 * Traces are interpolated from CutGrid into a scratch file; closing, committing and writing the
 * header follow in that order, and a failure skips the steps after it.
 */
#include <QPainter>
#include <algorithm>
#include <filesystem>

#include "volume3d/display/CutExport.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "output/BitmapExport.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGrid.h"

namespace {

// Column l of CutGrid stretched vertically by factor f into out[1..rows x f].
void StretchedColumn(int32_t l, int32_t f, std::vector<float>& out) {
  // Samples count from 1, and a column outside the grid comes back as zeros. Between rows the
  // values are linear: 10 and 20 with f = 4 give 10, 12.5, 15 and 17.5. The last row has no
  // successor and is repeated.
  const Cut3DState& c = Cut3D;
  std::fill(out.begin(), out.end(), 0.0f);
  if (l < 1 || l > kMaxCutPoints) return;
  const int32_t rows = std::min(c.CutRows, kMaxCutPoints);
  size_t k = 1;
  for (int32_t j = 1; j <= rows; ++j) {
    const float v = float(CutGridAt(l, j));
    const float next = j < rows ? float(CutGridAt(l, j + 1)) : v;
    for (int32_t m = 1; m <= f && k < out.size(); ++m, ++k) out[k] = v + (next - v) * float(m - 1) / float(f);
  }
}

}  // namespace

bool WriteCutToProfileFile(const std::string& MemoLine) {
  const Volume3DState& v = Volume3D;
  const Cut3DState& c = Cut3D;
  ProfileState& p = Profile;
  SaveCurrentHeaderGlobals();
  // These four values are put back by hand after RestoreCurrentHeaderGlobals, so the copies taken
  // here have the last word.
  const std::string savedDirection = p.ProfileDirectionAxis, savedConstant = p.ProfileConstantAxis;
  const double savedStartX = p.StartX, savedStartY = p.StartY;
  const bool snapshots = p.DataContent.rfind("FD-Snapshots", 0) == 0;
  // At least 1, because the increments are divided by these factors.
  const int32_t fh = std::max(1, c.CutInterpolH), fv = std::max(1, c.CutInterpolV);
  const double position = c.WindowCutPosition[1];
  // 0 x-cut, 1 y-cut (or FD slice), 2 slice (or FD y-cut).
  const int kind = v.Show3DXCuts ? 0 : ((v.Show3DYCuts && !snapshots) || (v.Show3DSlices && snapshots)) ? 1 : 2;
  // New traces lie between columns and none follow the last one, so 5 columns with a factor of 4
  // give 17 traces.
  p.NumberOfTraces = (c.CutColumns - 1) * fh + 1;
  // The cap keeps the count within 16 bits and within the buffers of 65001 entries, which are used
  // from index 1.
  p.NumberOfSamples = uint16_t(std::min(c.CutRows * fv, 65000));
  p.TraceIncrement = float(c.CutHIncrement / fh);
  p.TimeIncrement = float(c.CutVIncrement / fv);
  p.StartTime = c.CutVStart;
  const double span = double(p.NumberOfTraces - 1) * p.TraceIncrement;
  p.ProfileDataType = kind == 2 ? 4 : 0;
  if (kind == 0) {
    p.ProfileDirectionAxis = "Y";
    p.ProfileConstantAxis = "X";
    p.StartX = p.EndX = position;
    p.StartY = c.CutHStart;
    p.EndY = c.CutHStart + span;
  } else if (kind == 1) {
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
    p.StartX = c.CutHStart;
    p.EndX = c.CutHStart + span;
    p.StartY = p.EndY = position;
    p.StartZ = p.EndZ = 0;
  } else {
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Z";
    p.StartX = c.CutHStart;
    p.EndX = c.CutHStart + span;
    p.StartY = p.EndY = 0;
    p.StartZ = p.EndZ = position;
    // The vertical axis of a slice is a distance, so it takes the distance unit.
    p.TimeDimension = p.DistanceDimension;
  }
  SetCutHeaderComments(MemoLine);
  const std::string dataName = Files.OutputDataFileName;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  ScratchFile scratch(dataName);
  RecordFile F;
  bool failed = !F.Open(scratch.Name(), recordSize, RecordFileMode::Create);
  if (failed) ShowErrorAbort("error during opening outputfile " + dataName);
  std::vector<float> a(65001), b(65001);
  const int32_t samples = p.NumberOfSamples;
  const double startX = p.StartX, startY = p.StartY, startZ = p.StartZ;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  for (int32_t i = 1, q = 0; !failed && i <= p.NumberOfTraces; ++i) {
    // q counts the traces since the last cut column. With fh = 4, trace 1 loads columns 1 and 2
    // and trace 5 loads 2 and 3. At the final trace q is 0, so the column past the end has no
    // weight.
    if (q % fh == 0) {
      const int32_t l = (i + fh - 1) / fh;
      StretchedColumn(l, fv, a);
      StretchedColumn(l + 1, fv, b);
      q = 0;
    }
    for (int32_t s = 1; s <= samples; ++s)
      TraceData[size_t(s)] = a[size_t(s)] + (b[size_t(s)] - a[size_t(s)]) * float(q) / float(fh);
    ++q;
    h.TraceNumber = i;
    h.SampleCount = samples;
    h.FieldRecordNumber = 0;
    h.EnsembleNumber = i;
    h.CMPNumber = h.ShotNumber = h.ReceiverNumber = 0;
    h.TimeDelay = 0;
    const double along = double(i - 1) * p.TraceIncrement;
    if (kind == 0) {
      h.ShotX = startX;
      h.ShotY = startY + along;
      h.ShotZ = 0;
      h.Distance = h.ShotY;
    } else {
      h.ShotX = startX + along;
      h.ShotY = kind == 1 ? startY : 0;
      h.ShotZ = kind == 1 ? 0 : startZ;
      h.Distance = h.ShotX;
    }
    // Receiver and midpoint coincide with the shot, which gives the traces zero offset.
    h.ReceiverX = h.CMPX = h.ShotX;
    h.ReceiverY = h.CMPY = h.ShotY;
    h.ReceiverZ = h.ShotZ;
    WriteTraceRecord(F, TraceData, h, samples, dataName, recordSize, failed);
  }
  // The header goes beside the traces only once they are all in place.
  ProfilePublication publication(dataName);
  // The file has to be closed before the scratch file is committed, and a failed close must
  // prevent the commit.
  if (F.IsOpen() && !F.Close()) failed = true;
  if (!failed && !scratch.Commit()) failed = true;
  if (!failed && !publication.WriteHeader(PublishedCheck())) failed = true;
  // There is no early return above, so a failed write also passes through here and the globals are
  // put back.
  RestoreCurrentHeaderGlobals();
  p.ProfileDirectionAxis = savedDirection;
  p.ProfileConstantAxis = savedConstant;
  p.StartX = savedStartX;
  p.StartY = savedStartY;
  return !failed;
}

// Six slots of 20 characters take the first 120 characters of the line; the rest is not stored.
void SetCutHeaderComments(const std::string& Line) {
  // Places are characters: the line names files that may hold letters beyond ASCII.
  for (int slot = 7; slot <= 12; ++slot) Profile.HeaderComments[size_t(slot)] = Utf8Mid(Line, size_t(slot - 7) * 20, 20);
}

std::string CutExportName(const std::string& CubeFileName, const std::string& CutLabel, size_t MaxLength) {
  std::string base;
  ExtractFileNameUpper(CubeFileName, base);
  StripFileExt(base);
  // Lengths in characters: a letter beyond ASCII is not split.
  const size_t label = Utf8Length(CutLabel);
  // The label is kept whole and the base gives way: a limit of 12 turns "SURVEY2024" and "X10"
  // into "SURVEY20_X10". A limit of 0 means no limit, and a long label can leave the base empty.
  if (MaxLength > 0 && Utf8Length(base) + 1 + label > MaxLength)
    base = Utf8Left(base, MaxLength > label + 1 ? MaxLength - 1 - label : 0);
  std::string name = base + "_" + CutLabel;
  MakeFileNameSafe(name);
  return name;
}

std::string CutWorldFileText(int32_t PictureWidth, int32_t PictureHeight) {
  const Cut3DState& c = Cut3D;
  // 100 columns of 0.1 on 500 pixels give 0.02 per pixel. The vertical size is negative because
  // picture rows run down while the coordinate grows upwards.
  const double px = PictureWidth > 0 ? c.CutColumns * c.CutHIncrement / PictureWidth : 0;
  const double py = PictureHeight > 0 ? -(c.CutVIncrement * c.CutRows) / PictureHeight : 0;
  // World files name the centre of the upper left pixel, half a pixel inside
  // the corner of the cut.
  const double cornerX = c.CutHStart - 0.5 * c.CutHIncrement;
  const double cornerY = c.CutRows * c.CutVIncrement + c.CutVStart - 0.5 * c.CutVIncrement;
  return WorldFileText(px, py, cornerX + px / 2, cornerY + py / 2);
}

QImage PictureWithColorBar(const QImage& Picture, const QImage& ColorBar) {
  if (ColorBar.isNull()) return Picture;
  // The 20 extra pixels are the white gap: a 500 pixel picture and a 60 pixel bar give a width of
  // 580, with the bar at 520. The height stays that of the picture, so a taller bar is cut off at
  // both ends.
  QImage wide(Picture.width() + ColorBar.width() + 20, Picture.height(), QImage::Format_RGB32);
  wide.fill(Qt::white);
  QPainter p(&wide);
  p.drawImage(0, 0, Picture);
  p.drawImage(wide.width() - ColorBar.width(), (wide.height() - ColorBar.height()) / 2, ColorBar);
  return wide;
}
