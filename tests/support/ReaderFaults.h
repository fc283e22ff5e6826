#pragma once
// Damaged copies of small recordings for the fault tests of the readers:
// a fixture names its files, the fields that count something (samples,
// traces, sizes) and those that choose a format; the faults cut a file short
// or set one field to a value the reader must survive. The checks read what
// a run left in a folder. A reader joins the table with one fixture function.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vtest {

struct FixtureFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

enum class FieldKind {
  LittleEndian,  // an unsigned or two's complement integer of Width bytes
  BigEndian,
  Text           // the text after Key on the line that begins with Key
};

struct FixtureField {
  std::string what;
  size_t file = 0;  // index into the fixture's files
  FieldKind kind = FieldKind::LittleEndian;
  size_t offset = 0;
  int width = 2;
  std::string key;
};

struct ReaderFixture {
  std::string format;  // the import format name
  int32_t code = 0;    // its format code
  std::string input;   // the name the file list holds
  std::vector<FixtureFile> files;
  int32_t traces = 0;  // traces of the intact recording
  std::vector<FixtureField> counts;
  std::vector<FixtureField> formats;
  std::vector<int64_t> unknownFormats;  // values no reader of the format knows
};

struct ReaderFault {
  std::string what;
  std::vector<FixtureFile> files;
  int64_t inputBytes = 0;  // all files together
  bool intact = false;
};

// The intact recording first; then each file cut to nothing, inside its
// first bytes, at a quarter, at the half and one byte short of its end; each
// count field set to 0, -1 and the largest value of its width (text: a
// number of nine digits); each format field set to each unknown value.
std::vector<ReaderFault> ReaderFaults(const ReaderFixture& Fixture);
// The fixture's files with one field set to Value.
std::vector<FixtureFile> WithField(const ReaderFixture& Fixture, const FixtureField& Field, int64_t Value);

// The recordings of the tests, a few traces each.
ReaderFixture DztReaderFixture(int Channels = 1);
ReaderFixture SegyReaderFixture();
ReaderFixture Seg2ReaderFixture();
ReaderFixture PulseEkkoReaderFixture();
ReaderFixture MalaReaderFixture();
// A profile of the program's own format (".DAT" and ".PAR"): its header
// fields are the counts and the layout code; written once through a
// scratch folder.
ReaderFixture OwnProfileReaderFixture();

void WriteFixtureFiles(const std::filesystem::path& Folder, const std::vector<FixtureFile>& Files);

// What a run left in a raw-data folder.
struct FolderProfiles {
  int profiles = 0;
  int64_t traces = 0;   // all profiles together
  int32_t samples = 0;  // the most of any profile
  int64_t bytes = 0;    // all files of the folder
  // Each: a data file without header or a header without data file, a
  // header that cannot be read, a profile of no trace or no sample, a data
  // file that is not exactly the header's traces in its layout, a header
  // value that is no finite number, a time or trace increment not above 0,
  // a scratch file left behind.
  std::vector<std::string> problems;
};
FolderProfiles InspectProfileFolder(const std::filesystem::path& Folder);

// Runs Body in a child process whose files cannot grow past LimitBytes
// (RLIMIT_FSIZE: a write beyond it fails as on a full disk), with a scripted
// prompter that answers Yes; what the child was shown comes back. Body runs
// no test assertions: the caller checks the files afterwards.
struct LimitedRun {
  bool finished = false;  // the child ended by itself
  std::vector<std::string> messages;
};
LimitedRun RunWithFileSizeLimit(uint64_t LimitBytes, const std::function<void()>& Body);

// Runs Body in a child process that sees Folder (with what it holds) on a
// file system of its own with FreeBytes left (a tmpfs; the child mounts it
// in a mount namespace of its own, so nothing outside changes), with a
// scripted prompter that answers Yes. What Body was shown and the files
// Folder held afterwards come back; `available` is false where no such file
// system can be made here.
struct SmallDiskRun {
  bool available = false;
  bool finished = false;
  std::vector<std::string> messages;
  std::map<std::string, std::vector<uint8_t>> files;  // path inside Folder
};
SmallDiskRun RunOnSmallDisk(const std::filesystem::path& Folder, uint64_t FreeBytes, const std::function<void()>& Body);
// The files below Folder with their bytes, by path inside it.
std::map<std::string, std::vector<uint8_t>> FilesBelow(const std::filesystem::path& Folder);

}  // namespace vtest
