#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "modelling/model/ModelExchange.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ReplacingFile.h"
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
  return ReplaceFileWith(fileName, text, "error during assigning output filename ");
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
  return ReplaceFileWith(fileName, text, "error during assigning output filename ");
}

// ---------------------------------------------------------- raster exchange

namespace {

constexpr int kMaxThreads = 8;
constexpr size_t kRoundBytesPerThread = size_t(2) << 20;
constexpr size_t kPartBytes = size_t(256) << 10;

int ThreadsOf(const RasterExchangeSplit& split) {
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  return split.threads > 0 ? split.threads : std::min(cores, kMaxThreads);
}

size_t RoundBytesOf(const RasterExchangeSplit& split, int threads) {
  return split.roundBytes > 0 ? split.roundBytes : size_t(threads) * kRoundBytesPerThread;
}

// work(0) .. work(count - 1) at once, the last on the calling thread; returns
// when all are done. Work a thread cannot be started for is done in place;
// the first exception of any goes on to the caller after all have ended.
template <class Work>
void RunTogether(int count, const Work& work) {
  std::mutex mutex;
  std::exception_ptr failure;
  auto guarded = [&](int t) {
    try {
      work(t);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t + 1 < count; ++t) {
    try {
      threads.emplace_back(guarded, t);
    } catch (const std::system_error&) {
      guarded(t);
    }
  }
  if (count > 0) guarded(count - 1);
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

// One job at a time beside the calling thread, as the writes of a round
// while the next round is made; a job starts after the one before ended.
class JobBeside {
 public:
  JobBeside() = default;
  ~JobBeside() { Wait(); }
  JobBeside(const JobBeside&) = delete;
  JobBeside& operator=(const JobBeside&) = delete;
  template <class Job>
  void Start(const Job& job) {
    Wait();
    try {
      thread_ = std::thread(job);
    } catch (const std::system_error&) {
      job();
    }
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

bool WriteAll(const std::string& text, std::FILE* file) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The '\n' in [begin, end): sixteen bytes at a time where SSE2 is, counted
// in byte lanes for up to 255 steps before they are summed.
int64_t CountLineEnds(const char* begin, const char* end) {
  int64_t count = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  while (end - begin >= 16) {
    const char* stop = begin + std::min<ptrdiff_t>((end - begin) / 16, 255) * 16;
    __m128i lanes = zero;
    for (; begin < stop; begin += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(begin)), newline));
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  }
#endif
  for (; begin < end; ++begin) count += *begin == '\n';
  return count;
}

// The end of the line that `newline` ends, without its CR.
const char* LineEnd(const char* begin, const char* newline) {
  return newline > begin && newline[-1] == '\r' ? newline - 1 : newline;
}

// A text file as runs of whole lines, about one buffer at a time. A last line
// without a line end is given one, so every line of a run ends with '\n'.
class LineRuns {
 public:
  LineRuns(const std::string& name, size_t bytes) : file_(std::fopen(name.c_str(), "rb")) {
    std::error_code error;
    const uintmax_t fileBytes = std::filesystem::file_size(name, error);
    size_ = std::max<size_t>(4096, error ? bytes : size_t(std::min<uintmax_t>(bytes, fileBytes + 1)));
    buffer_ = std::make_unique_for_overwrite<char[]>(size_);
  }
  ~LineRuns() {
    if (file_) std::fclose(file_);
  }
  LineRuns(const LineRuns&) = delete;
  LineRuns& operator=(const LineRuns&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  // The next lines [begin, end), valid until the next call; false at the end.
  bool Next(const char*& begin, const char*& end) {
    for (;;) {
      const size_t last = std::string_view(buffer_.get() + pos_, fill_ - pos_).rfind('\n');
      if (last != std::string_view::npos) {
        begin = buffer_.get() + pos_;
        end = begin + last + 1;
        pos_ += last + 1;
        return true;
      }
      if (eof_) {
        if (pos_ >= fill_) return false;
        buffer_[fill_++] = '\n';
        continue;
      }
      std::memmove(buffer_.get(), buffer_.get() + pos_, fill_ - pos_);
      fill_ -= pos_;
      pos_ = 0;
      // One byte stays free for the line end of a last line.
      if (fill_ + 1 >= size_) {
        auto larger = std::make_unique_for_overwrite<char[]>(2 * size_);
        std::memcpy(larger.get(), buffer_.get(), fill_);
        buffer_ = std::move(larger);
        size_ *= 2;
      }
      const size_t got = std::fread(buffer_.get() + fill_, 1, size_ - 1 - fill_, file_);
      fill_ += got;
      if (got == 0) eof_ = true;
    }
  }

 private:
  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0, pos_ = 0, fill_ = 0;
  bool eof_ = false;
};

// One part of a round of the table: its lines, the index of the first among
// the value lines, and the raster text made of them.
struct TablePart {
  const char* begin = nullptr;
  const char* end = nullptr;
  int64_t first = 0, take = 0;
  std::string text[5];
  bool ok = true;
};

// The first `part.take` lines of the part: three positions passed over, the
// five values written as their raster files hold them.
bool TakeTableLines(TablePart& part, int rows, bool exploding) {
  // A raster field and its share of a line end take at most a quarter of
  // the table's line, so the texts seldom grow.
  for (std::string& t : part.text) {
    t.clear();
    t.reserve(size_t(part.end - part.begin) / 4);
  }
  ReadDecimal v[5];
  const char* b = part.begin;
  for (int64_t line = part.first; line < part.first + part.take; ++line) {
    const char* newline = static_cast<const char*>(std::memchr(b, '\n', size_t(part.end - b)));
    NumberCursor c(b, LineEnd(b, newline));
    b = newline + 1;
    if (!(c.Skip() && c.Skip() && c.Skip())) return false;
    for (ReadDecimal& value : v)
      if (!c.Next(value)) return false;
    AppendRasterFixed(part.text[0], v[0], 12, 4);
    AppendRasterFixed(part.text[1], v[1], 12, 4);
    AppendRasterFixed(part.text[2], v[2], 12, 8);
    AppendRasterFixed(part.text[3], v[3], 12, 5);
    if (exploding) {
      AppendRasterFixed(part.text[4], v[4], 12, 5);
    } else {
      AppendRasterScientific(part.text[4], v[4]);
    }
    const int k = int(line % rows);
    if (k % kRasterValuesPerLine == kRasterValuesPerLine - 1 || k + 1 == rows)
      for (std::string& t : part.text) t += "\r\n";
  }
  return true;
}

// The values of one raster file a round of columns at a time; a file that is
// missing or ends early gives 0 from there on, the column it ends in too.
struct RasterColumns {
  RasterBlockReader reader;
  bool live = false;
  std::vector<float> values;

  void Read(int64_t columns, int rows, int width) {
    values.resize(size_t(columns) * size_t(rows));
    for (int64_t c = 0; c < columns; ++c) {
      float* column = values.data() + size_t(c) * size_t(rows);
      if (live && reader.ReadBlock(column, rows, width)) continue;
      live = false;
      std::fill(column, values.data() + values.size(), 0.0f);
      return;
    }
  }
};

}  // namespace

bool WriteRasterExchangeFile(const std::string& fdpName, const std::string& exchangeName,
                             const RasterExchangeSplit& split) {
  const std::string base = BaseOf(fdpName);
  TModelParameters p;
  ReadFDParameterFile(p, base + ".FDR");
  Profile.NumberOfTraces = p.NX + 1;
  Profile.NumberOfSamples = p.NZ + 1;
  Profile.TimeIncrement = Profile.TraceIncrement = p.DeltaX;
  const int rows = p.NZ + 1;
  if (p.NX < 0 || p.NZ < 0 || p.NY < 0) return false;
  RasterColumns rasters[5];
  for (int f = 0; f < 5; ++f) rasters[f].live = rasters[f].reader.Open(FromStoredName(base + kRasterExtensions[f]).string());
  const int width = GlobalSettings.PickPlaces, decimals = GlobalSettings.PickDecimalPlaces;
  const int valueWidth = ModelRecords.RasterValueWidth;
  ScratchFile scratch(exchangeName);
  std::FILE* out = std::fopen(scratch.Name().c_str(), "wb");
  if (!out) {
    ShowErrorAbort("error during assigning output filename " + exchangeName);
    return false;
  }
  std::string head;
  AppendInteger(head, p.NX + 1, width);
  head += ' ';
  AppendInteger(head, p.NZ + 1, width);
  head += ' ';
  AppendInteger(head, p.NY + 1, width);
  head += ' ';
  AppendRasterFixed(head, p.DeltaX, width, decimals);
  head += "\r\n";
  bool ok = WriteAll(head, out);
  // The depths are the same in every column: their fields are written once.
  std::string depths;
  std::vector<size_t> depthEnds(size_t(rows) + 1, 0);
  for (int k = 0; k < rows; ++k) {
    depths += ' ';
    AppendRasterFixed(depths, double(p.ZStart) + double(k) * p.DeltaX, width, decimals);
    depthEnds[size_t(k) + 1] = depths.size();
  }
  const int threads = ThreadsOf(split);
  const int64_t columns = int64_t(p.NX + 1) * (p.NY + 1);
  const size_t lineBytes = 7 * (size_t(std::max(width, 1)) + 1) + 1;
  const int64_t perRound = std::max<int64_t>(1, int64_t(RoundBytesOf(split, threads) / (size_t(rows) * lineBytes)));
  // Two sets of parts: one is written while the next round fills the other.
  std::vector<std::string> partSets[2];
  bool written = ok;
  JobBeside writer;
  for (int64_t first = 0, round = 0; first < columns && ok; first += perRound, ++round) {
    std::vector<std::string>& parts = partSets[round % 2];
    const int64_t count = std::min(perRound, columns - first);
    RunTogether(5, [&](int f) { rasters[f].Read(count, rows, valueWidth); });
    // Parts of lines taken by whichever thread is free, as for the import.
    const int64_t lines = count * rows, partLines = std::max<int64_t>(1, lines / (4 * int64_t(threads)));
    const size_t n = size_t((lines + partLines - 1) / partLines);
    if (parts.size() < n) parts.resize(n);
    std::atomic<size_t> next{0};
    RunTogether(int(std::min<size_t>(size_t(threads), n)), [&](int) {
      for (size_t t = next++; t < n; t = next++) {
        std::string& text = parts[t];
        text.clear();
        std::string position;
        int64_t column = -1;
        for (int64_t line = int64_t(t) * partLines; line < std::min(lines, int64_t(t + 1) * partLines); ++line) {
          if (line / rows != column) {
            column = line / rows;
            const int64_t j = (first + column) / (p.NX + 1), i = (first + column) % (p.NX + 1);
            const double y = p.NY == 0 ? 0.0 : double(p.YStart) + double(j) * p.DeltaX;
            position.clear();
            AppendRasterFixed(position, double(p.XStart) + double(i) * p.DeltaX, width, decimals);
            position += ' ';
            AppendRasterFixed(position, y, width, decimals);
          }
          const size_t k = size_t(line % rows), at = size_t(line);
          text += position;
          text.append(depths, depthEnds[k], depthEnds[k + 1] - depthEnds[k]);
          for (const RasterColumns& r : rasters) {
            text += ' ';
            AppendRasterFixed(text, r.values[at], width, decimals);
          }
          text += "\r\n";
        }
      }
    });
    writer.Wait();
    ok = written;
    if (ok)
      writer.Start([&parts, &written, n, out] {
        for (size_t t = 0; t < n && written; ++t) written = WriteAll(parts[t], out);
      });
  }
  writer.Wait();
  ok = std::fclose(out) == 0 && ok && written;
  if (!ok || !scratch.Commit()) {
    ShowErrorAbort("error during assigning output filename " + exchangeName);
    return false;
  }
  return true;
}

bool ReadRasterExchangeFile(const std::string& exchangeName, const std::string& fdpName,
                            const RasterExchangeSplit& split) {
  const int threads = ThreadsOf(split);
  LineRuns in(FromStoredName(exchangeName).string(), RoundBytesOf(split, threads));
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
    const char* newline = static_cast<const char*>(std::memchr(b, '\n', size_t(e - b)));
    NumberCursor c(b, LineEnd(b, newline));
    for (double& v : counts) head = head && c.Next(v);
    b = newline + 1;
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
  const int64_t columns = int64_t(p.NY + 1) * (p.NX + 1);
  const int64_t total = rows > 0 && columns > 0 ? columns * rows : 0;
  const bool exploding = p.SourceType == 2;
  // Parts are taken by whichever thread is free, so a core busy with other
  // work holds little up.
  const size_t partBytes = std::clamp<size_t>(RoundBytesOf(split, threads) / (4 * size_t(threads)), 1, kPartBytes);
  std::vector<TablePart> partSets[2];
  bool written[5] = {true, true, true, true, true};
  JobBeside writer;
  int64_t done = 0;
  bool ok = true;
  for (int round = 0; ok && done < total; ++round) {
    std::vector<TablePart>& parts = partSets[round % 2];
    if (b == e && !in.Next(b, e)) {
      ok = false;
      break;
    }
    // Parts end at line ends, so every part holds whole lines.
    size_t n = 0;
    for (const char* from = b; from < e && done < total; ++n) {
      const char* at = from + std::min<size_t>(partBytes, size_t(e - from));
      const char* to = at >= e ? e : static_cast<const char*>(std::memchr(at, '\n', size_t(e - at))) + 1;
      if (n == parts.size()) parts.emplace_back();
      TablePart& part = parts[n];
      part.begin = from;
      part.end = to;
      part.first = done;
      part.take = std::min(CountLineEnds(from, to), total - done);
      done += part.take;
      from = to;
    }
    std::atomic<size_t> next{0};
    RunTogether(int(std::min<size_t>(size_t(threads), n)), [&](int) {
      for (size_t k = next++; k < n; k = next++) parts[k].ok = TakeTableLines(parts[k], rows, exploding);
    });
    for (size_t k = 0; k < n; ++k) ok = ok && parts[k].ok;
    writer.Wait();
    for (bool w : written) ok = ok && w;
    if (ok)
      writer.Start([&parts, &written, &files, n] {
        for (int f = 0; f < 5; ++f)
          for (size_t k = 0; k < n && written[f]; ++k) written[f] = WriteAll(parts[k].text[f], files[f]);
      });
    b = e;
  }
  writer.Wait();
  for (bool w : written) ok = ok && w;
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
