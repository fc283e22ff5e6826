#include "modelling/model/ModelExchange.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterText.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"

namespace {

// The point as decimal separator while a file of this unit is written or read.
class PointSeparator {
 public:
  PointSeparator() : kept_(DecimalSeparator()) { SetDecimalSeparator('.'); }
  ~PointSeparator() { SetDecimalSeparator(kept_); }

 private:
  char kept_;
};

const char* const kRasterExtensions[] = {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"};

std::string BaseOf(const std::string& fdpName) {
  return fdpName.size() >= 4 ? fdpName.substr(0, fdpName.size() - 4) : fdpName;
}

bool WriteWhole(const std::string& text, ScratchFile& scratch) {
  std::FILE* f = std::fopen(scratch.Name().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The value as printf's "%12.5E" writes it; std::to_chars rounds finite
// values alike and needs no locale.
void AppendScientific(std::string& out, double value, char* buffer, size_t size) {
  size_t length;
  if (std::isfinite(value)) {
    length = size_t(std::to_chars(buffer, buffer + size, value, std::chars_format::scientific, 5).ptr - buffer);
    if (char* e = static_cast<char*>(std::memchr(buffer, 'e', length))) *e = 'E';
    if (length < 12) out.append(12 - length, ' ');
  } else {
    length = size_t(std::max(std::snprintf(buffer, size, "%12.5E", value), 0));
  }
  out.append(buffer, std::min(length, size - 1));
}

// Blank-separated numbers of one line, read in place.
class NumberCursor {
 public:
  NumberCursor(const char* begin, const char* end) : p_(begin), end_(end) {}
  bool Next(ReadDecimal& number) {
    SkipSeparators();
    if (p_ >= end_) return false;
    const char* start = p_;
    if (*start == '+') ++start;
    const auto r = number.Read(start, end_);
    if (r.ec != std::errc()) return false;
    p_ = r.ptr;
    return true;
  }
  bool Next(double& v) {
    ReadDecimal number;
    if (!Next(number)) return false;
    v = number.Value();
    return true;
  }
  // Passes over one number. A plain decimal (a sign, at most 19 digits, a
  // point only between digits) ends at a separator, where std::from_chars
  // stops too, and is never out of range: it needs no value.
  bool Skip() {
    SkipSeparators();
    const char* q = p_;
    if (q < end_ && *q == '+') ++q;
    if (q < end_ && *q == '-') ++q;
    auto digits = [&] {
      const char* first = q;
      while (q < end_ && *q >= '0' && *q <= '9') ++q;
      return q - first;
    };
    ptrdiff_t count = digits();
    if (count > 0 && q < end_ && *q == '.') {
      ++q;
      const ptrdiff_t decimals = digits();
      count = decimals > 0 ? count + decimals : 0;
    }
    if (count > 0 && count <= 19 && (q == end_ || *q == ' ' || *q == '\t' || *q == ',')) {
      p_ = q;
      return true;
    }
    double v;
    return Next(v);
  }

 private:
  // Right-aligned fields lead with runs of blanks: counted eight bytes at a
  // time (the first byte lowest) before the byte loop.
  void SkipSeparators() {
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    while (std::endian::native == std::endian::little && end_ - p_ >= 8) {
      uint64_t eight;
      std::memcpy(&eight, p_, 8);
      const uint64_t other = eight ^ kBlanks;
      if (other != 0) {
        p_ += std::countr_zero(other) / 8;
        break;
      }
      p_ += 8;
    }
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == ',')) ++p_;
  }
  const char* p_;
  const char* end_;
};

// Reads a text file line by line through one large buffer.
class LineReader {
 public:
  explicit LineReader(const std::string& name) : file_(std::fopen(name.c_str(), "rb")), buffer_(1 << 20) {}
  ~LineReader() {
    if (file_) std::fclose(file_);
  }
  bool IsOpen() const { return file_ != nullptr; }
  bool Next(const char*& begin, const char*& end) {
    for (;;) {
      const char* nl = static_cast<const char*>(std::memchr(buffer_.data() + pos_, '\n', fill_ - pos_));
      if (nl) {
        begin = buffer_.data() + pos_;
        end = nl;
        if (end > begin && end[-1] == '\r') --end;
        pos_ = size_t(nl - buffer_.data()) + 1;
        return true;
      }
      if (eof_) {
        if (pos_ >= fill_) return false;
        begin = buffer_.data() + pos_;
        end = buffer_.data() + fill_;
        if (end > begin && end[-1] == '\r') --end;
        pos_ = fill_;
        return true;
      }
      std::memmove(buffer_.data(), buffer_.data() + pos_, fill_ - pos_);
      fill_ -= pos_;
      pos_ = 0;
      if (fill_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
      const size_t got = std::fread(buffer_.data() + fill_, 1, buffer_.size() - fill_, file_);
      fill_ += got;
      if (got == 0) eof_ = true;
    }
  }

 private:
  std::FILE* file_;
  std::vector<char> buffer_;
  size_t pos_ = 0, fill_ = 0;
  bool eof_ = false;
};

}  // namespace

// ------------------------------------------------------------- ASCII model

bool WriteAsciiModelFile(const std::string& fileName) {
  const TLayerModel* m = LayerModels.CurrentModel.get();
  PointSeparator point;
  std::string text;
  if (m) {
    for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
      const TLayerSlot& s = m->Layers[size_t(layer)];
      for (int i = 1; i <= std::min<int>(s.PointCount, kMaxLayerPoints); ++i) {
        const TLayerPoint& p = s.Points[size_t(i)];
        text += std::to_string(layer) + "  " + FormatGeneral(p.X) + " " + FormatGeneral(p.Z);
        for (int k = 1; k <= 3; ++k) text += " " + FormatGeneral(p.Parameter[size_t(k)]);
        for (int k = 1; k <= 3; ++k) text += " " + FormatGeneral(p.Gradient[size_t(k)]);
        text += "\r\n";
      }
    }
  }
  ScratchFile scratch(fileName);
  if (!WriteWhole(text, scratch) || !scratch.Commit()) {
    ShowErrorAbort("error during assigning output filename " + fileName);
    return false;
  }
  return true;
}

bool ReadAsciiModelFile(const std::string& fileName) {
  ResetModel(LayerModels.CurrentModel, true);
  TLayerModel& m = *LayerModels.CurrentModel;
  std::ifstream in(FromStoredName(fileName), std::ios::binary);
  if (!in) {
    ShowErrorAbort("error during assigning ASCII-model file " + fileName);
    return false;
  }
  PointSeparator point;
  float xMin = std::numeric_limits<float>::max(), xMax = -xMin, zMin = xMin, zMax = -xMin;
  int previous = 0, index = 0;
  std::string line, item;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int32_t pos = 0;
    GetNextTextItem(line, pos, item);
    int32_t layer = 0;
    if (!TryParseInt(item, layer) || layer < 1 || layer > kMaxModelLayers) continue;
    TLayerSlot& s = m.Layers[size_t(layer)];
    // A layer that comes back after others goes on after its points.
    if (layer != previous) index = s.PointCount;
    previous = layer;
    if (index >= kMaxLayerPoints) continue;
    ++index;
    float values[8] = {};
    for (float& v : values) {
      GetNextTextItem(line, pos, item);
      double d = 0;
      if (!item.empty() && TryParseReal(item, d)) v = float(d);
    }
    TLayerPoint& p = s.Points[size_t(index)];
    p = TLayerPoint{};
    p.X = values[0];
    p.Z = values[1];
    for (int k = 1; k <= 3; ++k) {
      p.Parameter[size_t(k)] = values[1 + k];
      p.Gradient[size_t(k)] = values[4 + k];
    }
    // A radar velocity in m/ns where the model holds permittivities.
    if (m.WaveType < kWaveRadarVelocity && p.Parameter[1] <= 0.3f && p.Parameter[1] > 0) {
      const double r = double(GlobalSettings.LightSpeed) / p.Parameter[1];
      p.Parameter[1] = float(r * r);
    }
    s.PointCount = int16_t(index);
    s.LayerNumber = int16_t(layer);
    xMin = std::min(xMin, p.X), xMax = std::max(xMax, p.X);
    zMin = std::min(zMin, p.Z), zMax = std::max(zMax, p.Z);
  }
  RemoveDuplicateLayerPoints();
  if (xMin <= xMax) {
    const float bottom = zMax + 0.1f * (zMax - zMin);
    if (!(m.XMax > m.XMin)) {
      m.XMin = xMin, m.XMax = xMax, m.ZMin = zMin, m.ZMax = bottom;
    } else {
      m.XMin = std::min(m.XMin, xMin);
      m.XMax = std::max(m.XMax, xMax);
      m.ZMin = std::min(m.ZMin, zMin);
      m.ZMax = std::max(m.ZMax, bottom);
    }
  }
  ModellingWindowState& w = ModellingWindow;
  w.ModelXMin = w.ModelPlotXMin = m.XMin;
  w.ModelXMax = w.ModelPlotXMax = m.XMax;
  w.ModelZMin = w.ModelPlotZMin = m.ZMin;
  w.ModelZMax = w.ModelPlotZMax = m.ZMax;
  LayerModels.NewPointTemplate = m.Layers[1].Points[1];
  return true;
}

// ------------------------------------------------------------- model table

bool WriteModelTable(const std::string& fileName, float increment) {
  if (!(increment > 0)) {
    ShowErrorAbort("rasterincrement <= 0");
    return false;
  }
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m) return false;
  PointSeparator point;
  FindLastUsedLayer();
  const int layers = LayerModels.CurrentLayer;
  const bool altitude = m->AltitudeAxis != 0;
  std::string text = "position ,depth surface";
  if (altitude) text += ",altitude surface";
  text += ",velocity layer 1";
  for (int l = 2; l <= layers; ++l) {
    text += ",depth layer " + std::to_string(l - 1);
    if (altitude) text += ",altitude layer " + std::to_string(l - 1);
    text += ",velocity layer " + std::to_string(l);
  }
  text += "\r\n";
  const int width = GlobalSettings.PickPlaces, decimals = GlobalSettings.PickDecimalPlaces;
  const int64_t n = int64_t((double(m->XMax) - m->XMin) / increment) + 1;
  auto field = [&](double v) {
    text += ",";
    text += FormatFixed(v, width, decimals);
  };
  for (int64_t k = 1; k <= n; ++k) {
    const float x = float(m->XMin + double(k - 1) * increment);
    text += FormatFixed(x, width, decimals);
    float firstDepth = 0;
    for (int l = 1; l <= layers; ++l) {
      int32_t left = 0, right = 0;
      FindLayerPointLeftOf(x, 0, l, left);
      FindLayerPointRightOf(x, 0, l, right);
      const TLayerSlot& s = m->Layers[size_t(l)];
      double depth = 0, velocity = 0;
      bool found = false;
      if (left > 0 && right > 0) {
        const TLayerPoint &a = s.Points[size_t(left)], &b = s.Points[size_t(right)];
        const double j = std::fabs(double(x) - a.X), h = std::fabs(double(x) - b.X), sum = j + h;
        if (sum > 0) {
          depth = ((sum - j) / sum) * a.Z + ((sum - h) / sum) * b.Z;
          velocity = ((sum - j) / sum) * a.Parameter[1] + ((sum - h) / sum) * b.Parameter[1];
        }
        found = true;
      } else if (left > 0 && std::fabs(s.Points[size_t(left)].X - x) <= 1e-6f) {
        depth = s.Points[size_t(left)].Z, velocity = s.Points[size_t(left)].Parameter[1], found = true;
      } else if (right > 0 && std::fabs(s.Points[size_t(right)].X - x) <= 1e-6f) {
        depth = s.Points[size_t(right)].Z, velocity = s.Points[size_t(right)].Parameter[1], found = true;
      }
      if (l == 1) firstDepth = float(depth);
      const double alt = found ? m->AltitudeReference - depth : 0;
      if (altitude) {
        if (depth == 0) depth = firstDepth;
        field(depth - firstDepth);
        field(alt);
      } else {
        field(depth);
      }
      field(velocity);
    }
    text += "\r\n";
  }
  ScratchFile scratch(fileName);
  if (!WriteWhole(text, scratch) || !scratch.Commit()) {
    ShowErrorAbort("error during assigning output filename " + fileName);
    return false;
  }
  return true;
}

// ---------------------------------------------------------- raster exchange

bool WriteRasterExchangeFile(const std::string& fdpName, const std::string& exchangeName) {
  const std::string base = BaseOf(fdpName);
  TModelParameters p;
  ReadFDParameterFile(p, base + ".FDR");
  Profile.NumberOfTraces = p.NX + 1;
  Profile.NumberOfSamples = p.NZ + 1;
  Profile.TimeIncrement = Profile.TraceIncrement = p.DeltaX;
  const int rows = p.NZ + 1;
  if (p.NX < 0 || p.NZ < 0 || p.NY < 0) return false;
  std::unique_ptr<RasterBlockReader> readers[5];
  for (int f = 0; f < 5; ++f) {
    readers[f] = std::make_unique<RasterBlockReader>();
    if (!readers[f]->Open(FromStoredName(base + kRasterExtensions[f]).string())) readers[f].reset();
  }
  const int width = GlobalSettings.PickPlaces, decimals = GlobalSettings.PickDecimalPlaces;
  ScratchFile scratch(exchangeName);
  std::FILE* out = std::fopen(scratch.Name().c_str(), "wb");
  if (!out) {
    ShowErrorAbort("error during assigning output filename " + exchangeName);
    return false;
  }
  std::string text;
  AppendInteger(text, p.NX + 1, width);
  text += ' ';
  AppendInteger(text, p.NZ + 1, width);
  text += ' ';
  AppendInteger(text, p.NY + 1, width);
  text += ' ';
  AppendRasterFixed(text, p.DeltaX, width, decimals);
  text += "\r\n";
  std::vector<float> column[5];
  for (auto& c : column) c.assign(size_t(rows), 0.0f);
  // The depths are the same in every column: their fields are written once.
  std::string depths;
  std::vector<size_t> depthEnds(size_t(rows) + 1, 0);
  for (int k = 0; k < rows; ++k) {
    depths += ' ';
    AppendRasterFixed(depths, double(p.ZStart) + double(k) * p.DeltaX, width, decimals);
    depthEnds[size_t(k) + 1] = depths.size();
  }
  std::string position;
  bool ok = true;
  for (int j = 0; j <= p.NY && ok; ++j) {
    const double y = p.NY == 0 ? 0.0 : double(p.YStart) + double(j) * p.DeltaX;
    for (int i = 0; i <= p.NX && ok; ++i) {
      for (int f = 0; f < 5; ++f)
        if (readers[f] && !readers[f]->ReadBlock(column[f].data(), rows, ModelRecords.RasterValueWidth)) {
          // A file that ends early gives 0 from there on, as one left out.
          readers[f].reset();
          std::fill(column[f].begin(), column[f].end(), 0.0f);
        }
      position.clear();
      AppendRasterFixed(position, double(p.XStart) + double(i) * p.DeltaX, width, decimals);
      position += ' ';
      AppendRasterFixed(position, y, width, decimals);
      for (int k = 0; k < rows; ++k) {
        text += position;
        text.append(depths, depthEnds[size_t(k)], depthEnds[size_t(k) + 1] - depthEnds[size_t(k)]);
        for (int f = 0; f < 5; ++f) {
          text += ' ';
          AppendRasterFixed(text, column[f][size_t(k)], width, decimals);
        }
        text += "\r\n";
      }
      if (text.size() > (1u << 22)) {
        ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        text.clear();
      }
    }
  }
  if (ok) ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok || !scratch.Commit()) {
    ShowErrorAbort("error during assigning output filename " + exchangeName);
    return false;
  }
  return true;
}

bool ReadRasterExchangeFile(const std::string& exchangeName, const std::string& fdpName) {
  LineReader in(FromStoredName(exchangeName).string());
  if (!in.IsOpen()) {
    ShowErrorOk("ascii file " + exchangeName + " does not exist");
    return false;
  }
  const TModelParameters& p = ModelRecords.ModelParameters;
  // The grid first: a file of another raster replaces nothing.
  const char *b = nullptr, *e = nullptr;
  double counts[4] = {};
  bool head = in.Next(b, e);
  if (head) {
    NumberCursor c(b, e);
    for (double& v : counts) head = head && c.Next(v);
  }
  if (!head || counts[0] != p.NX + 1.0 || counts[1] != p.NZ + 1.0 || counts[2] != p.NY + 1.0 ||
      std::fabs(counts[3] - p.DeltaX) > 1e-8) {
    ShowErrorOk("FD-parameters do not match");
    return false;
  }
  const std::string base = BaseOf(fdpName);
  std::vector<std::unique_ptr<ScratchFile>> scratch;
  std::FILE* files[5] = {};
  auto closeAll = [&] {
    for (std::FILE*& f : files)
      if (f) std::fclose(f), f = nullptr;
  };
  for (int f = 0; f < 5; ++f) {
    scratch.push_back(std::make_unique<ScratchFile>(base + kRasterExtensions[f]));
    files[f] = std::fopen(scratch.back()->Name().c_str(), "wb");
    if (!files[f]) {
      closeAll();
      ShowErrorOk("error during assigning output file");
      return false;
    }
  }
  const int rows = p.NZ + 1;
  const bool exploding = p.SourceType == 2;
  std::string text[5];
  bool ok = true;
  char buffer[64];
  ReadDecimal v[5];
  for (int64_t column = 0; column < int64_t(p.NY + 1) * (p.NX + 1) && ok; ++column) {
    for (int k = 0; k < rows && ok; ++k) {
      ok = in.Next(b, e);
      if (!ok) break;
      NumberCursor c(b, e);
      ok = c.Skip() && c.Skip() && c.Skip();
      for (ReadDecimal& value : v) ok = ok && c.Next(value);
      if (!ok) break;
      AppendRasterFixed(text[0], v[0], 12, 4);
      AppendRasterFixed(text[1], v[1], 12, 4);
      AppendRasterFixed(text[2], v[2], 12, 8);
      AppendRasterFixed(text[3], v[3], 12, 5);
      if (exploding) {
        AppendRasterFixed(text[4], v[4], 12, 5);
      } else {
        AppendScientific(text[4], v[4].Value(), buffer, sizeof buffer);
      }
      if (k % kRasterValuesPerLine == kRasterValuesPerLine - 1 || k + 1 == rows)
        for (std::string& t : text) t += "\r\n";
    }
    if (text[0].size() > (1u << 20))
      for (int f = 0; f < 5; ++f) {
        ok = ok && std::fwrite(text[f].data(), 1, text[f].size(), files[f]) == text[f].size();
        text[f].clear();
      }
  }
  for (int f = 0; f < 5; ++f) ok = ok && std::fwrite(text[f].data(), 1, text[f].size(), files[f]) == text[f].size();
  for (std::FILE*& f : files) {
    ok = std::fclose(f) == 0 && ok;
    f = nullptr;
  }
  if (!ok) {
    ShowErrorOk("ascii file " + exchangeName + " ends before the raster is complete");
    return false;
  }
  for (auto& s : scratch)
    if (!s->Commit()) {
      ShowErrorOk("error during assigning output file");
      return false;
    }
  return true;
}
