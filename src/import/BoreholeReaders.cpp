/*
 * Decodes five borehole formats along one path: ReadHeader fills Profile, the gains and the saved
 * trace header, and ReadTrace turns the samples into doubles, aligns them in time, corrects gain
 * and offset, and stores them in TraceData. The header must be read before its trace, as the
 * decoding takes count, increment and start time from it. For codes 7 and 12 the first file of a
 * run also fixes the common start time and opens the header copy, which both last until the run is
 * finished.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "import/BoreholeReaders.h"
#include "core/NumericByteOrder.h"
#include "core/RasterSteps.h"
#include "geometry/ThreeComponentHeaders.h"
#include "import/BgrBhruHeader.h"
#include "import/BgrEmrHeader.h"
#include "import/BgrEmrNewHeader.h"
#include "import/BgrHeliHeader.h"
#include "import/DmtHeader.h"
#include "import/ImportTraceInput.h"
#include "platform/BinaryIO.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kOffsetWindows = 14;

// Turns decibels into an amplitude ratio: 20 dB gives 10, -20 dB gives 0.1.
double Decibels(double db) { return std::pow(10.0, db / 20.0); }

class BoreholeReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    code_ = C.FormatCode;
    if (C.FileIndex == 1) {
      // The scan reads the headers of all listed files and overwrites Profile and the header
      // members on the way; the ReadHeader call below sets them again for this file.
      earliest_ = code_ == 7 || code_ == 12 ? EarliestStartTime() : 0.0;
      if (C.WriteOutput && (code_ == 7 || code_ == 12)) OpenCopyFile();
    }
    const TInputOpening opened = OpenImportDataFile(C, Import.ImportInputFileName);
    if (opened != TInputOpening::Opened) return opened;
    if (!ReadHeader(C.Input, copy_.IsOpen())) return TInputOpening::Failed;
    C.FileSamples = Profile.NumberOfSamples;
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override {
    ProfileState& p = Profile;
    // Starts each trace from the header saved by ReadHeader, so nothing set for the previous trace
    // is carried along.
    static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = header_;
    // -1 means that no second amplitude set applies; only the time block of code 15 can change it.
    int32_t second = -1;
    if (code_ == 15 && !ReadBgrTimeBlock(C.Input, second)) return false;
    const int32_t count = p.NumberOfSamples;
    const bool floats = floats_ && code_ != 18 && code_ != 7;
    if (!ReadImportTraceBytes(C, bytes_, int64_t(count) * (floats ? 4 : 2))) return false;
    samples_.assign(size_t(count) + 1, 0.0);
    const uint8_t* b = bytes_.data();
    const bool swap = Import.SavedImportSwapBytes;
    if (floats) {
      for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* q = b + 4 * (i - 1);
        // The reversed copy lets the same little-endian decoder read big-endian floats.
        const uint8_t r[4] = {q[3], q[2], q[1], q[0]};
        samples_[size_t(i)] = swap ? le::getF32(r, 0) : le::getF32(q, 0);
      }
    } else {
      // Traces starting later than the earliest begin with zeros.
      int32_t shift = 0;
      // With a start of 30, an earliest start of 10 and an increment of 0.5, the shift is 40: the
      // first stored word becomes sample 41 and the last 40 stored words are dropped. A shift of
      // the whole count or more leaves only zeros.
      if (p.TimeIncrement > 0 && p.StartTime > earliest_)
        shift = int32_t(std::lrint((p.StartTime - earliest_) / p.TimeIncrement));
      for (int32_t k = shift + 1; k <= count; ++k) {
        const uint8_t* q = b + 2 * (k - shift - 1);
        int32_t w = 0;
        // Code 18 stores unsigned words centred on 32768; adding 32768 modulo 65536 makes them
        // signed, so 32768 becomes 0, 0 becomes -32768 and 65535 becomes 32767.
        if (code_ == 18)
          w = int16_t(uint16_t((WordFromBytes(q, true) + 32768) & 0xFFFF));
        else
          w = int16_t(WordFromBytes(q, swap));
        samples_[size_t(k)] = w;
      }
    }
    // ReadFileHeader switches the gain correction here, but for code 7 it decides further down
    // whether the file is read on as several traces.
    if (Import.ReadFileHeader && code_ != 7)
      CorrectBoreholeGain(code_, gains_, second, p.TimeIncrement, p.InputValueScaling, samples_, count);
    // Brings the sum of a stack to a common level of 16: a sample of 100 from 32 stacks becomes
    // 50.
    if (code_ == 7 && stack_ >= 1 && Import.SwapBytesBoolean)
      for (int32_t i = 1; i <= count; ++i) samples_[size_t(i)] = samples_[size_t(i)] * 16 / stack_;
    // Comes after the gain correction, so the means are those of the corrected amplitudes.
    if (Import.ReadTraceHeader && code_ != 7) RemoveBoreholeWindowMeans(gains_, p.TimeIncrement, samples_, count);
    for (int32_t i = 1; i <= count; ++i) TraceData[size_t(i)] = float(samples_[size_t(i)]);

    TTraceRecordWithSamples& h = CurrentTraceHeader;
    h.TraceNumber = C.TraceCounter;
    h.SampleCount = count;
    h.EnsembleNumber = C.TraceCounter;
    if (code_ == 7) h.Marker = int16_t(marker_);
    // All traces of the output share the earliest start time.
    p.StartTime = earliest_;
    if (code_ == 7 && Import.ReadFileHeader && !InputExhausted(C)) {
      // The next trace's header is read ahead; this trace is written with
      // its own position.
      const TTraceHeaderRecord own = h;
      // A header that cannot be read ends this file, while the trace already decoded is still
      // delivered.
      if (!ReadHeader(C.Input, false)) C.Input.SeekBytes(C.InputSize);
      static_cast<TTraceHeaderRecord&>(h) = own;
    } else if (code_ != 15) {
      C.Input.SeekBytes(C.InputSize);
    }
    return true;
  }

  void FinishConversion(TImportConversion& C, bool& Error) override {
    // The copy holds every header by now; closed first, it is on disk while
    // the averaging below waits on its warning.
    copy_.Close();
    if (code_ == 12 && C.WriteOutput && !Files.NewDataFileName.empty())
      AverageThreeComponentHeaders(Files.NewDataFileName, Error);
  }

 private:
  bool ReadHeader(RecordFile& File, bool copy) {
    // Cleared first, because not every format fills all of these values and those of the previous
    // header must not remain.
    gains_ = {};
    gains_.WindowCount = code_ == 18 ? 16 : 14;
    floats_ = false;
    float a = 0, b = 0, zero = 0, factor = 0, offset = 0, zero2 = 0, factor2 = 0, offset2 = 0;
    bool ok = false;
    switch (code_) {
      case 7: ok = ReadBgrEmrHeader(File, copy_, copy, marker_, stack_); break;
      case 12:
        ok = ReadBgrEmrNewHeader(File, copy_, copy, gains_.Windows, b, a, offset, zero, factor, floats_, gains_.GainMode,
                                 stack_);
        break;
      case 15:
        ok = ReadBgrHeliHeader(File, copy_, copy, gains_.Windows, b, a, offset, zero, factor, floats_, gains_.GainMode,
                               stack_, offset2, zero2, factor2);
        break;
      case 17:
        ok = ReadDmtHeader(File, copy_, copy, gains_.Windows, b, a, offset, zero, factor, floats_, gains_.GainMode,
                           stack_);
        break;
      default: ok = ReadBgrBhruHeader(File, copy_, copy, gains_.Windows, b, a, gains_.GainMode, stack_); break;
    }
    // The header readers return the B offset before the A offset, hence b before a in the calls; A
    // becomes Att1 and B becomes Att2.
    gains_.Att1 = a;
    gains_.Att2 = b;
    gains_.Zero1 = zero;
    gains_.Factor1 = factor;
    gains_.Offset1 = offset;
    gains_.Zero2 = zero2;
    gains_.Factor2 = factor2;
    gains_.Offset2 = offset2;
    header_ = CurrentTraceHeader;
    return ok;
  }

  // The smallest start time of all files of the run, read from their headers.
  double EarliestStartTime() {
    double earliest = 1e20;
    const int32_t count = std::min(Import.FileNameListCount, kFileNameListCapacity);
    RecordFile none;
    for (int32_t i = 1; i <= count; ++i) {
      RecordFile f;
      if (!f.Open(Dirs.ImportDirectory + "/" + Import.FileNameList[size_t(i)], 1, RecordFileMode::Read)) continue;
      if (ReadHeader(f, false)) earliest = std::min(earliest, Profile.StartTime);
    }
    return earliest;
  }

  // Swaps the last three characters of the output name, so "line.DAT" gives "line.BGE". With a
  // shorter name copy_ stays closed and no headers are copied.
  void OpenCopyFile() {
    std::string name = Files.NewDataFileName;
    if (name.size() < 3) return;
    name.replace(name.size() - 3, 3, "BGE");
    copy_.Open(name, 1, RecordFileMode::Create);
  }

  int32_t code_ = 7;
  double earliest_ = 0;
  RecordFile copy_;
  TBoreholeGains gains_;
  bool floats_ = false;
  int32_t marker_ = 0, stack_ = 0;
  TTraceHeaderRecord header_;
  std::vector<uint8_t> bytes_;
  std::vector<double> samples_;
};

}  // namespace

// Both window ends are inclusive, so a time shared by two windows goes to the lower-numbered one.
// Values of 30, 10 and 20 dB in w[2] to w[4] make 20 dB, a gain of 10.
double BoreholeWindowGain(const TBoreholeGains& G, int32_t k, double Increment) {
  const double t = double(k) * Increment;
  for (int32_t j = 1; j <= std::min(G.WindowCount, kBgrGainWindows); ++j) {
    const auto& w = G.Windows[size_t(j)];
    if (w[0] <= t && t <= w[1]) return Decibels(double(w[2]) + w[3] - w[4]);
  }
  return 1.0;
}

void CorrectBoreholeGain(int32_t Code, const TBoreholeGains& G, int32_t SecondFrom, double Increment, float Scaling,
                         std::vector<double>& Samples, int32_t Count) {
  // The offsets are taken away as attenuation: with 20 dB each, both is 0.01 and first is 0.1.
  const double both = Decibels(-G.Att2 - G.Att1), first = Decibels(-G.Att1);
  for (int32_t k = 1; k <= Count; ++k) {
    double& s = Samples[size_t(k)];
    const double g = BoreholeWindowGain(G, k, Increment);
    if (Code == 17 || Code == 18) {
      s = g * both * s * Scaling;
    } else if (G.GainMode) {
      const double f = Code == 12 ? both : (k >= SecondFrom ? first * g : 1.0);
      s = g * f * s * Scaling;
    } else if (Code == 12) {
      // Zero is removed before the factor and the offset is added after it: with zero 100, factor
      // 0.5 and offset 3, a sample of 1100 becomes 503 before attenuation and scaling.
      s = ((s - G.Zero1) * G.Factor1 + G.Offset1) * both * Scaling;
    } else if (SecondFrom == -2 || (k >= SecondFrom && SecondFrom != -1)) {
      s = ((s - G.Zero2) * G.Factor2 + G.Offset2) * first * Scaling;
    } else {
      s = ((s - G.Zero1) * G.Factor1 + G.Offset1) * Scaling;
    }
  }
}

void RemoveBoreholeWindowMeans(const TBoreholeGains& G, double Increment, std::vector<double>& Samples,
                               int32_t Count) {
  if (Increment <= 0) return;
  for (int32_t j = 1; j <= kOffsetWindows; ++j) {
    const auto& w = G.Windows[size_t(j)];
    // Window ends on a sample take that sample.
    const int32_t from = std::max(int32_t(WholeRasterSteps(w[0], Increment)) + 1, 1);
    // A window reaching past the trace takes the samples there are.
    const int32_t to = std::min(int32_t(WholeRasterSteps(w[1], Increment)), Count);
    // Skips empty windows and those behind the trace, which also keeps the divisor of the mean at
    // 1 or more.
    if (to < 1 || from > to) continue;
    double sum = 0;
    for (int32_t k = from; k <= to; ++k) sum += Samples[size_t(k)];
    const double mean = sum / double(to - from + 1);
    for (int32_t k = from; k <= to; ++k) Samples[size_t(k)] -= mean;
  }
}

std::unique_ptr<ImportFormatReader> MakeBoreholeReader() { return std::make_unique<BoreholeReader>(); }
