/*
 * Builds small recordings, derives damaged copies from them and examines what a run made of them.
 * Each fixture function lays out file bytes and names the offsets or text keys of its count and
 * format fields; ReaderFaults turns these into cuts and field changes. InspectProfileFolder reads
 * the profiles of a folder through the globals Profile, Files and Flags and puts the first two
 * back. RunWithFileSizeLimit and RunOnSmallDisk fork, run a body under a storage limit in the
 * child and bring its messages, and for the small disk its files, back through a pipe.
 */
#include "support/ReaderFaults.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/ReaderMutations.h"
#include "support/TempFolder.h"

namespace vtest {

namespace {

namespace fs = std::filesystem;

// The fixtures are built with the mutations' own integer writer.
void PutBig(std::vector<uint8_t>& b, size_t at, int width, uint64_t v) {
  mutation::PutInteger(b, at, width, int64_t(v), true);
}

void PutLittle(std::vector<uint8_t>& b, size_t at, int width, uint64_t v) {
  mutation::PutInteger(b, at, width, int64_t(v), false);
}

// Writes at the end of the buffer, so it relies on PutInteger growing the buffer there.
void AppendLittle(std::vector<uint8_t>& b, int width, uint64_t v) { PutLittle(b, b.size(), width, v); }

void AppendBig(std::vector<uint8_t>& b, int width, uint64_t v) { PutBig(b, b.size(), width, v); }

uint32_t FloatBits(float v) {
  // The copy keeps the bit pattern without an aliasing cast: 1.0f becomes 0x3F800000, which the
  // integer writers can then store in either byte order.
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The value after Key on the line that begins with it becomes Value.
void SetTextField(std::vector<uint8_t>& bytes, const std::string& key, const std::string& value) {
  std::string text(bytes.begin(), bytes.end());
  // Steps from line start to line start, so a key in the middle of a line does not match. Without
  // a match the bytes stay as they are.
  size_t at = 0;
  while (at < text.size() && text.compare(at, key.size(), key) != 0) {
    at = text.find('\n', at);
    if (at == std::string::npos) return;
    ++at;
  }
  if (at >= text.size()) return;
  const size_t from = at + key.size();
  // The value ends before the CR or LF, so the line ending survives. The file may change its
  // length: "SAMPLES:5" set to -1 becomes "SAMPLES:-1", one byte more.
  size_t to = text.find_first_of("\r\n", from);
  if (to == std::string::npos) to = text.size();
  text.replace(from, to - from, value);
  bytes.assign(text.begin(), text.end());
}

void SetField(std::vector<uint8_t>& bytes, const FixtureField& f, int64_t value) {
  if (f.kind == FieldKind::Text) {
    SetTextField(bytes, f.key, std::to_string(value));
    return;
  }
  // A binary field that does not lie wholly inside the file is left alone, so setting one never
  // changes the file's length.
  if (f.offset + size_t(f.width) > bytes.size()) return;
  if (f.kind == FieldKind::BigEndian)
    PutBig(bytes, f.offset, f.width, uint64_t(value));
  else
    PutLittle(bytes, f.offset, f.width, uint64_t(value));
}

int64_t LargestOf(const FixtureField& f) {
  // Nine digits still fit a 32-bit integer, so the text parses as a number and the size itself is
  // the fault.
  if (f.kind == FieldKind::Text) return 999999999;
  // The largest signed value of the width: 2 bytes give 2^15 - 1 = 32767, 4 bytes give 2147483647.
  return (int64_t(1) << (8 * f.width - 1)) - 1;
}

int64_t BytesOf(const std::vector<FixtureFile>& files) {
  int64_t n = 0;
  for (const FixtureFile& f : files) n += int64_t(f.bytes.size());
  return n;
}

}  // namespace

std::vector<ReaderFault> ReaderFaults(const ReaderFixture& F) {
  std::vector<ReaderFault> faults;
  auto add = [&](const std::string& what, std::vector<FixtureFile> files, bool intact = false) {
    ReaderFault fault{what, std::move(files), 0, intact};
    // The sum is taken from the fault's own list, because the parameter has been moved from by
    // now.
    fault.inputBytes = BytesOf(fault.files);
    faults.push_back(std::move(fault));
  };
  add("intact", F.files, true);
  for (size_t i = 0; i < F.files.size(); ++i) {
    const size_t n = F.files[i].bytes.size();
    // The set drops cuts that coincide in tiny files: 2 bytes give only 0 and 1. For 1 byte the
    // set is 0 and 1, and the 1 is skipped below because it would be the whole file.
    std::set<size_t> cuts = {0, std::min<size_t>(1, n), n / 4, n / 2, n > 0 ? n - 1 : 0};
    for (size_t cut : cuts) {
      if (cut >= n && n > 0) continue;
      std::vector<FixtureFile> files = F.files;
      files[i].bytes.resize(cut);
      add(F.files[i].name + " cut to " + std::to_string(cut) + " bytes", std::move(files));
    }
  }
  for (const FixtureField& field : F.counts)
    for (int64_t value : {int64_t(0), int64_t(-1), LargestOf(field)})
      add(field.what + " = " + std::to_string(value), WithField(F, field, value));
  for (const FixtureField& field : F.formats)
    for (int64_t value : F.unknownFormats) add(field.what + " = " + std::to_string(value), WithField(F, field, value));
  return faults;
}

std::vector<FixtureFile> WithField(const ReaderFixture& F, const FixtureField& Field, int64_t Value) {
  // Works on a copy, so the fixture stays intact for the next fault. Field.file must be a valid
  // index into the files; it is not checked.
  std::vector<FixtureFile> files = F.files;
  SetField(files[Field.file].bytes, Field, Value);
  return files;
}

ReaderFixture DztReaderFixture(int Channels) {
  ReaderFixture f;
  f.format = "RADAN";
  f.code = 1;
  f.input = "LINE.DZT";
  DztRecipe d;
  d.channels = Channels;
  d.scans = 10;
  // Each scan holds one trace per channel, so 10 scans of 2 channels count as 20 traces.
  f.traces = d.scans * Channels;
  f.files = {{"LINE.DZT", BuildDzt(d)}};
  f.counts = {{"samples", 0, FieldKind::LittleEndian, 4, 2, ""},
              {"header size", 0, FieldKind::LittleEndian, 2, 2, ""},
              {"channels", 0, FieldKind::LittleEndian, 52, 2, ""}};
  f.formats = {{"bits per sample", 0, FieldKind::LittleEndian, 6, 2, ""}};
  f.unknownFormats = {0, 12, 64};
  return f;
}

ReaderFixture SegyReaderFixture() {
  constexpr int kSamples = 16, kTraces = 4;
  ReaderFixture f;
  f.format = "SEGY";
  f.code = 20;
  f.input = "LINE.SGY";
  f.traces = kTraces;
  // The text header takes the first 3200 bytes and the binary header the next 400. All 3600 are
  // filled with blanks first, then the binary part is cleared, since blanks there would read as
  // numbers.
  std::vector<uint8_t> b(3600, 0x40);  // EBCDIC blanks
  for (int line = 0; line < 40; ++line) b[size_t(80 * line)] = 0xC3;  // "C"
  std::fill(b.begin() + 3200, b.end(), 0);
  PutBig(b, 3212, 2, 1);         // traces per ensemble
  PutBig(b, 3216, 2, 4000);      // sample interval
  PutBig(b, 3220, 2, kSamples);  // samples per trace
  PutBig(b, 3224, 2, 5);         // IEEE floats
  for (int t = 0; t < kTraces; ++t) {
    // Each trace is a 240-byte header and 16 floats of 4 bytes, 304 bytes in all, so the file has
    // 3600 + 4 * 304 = 4816 bytes.
    std::vector<uint8_t> h(240, 0);
    PutBig(h, 0, 4, uint64_t(t + 1));
    PutBig(h, 114, 2, kSamples);
    PutBig(h, 116, 2, 4000);
    b.insert(b.end(), h.begin(), h.end());
    for (int s = 0; s < kSamples; ++s) AppendBig(b, 4, FloatBits(float(100 * t - 7 * s)));
  }
  f.files = {{"LINE.SGY", b}};
  // The sample count stands both in the file header and in each trace header. A fault changes just
  // one of them, so the two then disagree.
  f.counts = {{"file header samples", 0, FieldKind::BigEndian, 3220, 2, ""},
              {"first trace samples", 0, FieldKind::BigEndian, 3600 + 114, 2, ""}};
  f.formats = {{"sample format", 0, FieldKind::BigEndian, 3224, 2, ""}};
  f.unknownFormats = {0, 4, 6, 7, 99};
  return f;
}

ReaderFixture Seg2ReaderFixture() {
  constexpr int kSamples = 8, kTraces = 3;
  ReaderFixture f;
  f.format = "SEG2";
  f.code = 21;
  f.input = "S1.SG2";
  f.traces = kTraces;
  // File descriptor: id, revision, pointer block size, traces, a one-byte
  // terminator (NUL), reserved bytes; the pointers; one string and the end.
  std::vector<uint8_t> b(32, 0);
  PutLittle(b, 0, 2, 0x3A55);
  PutLittle(b, 2, 2, 1);
  PutLittle(b, 4, 2, 4 * kTraces);
  PutLittle(b, 6, 2, kTraces);
  b[8] = 1;
  const std::string note = "NOTE fixture";
  std::vector<uint8_t> strings(2, 0);
  // The leading number is the distance to the next string and covers itself, the text and its NUL:
  // 2 + 12 + 1 = 15. The two zero bytes after the NUL are a distance of 0, which ends the list.
  PutLittle(strings, 0, 2, 2 + note.size() + 1);
  strings.insert(strings.end(), note.begin(), note.end());
  strings.push_back(0);
  strings.push_back(0);
  strings.push_back(0);
  // Each trace descriptor: its fixed part, one string, the end of the strings.
  const std::string interval = "SAMPLE_INTERVAL 0.0001";
  std::vector<uint8_t> traceStrings(2, 0);
  PutLittle(traceStrings, 0, 2, 2 + interval.size() + 1);
  traceStrings.insert(traceStrings.end(), interval.begin(), interval.end());
  traceStrings.push_back(0);
  // The extra 2 bytes are the closing zero distance, which the resize below fills in. Here the
  // descriptor takes 32 + 25 + 2 = 59 bytes and a trace with its 8 floats 59 + 32 = 91.
  const size_t descriptor = 32 + traceStrings.size() + 2;
  const size_t traceBlock = descriptor + 4 * kSamples;
  // The first trace follows the fixed part, the pointers and the file's strings: 32 + 12 + 17 =
  // 61. The pointers are therefore 61, 152 and 243. The parts must be appended in just this order,
  // or the pointers miss their traces.
  const size_t first = 32 + 4 * kTraces + strings.size();
  for (int t = 0; t < kTraces; ++t) AppendLittle(b, 4, first + size_t(t) * traceBlock);
  b.insert(b.end(), strings.begin(), strings.end());
  for (int t = 0; t < kTraces; ++t) {
    std::vector<uint8_t> block(32, 0);
    PutLittle(block, 0, 2, 0x4422);
    PutLittle(block, 2, 2, descriptor);
    PutLittle(block, 4, 4, 4 * kSamples);
    PutLittle(block, 8, 4, kSamples);
    block[12] = 4;  // 32-bit floats
    block.insert(block.end(), traceStrings.begin(), traceStrings.end());
    block.resize(descriptor, 0);
    for (int s = 0; s < kSamples; ++s) AppendLittle(block, 4, FloatBits(float(10 * t + s)));
    b.insert(b.end(), block.begin(), block.end());
  }
  f.files = {{"S1.SG2", b}};
  // The offsets from first on repeat the places written into the trace block above; a change of
  // the layout there has to be made here as well.
  f.counts = {{"traces", 0, FieldKind::LittleEndian, 6, 2, ""},
              {"pointer block size", 0, FieldKind::LittleEndian, 4, 2, ""},
              {"first trace data size", 0, FieldKind::LittleEndian, first + 4, 4, ""},
              {"first trace samples", 0, FieldKind::LittleEndian, first + 8, 4, ""}};
  f.formats = {{"first trace data format", 0, FieldKind::LittleEndian, first + 12, 1, ""}};
  f.unknownFormats = {0, 6, 99};
  return f;
}

ReaderFixture PulseEkkoReaderFixture() {
  constexpr int kSamples = 6, kTraces = 3;
  ReaderFixture f;
  f.format = "PULSEEKKO";
  f.code = 5;
  f.input = "LINE1.DT1";
  f.traces = kTraces;
  // The counts in this text are written out by hand and must agree with kTraces and kSamples. The
  // keys below must match its lines to the blank, or the count faults would leave the file
  // unchanged.
  const std::string hd =
      "1234\r\nfixture\r\n2024-01-01\r\nNUMBER OF TRACES   = 3\r\nNUMBER OF PTS/TRC  = 6\r\n"
      "TIMEZERO AT POINT  = 2\r\nTOTAL TIME WINDOW  = 60\r\nSTARTING POSITION  = 0\r\n"
      "FINAL POSITION     = 1\r\nSTEP SIZE USED     = 0.5\r\n";
  std::vector<uint8_t> dt1;
  for (int t = 0; t < kTraces; ++t) {
    std::vector<uint8_t> h(128, 0);
    // The trace header holds floats, the sample count included; the items fill its first 12 bytes
    // and the rest stays 0.
    const float items[] = {float(t + 1), 0.5f * float(t), float(kSamples)};
    for (int k = 0; k < 3; ++k) PutLittle(h, size_t(4 * k), 4, FloatBits(items[k]));
    dt1.insert(dt1.end(), h.begin(), h.end());
    // Negative samples pass through int16_t to keep their two's complement form: -37 is stored as
    // 0xFFDB.
    for (int s = 0; s < kSamples; ++s) AppendLittle(dt1, 2, uint16_t(int16_t(t * 1000 - 37 * s)));
  }
  f.files = {{"LINE1.HD", Bytes(hd)}, {"LINE1.DT1", dt1}};
  f.counts = {{"header traces", 0, FieldKind::Text, 0, 0, "NUMBER OF TRACES   = "},
              {"header samples", 0, FieldKind::Text, 0, 0, "NUMBER OF PTS/TRC  = "}};
  return f;
}

ReaderFixture MalaReaderFixture() {
  constexpr int kSamples = 5, kTraces = 6;
  ReaderFixture f;
  f.format = "MALA RD3";
  f.code = 8;
  f.input = "M1.RD3";
  f.traces = kTraces;
  // SAMPLES and LAST TRACE must agree with the constants above. The data file has no header, so
  // its length follows from them alone: 6 traces of 5 samples of 2 bytes make 60 bytes.
  const std::string rad = "SAMPLES:5\r\nFREQUENCY:1000\r\nDISTANCE INTERVAL:0.1\r\nLAST TRACE:6\r\n";
  std::vector<uint8_t> rd3;
  for (int t = 0; t < kTraces; ++t)
    for (int s = 0; s < kSamples; ++s) AppendLittle(rd3, 2, uint16_t(int16_t(t * 11 - 20 * s)));
  f.files = {{"M1.RAD", Bytes(rad)}, {"M1.RD3", rd3}};
  f.counts = {{"samples", 0, FieldKind::Text, 0, 0, "SAMPLES:"},
              {"last trace", 0, FieldKind::Text, 0, 0, "LAST TRACE:"}};
  return f;
}

ReaderFixture OwnProfileReaderFixture() {
  constexpr int kNumberOfSamplesField = 420, kDataFormatCodeField = 452, kNumberOfTracesField = 484;
  ReaderFixture f;
  f.format = "DAT";
  f.input = "OWN.DAT";
  f.traces = 3;
  const fs::path folder = UniqueTempPath("own-profile-fixture");
  fs::create_directories(folder);
  // Writing the header goes through the global Files, so both globals are copied here and put back
  // afterwards; a test that builds this fixture keeps its own settings.
  const ProfileState saved = Profile;
  const ProfileFileNames savedFiles = Files;
  TraceFileOptions o;
  o.traceCount = f.traces;
  o.sampleCount = 8;
  o.sample = [](int t, int s) { return float(t * 100 + s); };
  WriteProfileTraces(folder / "OWN.DAT", o);
  Files.OutputHeaderFileName = (folder / "OWN.PAR").string();
  WriteParameterFile(false);
  Profile = saved;
  Files = savedFiles;
  // Both files have to be in memory before the scratch folder is removed.
  f.files = {{"OWN.DAT", ReadBytes(folder / "OWN.DAT")}, {"OWN.PAR", ReadBytes(folder / "OWN.PAR")}};
  fs::remove_all(folder);
  // The file index 1 is the .PAR file. The .DAT file gets no field faults, only cuts.
  f.counts = {{"header traces", 1, FieldKind::LittleEndian, kNumberOfTracesField, 4, ""},
              {"header samples", 1, FieldKind::LittleEndian, kNumberOfSamplesField, 4, ""}};
  f.formats = {{"layout code", 1, FieldKind::LittleEndian, kDataFormatCodeField, 4, ""}};
  f.unknownFormats = {4, 99, -1};
  return f;
}

void WriteFixtureFiles(const fs::path& Folder, const std::vector<FixtureFile>& Files) {
  for (const FixtureFile& file : Files) WriteBytes(Folder / file.name, file.bytes);
}

// Works in two passes: the first collects the stems of data files and headers, the second reads
// each matched header into the global Profile and holds it against its data file. A folder that
// cannot be opened gives an empty result without a problem, so a caller that expects profiles must
// look at their number too.
FolderProfiles InspectProfileFolder(const fs::path& Folder) {
  FolderProfiles r;
  std::set<std::string> stems, headers;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Folder, ec)) {
    const std::string name = e.path().filename().string();
    r.bytes += int64_t(fs::file_size(e.path(), ec));
    if (name.find(".tmp~") != std::string::npos || name.find(".old~") != std::string::npos)
      r.problems.push_back("scratch file left: " + name);
    std::string ext = e.path().extension().string();
    // The unsigned char matters: toupper is undefined for negative values, which a plain char can
    // hold in names beyond ASCII.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (ext == ".DAT") stems.insert(e.path().stem().string());
    // The folder's header of the settings in work is no profile.
    if (ext == ".PAR" && name != "MESSROH.PAR") headers.insert(e.path().stem().string());
  }
  for (const std::string& stem : headers)
    if (!stems.count(stem)) r.problems.push_back("header without data file: " + stem);
  const ProfileState saved = Profile;
  const ProfileFileNames savedFiles = Files;
  for (const std::string& stem : stems) {
    const fs::path data = Folder / (stem + ".DAT");
    if (!headers.count(stem)) {
      r.problems.push_back("data file without header: " + stem);
      continue;
    }
    Files.HeaderFileName = (Folder / (stem + ".PAR")).string();
    // Cleared before each read, or one unreadable header would count against the profiles after
    // it.
    Flags.ParameterFileReadError = false;
    ReadParameterFile(1, 3, 0);
    if (Flags.ParameterFileReadError) {
      r.problems.push_back("unreadable header: " + stem);
      continue;
    }
    ++r.profiles;
    const int64_t traces = Profile.NumberOfTraces;
    const int32_t samples = Profile.NumberOfSamples;
    // A negative count adds nothing, so it cannot hide the traces of other profiles in the sum.
    r.traces += std::max<int64_t>(traces, 0);
    r.samples = std::max(r.samples, samples);
    if (traces < 1) r.problems.push_back("profile without a trace: " + stem);
    if (samples < 1) r.problems.push_back("profile without a sample: " + stem);
    const int64_t record = TraceRecordSizeFor(Profile.DataFormatCode, samples);
    const int64_t size = int64_t(fs::file_size(data, ec));
    // Missing and surplus bytes both count: if a record takes 40 bytes, 3 traces need exactly 120.
    if (size != traces * record)
      r.problems.push_back(stem + ": " + std::to_string(size) + " bytes for " + std::to_string(traces) +
                           " traces of " + std::to_string(record));
    for (double v : {double(Profile.TimeIncrement), double(Profile.TimeRange), Profile.StartTime,
                     double(Profile.TraceIncrement)})
      if (!std::isfinite(v)) r.problems.push_back(stem + ": a header value is " + std::to_string(v));
    for (double v : {double(Profile.TimeIncrement), double(Profile.TraceIncrement)})
      if (!(v > 0)) r.problems.push_back(stem + ": an increment of " + std::to_string(v));
  }
  Profile = saved;
  Files = savedFiles;
  return r;
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  // One write to a pipe may take only part of the text, so the rest is sent until nothing is left.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The parent's side of a child run: all the child wrote to the pipe, once it
// has ended with Status.
std::string ReadChildOutput(int (&Channel)[2], pid_t Child, int& Status) {
  ::close(Channel[1]);
  // The parent's copy of the write end had to be closed first: read reports the end only when no
  // process holds that end open any more.
  std::string in;
  if (Child < 0) {
    ::close(Channel[0]);
    Status = -1;
    return in;
  }
  // The pipe is emptied before waitpid. The other way round, a child with more output than the
  // pipe holds would block in write and never end, while the parent waits for it.
  char buffer[65536];
  for (ssize_t n; (n = ::read(Channel[0], buffer, sizeof buffer)) > 0;) in.append(buffer, size_t(n));
  ::close(Channel[0]);
  ::waitpid(Child, &Status, 0);
  return in;
}

// Whether a thread of the pool (the pool names them) is still there.
bool PoolThreadLeft() {
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // Linux cuts thread names to 15 characters, and this one has exactly 15. A thread that ends
    // between the listing and the read just gives no name.
    if (std::getline(comm, name) && name == "Thread (pooled)") return true;
  }
  return false;
}

// The pool's threads do not live on in a forked child: work the child hands
// to one of them (the conversion of a large picture) would never end. Nor may
// one be ending at the fork: waitForDone returns before a thread's last
// clean-up, whose locks would stay taken in the child. Without threads the
// pool starts new ones there.
pid_t ForkWithoutPoolThreads() {
  // Waits for the queued work and lets idle threads go as well; otherwise the loop below would
  // spin until they expire.
  QThreadPool::globalInstance()->waitForDone();
  while (PoolThreadLeft()) std::this_thread::yield();
  return ::fork();
}

}  // namespace

LimitedRun RunWithFileSizeLimit(uint64_t LimitBytes, const std::function<void()>& Body) {
  LimitedRun run;
  int channel[2];
  if (::pipe(channel) != 0) return run;
  const pid_t child = ForkWithoutPoolThreads();
  // The child works on a copy of the test's memory. What Body changes in variables or globals is
  // lost to the caller; only files and the text sent through the pipe remain.
  if (child == 0) {
    ::close(channel[0]);
    // Soft and hard limit are the same. SIGXFSZ would by default kill the child at the first write
    // beyond the limit; ignored, it lets that write fail with an error the body can handle. The
    // limit does not touch the pipe.
    const rlimit limit{LimitBytes, LimitBytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    ScriptedPrompter prompter;
    SetPrompter(&prompter);
    Body();
    std::string out;
    for (const ScriptedPrompter::Shown& s : prompter.shown) {
      std::string text = s.text;
      // A newline separates the messages in the pipe, so those inside a message become blanks.
      std::replace(text.begin(), text.end(), '\n', ' ');
      out += text + "\n";
    }
    // The child then leaves by _exit, which runs no exit handlers and does not flush stdio buffers
    // copied from the parent a second time.
    WriteAll(channel[1], out);
    ::_exit(0);
  }
  int status = 0;
  const std::string in = ReadChildOutput(channel, child, status);
  if (child < 0) return run;
  run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // Each message ends with a newline: "A\nB\n" gives "A" and "B", with no empty message after the
  // last one.
  for (size_t from = 0; from < in.size();) {
    const size_t end = in.find('\n', from);
    run.messages.push_back(in.substr(from, end - from));
    from = end + 1;
  }
  return run;
}

std::map<std::string, std::vector<uint8_t>> FilesBelow(const fs::path& Folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(Folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Only regular files are listed, so an empty subfolder leaves no trace in the map.
    if (it->is_regular_file(ec)) files[fs::relative(it->path(), Folder).string()] = ReadBytes(it->path());
  }
  return files;
}

namespace {

bool WriteProcFile(const char* name, const std::string& text) {
  const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text);
  ::close(fd);
  return ok;
}

// This process alone sees a tmpfs of Bytes over Folder: as root in a mount
// namespace, or else in a user namespace of its own.
bool MountSmallDisk(const fs::path& Folder, uint64_t Bytes) {
  // The ids are read before unshare, since inside a new user namespace without a mapping they no
  // longer show the real ones.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
  } else {
    // A new user namespace is only granted to a process with a single thread, which the forked
    // child is.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Without privileges the kernel accepts a gid_map only after setgroups has been denied, so
    // this comes first.
    WriteProcFile("/proc/self/setgroups", "deny");
    // The line "0 1000 1" maps id 0 inside to id 1000 outside, for one id. As root inside, the
    // process may mount.
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  // Private mounts do not spread to the namespace of the parent; otherwise the tmpfs could cover
  // Folder for other processes too.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string size = "size=" + std::to_string(Bytes);
  return ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

// Length-prefixed pieces through the pipe: the messages, then name and
// bytes of each file.
std::string Piece(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

// Reads the piece that starts at at and moves at behind it: in "5:hello3:abc" from 0 it gives
// "hello" and leaves at on 7. An incomplete piece returns false and does not move at. The length
// in front lets a piece hold any bytes, colons and newlines included.
bool TakePiece(const std::string& in, size_t& at, std::string& piece) {
  const size_t colon = in.find(':', at);
  if (colon == std::string::npos) return false;
  const size_t length = std::stoul(in.substr(at, colon - at));
  if (colon + 1 + length > in.size()) return false;
  piece = in.substr(colon + 1, length);
  at = colon + 1 + length;
  return true;
}

}  // namespace

SmallDiskRun RunOnSmallDisk(const fs::path& Folder, uint64_t FreeBytes, const std::function<void()>& Body) {
  SmallDiskRun run;
  int channel[2];
  if (::pipe(channel) != 0) return run;
  const pid_t child = ForkWithoutPoolThreads();
  if (child == 0) {
    ::close(channel[0]);
    // What the folder holds goes onto the small disk, which then has
    // FreeBytes left beside it.
    const auto before = FilesBelow(Folder);
    // The 64 MiB on top give room for copying the old contents before the real limit is set. Exit
    // code 3 tells the parent that no such disk could be made.
    if (!MountSmallDisk(Folder, FreeBytes + (64u << 20))) ::_exit(3);
    for (const auto& [name, bytes] : before) {
      fs::create_directories((Folder / name).parent_path());
      WriteBytes(Folder / name, bytes);
    }
    struct statvfs disk {};
    if (::statvfs(Folder.c_str(), &disk) != 0) ::_exit(3);
    // Measured instead of summed from file sizes, because tmpfs uses whole pages: with 4096-byte
    // pages a file of 100 bytes takes 4096.
    const uint64_t used = uint64_t(disk.f_blocks - disk.f_bfree) * disk.f_frsize;
    // The remount keeps the files and changes only the size: 8192 bytes used and 4096 to be free
    // give 12288.
    const std::string size = "size=" + std::to_string(used + FreeBytes);
    if (::mount("tmpfs", Folder.c_str(), "tmpfs", MS_REMOUNT, size.c_str()) != 0) ::_exit(3);
    ScriptedPrompter prompter;
    SetPrompter(&prompter);
    Body();
    SetPrompter(nullptr);
    // The number of messages goes first, so the parent knows where they end and the pairs of name
    // and bytes begin.
    std::string out = Piece(std::to_string(prompter.shown.size()));
    for (const ScriptedPrompter::Shown& s : prompter.shown) out += Piece(s.text);
    // The files must be collected here: the tmpfs exists only in the child's namespace and goes
    // away with it.
    for (const auto& [name, bytes] : FilesBelow(Folder)) out += Piece(name) + Piece({bytes.begin(), bytes.end()});
    WriteAll(channel[1], out);
    ::_exit(0);
  }
  int status = 0;
  const std::string in = ReadChildOutput(channel, child, status);
  if (child < 0) return run;
  run.available = !(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  size_t at = 0;
  std::string piece;
  // The pieces are read only if the child ended with 0; after any other end messages and files
  // stay empty.
  if (!run.finished || !TakePiece(in, at, piece)) return run;
  for (size_t count = std::stoul(piece); count > 0 && TakePiece(in, at, piece); --count) run.messages.push_back(piece);
  std::string name;
  while (TakePiece(in, at, name) && TakePiece(in, at, piece)) run.files[name] = {piece.begin(), piece.end()};
  return run;
}

}  // namespace vtest
