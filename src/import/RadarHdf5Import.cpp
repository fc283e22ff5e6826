/*
 * Imports a radar recording from an HDF5 file and writes it out as profile traces. The import
 * reads the attributes and the event tables first, so that sampling and markers are known before
 * samples are loaded. Then it loads one channel at a time and turns each scan into a trace, either
 * by copying time samples or by tapering frequency bins and transforming them. Traces and markers
 * go through the shared TraceData and CurrentTraceHeader, which the output's Write follows. The
 * channel slab and the output must be set up before the trace loop, and the state in Import and
 * Profile steers the whole run.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <span>

#include "import/RadarHdf5Import.h"
#include "core/LongOperation.h"
#include "core/NumericFft.h"
#include "core/TextRoutines.h"
#include "core/WholeProfile.h"
#include "import/CommentMarkers.h"
#include "import/HeaderText.h"
#include "import/RadarImportOutput.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kHalfSpectrumBins = kRadarFftLength / 2;
constexpr double kDefaultMinFrequency = 50000000;
constexpr int kDataRank = 5;

// An HDF5 object closed when the holder goes.
class H5Object {
 public:
  // Takes over the id, which may be negative after a failed open; ok() is then false and nothing
  // is closed. Copying is deleted because two holders would close the same id twice.
  H5Object(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~H5Object() {
    if (id_ >= 0) close_(id_);
  }
  H5Object(const H5Object&) = delete;
  H5Object& operator=(const H5Object&) = delete;
  hid_t get() const { return id_; }
  bool ok() const { return id_ >= 0; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

// The library's own error printing stays off while an import runs: a missing
// object is an expected case here.
class QuietHdf5Errors {
 public:
  // The handler in force is fetched before printing is switched off, so the destructor can put
  // back what the caller had.
  QuietHdf5Errors() {
    H5Eget_auto2(H5E_DEFAULT, &function_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~QuietHdf5Errors() { H5Eset_auto2(H5E_DEFAULT, function_, data_); }

 private:
  H5E_auto2_t function_ = nullptr;
  void* data_ = nullptr;
};

// H5Aexists gives 0 for a missing attribute and a negative value for a failure; both count as
// missing here.
bool HasAttribute(hid_t object, const char* name) { return H5Aexists(object, name) > 0; }

// A double attribute; Value keeps its value when it is missing.
void ReadDoubleAttribute(hid_t object, const char* name, double& Value) {
  if (!HasAttribute(object, name)) return;
  H5Object attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
  // Read into a local first, so a failed read cannot disturb the caller's default in Value. The
  // library converts other stored number types to double.
  double v = 0;
  if (attribute.ok() && H5Aread(attribute.get(), H5T_NATIVE_DOUBLE, &v) >= 0) Value = v;
}

// The "domain" text when its type is shorter than 20 bytes (a stored
// variable-length text when it is shorter than 20 characters).
std::string ReadDomain(hid_t dataset) {
  // Whatever cannot be read ends as an empty text, which the import treats like any domain other
  // than "Time": the frequency branch.
  if (!HasAttribute(dataset, "domain")) return {};
  H5Object attribute(H5Aopen(dataset, "domain", H5P_DEFAULT), H5Aclose);
  if (!attribute.ok()) return {};
  H5Object type(H5Aget_type(attribute.get()), H5Tclose);
  if (!type.ok() || H5Tget_class(type.get()) != H5T_STRING) return {};
  if (H5Tis_variable_str(type.get()) > 0) {
    H5Object memory(H5Tcopy(H5T_C_S1), H5Tclose);
    H5Tset_size(memory.get(), H5T_VARIABLE);
    char* text = nullptr;
    std::string result;
    if (H5Aread(attribute.get(), memory.get(), &text) >= 0 && text) {
      if (std::strlen(text) < 20) result = text;
      // The library allocated this text during the read, so it has to be freed by the library's
      // own function.
      H5free_memory(text);
    }
    return result;
  }
  const size_t size = H5Tget_size(type.get());
  if (size >= 20) return {};
  // At most 19 bytes are read into the 21 zeroed ones, so a fixed-length text stored without a
  // terminator still ends at a NUL.
  char buffer[21] = {};
  H5Object memory(H5Tcopy(type.get()), H5Tclose);
  if (H5Aread(attribute.get(), memory.get(), buffer) < 0) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Records of a table dataset: the first dimension of its dataspace.
size_t TableRecords(hid_t dataset, size_t& points) {
  H5Object space(H5Dget_space(dataset), H5Sclose);
  points = 0;
  if (!space.ok()) return 0;
  const int rank = H5Sget_simple_extent_ndims(space.get());
  if (rank < 1) return 0;
  std::vector<hsize_t> dims(static_cast<size_t>(rank));
  H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
  // Reads with H5S_ALL deliver the whole extent, so buffers must be sized by points and not by the
  // first dimension. An extent of 100 x 3 gives points = 300 and returns 100; an extent of 5 x 0
  // gives 0 for both.
  const hssize_t n = H5Sget_simple_extent_npoints(space.get());
  points = n > 0 ? size_t(n) : 0;
  return std::min<size_t>(size_t(dims[0]), points);
}

// On success the caller owns memberType and must close it. A dataset that is not a compound table
// has no members, so it gives false.
bool HasMember(hid_t dataset, const char* name, hid_t& memberType) {
  H5Object type(H5Dget_type(dataset), H5Tclose);
  if (!type.ok() || H5Tget_class(type.get()) != H5T_COMPOUND) return false;
  const int index = H5Tget_member_index(type.get(), name);
  if (index < 0) return false;
  memberType = H5Tget_member_type(type.get(), unsigned(index));
  return memberType >= 0;
}

// One numeric field of every record, read by name through a compound memory
// type of that field alone.
template <class T>
void ReadNumberField(hid_t dataset, const char* name, hid_t nativeType, size_t points, std::vector<T>& values) {
  // The vector gets its full size before anything can fail, so a missing field reads as zeros and
  // callers may index it without a check.
  values.assign(points, T{});
  hid_t fileMember = -1;
  if (!HasMember(dataset, name, fileMember)) return;
  // Just the field's presence was of interest; the library converts from the stored type to
  // nativeType by itself.
  H5Tclose(fileMember);
  H5Object memory(H5Tcreate(H5T_COMPOUND, sizeof(T)), H5Tclose);
  // Compound members are matched by name, so the field's offset and its neighbours in the file do
  // not matter. Offset 0 and a type size of sizeof(T) make the records land packed in the vector.
  H5Tinsert(memory.get(), name, 0, nativeType);
  if (H5Dread(dataset, memory.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0)
    values.assign(points, T{});
}

// One text field, fixed-length or variable-length in the file, cut to 50
// characters at the first NUL.
void ReadTextField(hid_t dataset, const char* name, size_t points, std::vector<std::string>& texts) {
  // As with the number fields, a missing or unreadable field leaves one empty text per element.
  texts.assign(points, std::string());
  hid_t fileMember = -1;
  if (!HasMember(dataset, name, fileMember)) return;
  H5Object member(fileMember, H5Tclose);
  if (H5Tget_class(member.get()) != H5T_STRING) return;
  if (H5Tis_variable_str(member.get()) > 0) {
    H5Object text(H5Tcopy(H5T_C_S1), H5Tclose);
    H5Tset_size(text.get(), H5T_VARIABLE);
    H5Object memory(H5Tcreate(H5T_COMPOUND, sizeof(char*)), H5Tclose);
    H5Tinsert(memory.get(), name, 0, text.get());
    // The read fills this with pointers to texts the library allocates, one per element; a null
    // pointer leaves its text empty.
    std::vector<char*> values(points, nullptr);
    if (H5Dread(dataset, memory.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) return;
    for (size_t i = 0; i < points; ++i)
      if (values[i]) texts[i] = std::string(values[i], strnlen(values[i], kRadarTextLength));
    // The texts are copied by now. H5Dvlen_reclaim walks the same memory type and extent as the
    // read and frees each allocated text; without it they would leak.
    H5Object space(H5Dget_space(dataset), H5Sclose);
    H5Dvlen_reclaim(memory.get(), space.get(), H5P_DEFAULT, values.data());
    return;
  }
  // One byte more than the kept text, because the last byte of a null-terminated type is its
  // terminator. Longer texts in the file are cut by the library's conversion.
  constexpr size_t kWidth = kRadarTextLength + 1;
  H5Object text(H5Tcopy(H5T_C_S1), H5Tclose);
  H5Tset_size(text.get(), kWidth);
  H5Tset_strpad(text.get(), H5T_STR_NULLTERM);
  H5Object memory(H5Tcreate(H5T_COMPOUND, kWidth), H5Tclose);
  H5Tinsert(memory.get(), name, 0, text.get());
  std::vector<char> values(points * kWidth, '\0');
  if (H5Dread(dataset, memory.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) return;
  for (size_t i = 0; i < points; ++i) texts[i] = std::string(&values[i * kWidth], strnlen(&values[i * kWidth], kRadarTextLength));
}

bool CheckValues() { return RefuseHeaderValues(); }

// The samples of one channel at index 0 of d0 and d1: scans x values
// elements, as 32-bit integers or as (re, im) pairs.
class ChannelSlab {
 public:
  // The dataset and dataspace ids are borrowed, so their holders must outlive the slab. Read also
  // changes the selection in that shared dataspace.
  ChannelSlab(hid_t dataset, hid_t space, H5T_class_t typeClass, const hsize_t dims[5])
      : dataset_(dataset), space_(space), class_(typeClass), scans_(dims[2]), values_(dims[4]) {}
  uint64_t Elements() const { return uint64_t(scans_) * uint64_t(values_); }
  // The block holds 4 bytes for an integer and 8 for a (re, im) pair: 1000 scans of 200 compound
  // values make 200000 elements and 1600000 bytes.
  uint64_t Bytes() const { return Elements() * (class_ == H5T_INTEGER ? 4 : 8); }
  // Every element is read into the block, so it is not cleared first.
  bool Allocate() {
    try {
      if (class_ == H5T_INTEGER)
        integers_ = std::make_unique_for_overwrite<int32_t[]>(size_t(Elements()));
      else
        pairs_ = std::make_unique_for_overwrite<float[]>(size_t(Elements()) * 2);
      // Plain floats arrive one per element and cannot be read straight into the pairs, so they
      // need this buffer in between.
      if (class_ == H5T_FLOAT) reals_.resize(size_t(Elements()));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  bool Read(int32_t channel) {
    // Selects the channel's scans as one block. With dims {1, 1, 500, 8, 256}, channel 3 starts at
    // {0, 0, 0, 3, 0} with count {1, 1, 500, 1, 256}. The memory space has the same shape, so the
    // 128000 elements lie scan after scan.
    const hsize_t start[5] = {0, 0, 0, hsize_t(channel), 0};
    const hsize_t count[5] = {1, 1, scans_, 1, values_};
    if (H5Sselect_hyperslab(space_, H5S_SELECT_SET, start, nullptr, count, nullptr) < 0) return false;
    H5Object memory(H5Screate_simple(5, count, nullptr), H5Sclose);
    if (class_ == H5T_INTEGER)
      return H5Dread(dataset_, H5T_NATIVE_INT32, memory.get(), space_, H5P_DEFAULT, integers_.get()) >= 0;
    if (class_ == H5T_COMPOUND) {
      // The fields are found by the names "r" and "i", so their order and float width in the file
      // may differ. In memory the real part comes first.
      H5Object complexType(H5Tcreate(H5T_COMPOUND, 2 * sizeof(float)), H5Tclose);
      H5Tinsert(complexType.get(), "r", 0, H5T_NATIVE_FLOAT);
      H5Tinsert(complexType.get(), "i", sizeof(float), H5T_NATIVE_FLOAT);
      return H5Dread(dataset_, complexType.get(), memory.get(), space_, H5P_DEFAULT, pairs_.get()) >= 0;
    }
    // Plain floats are the real parts.
    if (H5Dread(dataset_, H5T_NATIVE_FLOAT, memory.get(), space_, H5P_DEFAULT, reals_.data()) < 0) return false;
    for (size_t i = 0; i < reals_.size(); ++i) {
      pairs_[2 * i] = reals_[i];
      pairs_[2 * i + 1] = 0;
    }
    return true;
  }
  // The row of a zero-based scan: with 256 values, scan 2 starts at element 512. In Pairs it
  // starts at float 1024, as each element takes two. Allocate and a successful Read for the
  // matching type class must come first.
  const int32_t* Integers(int32_t scan) const { return integers_.get() + size_t(scan) * size_t(values_); }
  const float* Pairs(int32_t scan) const { return pairs_.get() + 2 * size_t(scan) * size_t(values_); }
  void Release() {
    integers_.reset();
    pairs_.reset();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Pointers from Integers and Pairs are invalid after Release.
    std::vector<float>().swap(reals_);
  }

 private:
  hid_t dataset_, space_;
  H5T_class_t class_;
  hsize_t scans_, values_;
  std::unique_ptr<int32_t[]> integers_;
  std::unique_ptr<float[]> pairs_;
  std::vector<float> reals_;
};

}  // namespace

void ReadRadarEvents(hid_t File, std::vector<TEventMarker>& Events) {
  Events.clear();
  if (H5Lexists(File, "events", H5P_DEFAULT) <= 0) return;
  H5Object table(H5Dopen2(File, "events", H5P_DEFAULT), H5Dclose);
  if (!table.ok()) return;
  size_t points = 0;
  // The columns below are read with points elements, and records never exceeds points, so the loop
  // that joins them stays within each column.
  const size_t records = TableRecords(table.get(), points);
  if (records == 0) return;
  std::vector<int32_t> xIndex, category;
  std::vector<double> x, y, z, xv, yv, zv;
  std::vector<std::string> message;
  ReadNumberField(table.get(), "xIndex", H5T_NATIVE_INT32, points, xIndex);
  ReadNumberField(table.get(), "x", H5T_NATIVE_DOUBLE, points, x);
  ReadNumberField(table.get(), "y", H5T_NATIVE_DOUBLE, points, y);
  ReadNumberField(table.get(), "z", H5T_NATIVE_DOUBLE, points, z);
  ReadNumberField(table.get(), "xVariance", H5T_NATIVE_DOUBLE, points, xv);
  ReadNumberField(table.get(), "yVariance", H5T_NATIVE_DOUBLE, points, yv);
  ReadNumberField(table.get(), "zVariance", H5T_NATIVE_DOUBLE, points, zv);
  ReadNumberField(table.get(), "category", H5T_NATIVE_INT32, points, category);
  ReadTextField(table.get(), "message", points, message);
  Events.resize(records);
  for (size_t i = 0; i < records; ++i)
    Events[i] = {xIndex[i], x[i], y[i], z[i], xv[i], yv[i], zv[i], category[i], message[i]};
}

// Works like ReadRadarEvents: a missing table gives an empty list. A missing description column
// gives empty texts, which later lead to plain marks.
void ReadRadarEventCategories(hid_t Setup, std::vector<TEventCat>& Categories) {
  Categories.clear();
  if (H5Lexists(Setup, "eventCategories", H5P_DEFAULT) <= 0) return;
  H5Object table(H5Dopen2(Setup, "eventCategories", H5P_DEFAULT), H5Dclose);
  if (!table.ok()) return;
  size_t points = 0;
  const size_t records = TableRecords(table.get(), points);
  if (records == 0) return;
  std::vector<int32_t> category;
  std::vector<std::string> description;
  ReadNumberField(table.get(), "category", H5T_NATIVE_INT32, points, category);
  ReadTextField(table.get(), "description", points, description);
  Categories.resize(records);
  for (size_t i = 0; i < records; ++i) Categories[i] = {category[i], description[i]};
}

RadarEventMarkers::RadarEventMarkers(std::vector<TEventMarker> Events, std::vector<TEventCat> Categories)
    : events_(std::move(Events)), categories_(std::move(Categories)) {
  // try_emplace keeps the first entry for a key, so with two events at xIndex 12 the earlier one
  // in the table decides the marker. The maps hold indices into the vectors, which must not be
  // reordered afterwards.
  for (size_t i = 0; i < events_.size(); ++i) firstEvent_.try_emplace(events_[i].xIndex, i);
  for (size_t i = 0; i < categories_.size(); ++i) firstCategory_.try_emplace(categories_[i].category, i);
}

// Marker becomes 0 without an event, 1 for an event without a usable description, and otherwise a
// comment marker starting from 101. The text comes from the event's category, not from its own
// message.
void RadarEventMarkers::EventMarkerForScan(int32_t Scan, int32_t& Marker) const {
  Marker = 0;
  const auto event = firstEvent_.find(Scan);
  if (event == firstEvent_.end()) return;
  Marker = 1;
  const auto category = firstCategory_.find(events_[event->second].category);
  if (category == firstCategory_.end()) return;
  std::string text = categories_[category->second].textDescription;
  if (text.empty() || text == "None") return;
  Marker = 101;
  AppendCommentMarkers(text, Marker, "");
}

void Import3DRadarHdf5(bool& Failed) {
  Failed = false;
  // The file list counts from 1, and its first entry is the one imported.
  if (Import.FileNameListCount < 1 || Import.FileNameList[1].empty()) {
    Failed = true;
    return;
  }
  // Declared ahead of the HDF5 holders, so it is destroyed after them and closing them stays quiet
  // too.
  QuietHdf5Errors quiet;
  Import.ImportInputFileName = Dirs.ImportDirectory + "/" + Import.FileNameList[1];
  const std::string path = ResolveCaseInsensitive(FromStoredName(Import.ImportInputFileName)).string();
  H5Object file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
  if (!file.ok()) {
    ShowErrorAbort("error during opening inputdatafile " + Import.ImportInputFileName);
    Failed = true;
    return;
  }
  // A file without the samples' dataset is not a recording of this format.
  H5Object dataset(H5Lexists(file.get(), "radarData", H5P_DEFAULT) > 0 &&
                           H5Lexists(file.get(), "/radarData/data", H5P_DEFAULT) > 0
                       ? H5Dopen2(file.get(), "/radarData/data", H5P_DEFAULT)
                       : -1,
                   H5Dclose);
  // Covers both a missing link and a failed open. The group is tested before the full path because
  // H5Lexists needs the links leading to the last one to exist.
  if (!dataset.ok()) {
    RefuseHeaderValues();
    Failed = true;
    return;
  }
  const std::string domain = ReadDomain(dataset.get());
  const bool timeDomain = domain == "Time";
  std::vector<TEventMarker> events;
  std::vector<TEventCat> categories;
  ReadRadarEvents(file.get(), events);
  {
    H5Object setup(H5Lexists(file.get(), "setup", H5P_DEFAULT) > 0 ? H5Gopen2(file.get(), "/setup", H5P_DEFAULT) : -1,
                   H5Gclose);
    if (setup.ok()) {
      ReadRadarEventCategories(setup.get(), categories);
      double spacing = 0, interval = 0;
      ReadDoubleAttribute(setup.get(), "antennaElementSpacing", spacing);
      ReadDoubleAttribute(setup.get(), "samplingInterval", interval);
      // Spacings that are taken must be numbers.
      if (Import.ReadTraceInc && !AllFinite({float(spacing), float(interval)})) {
        RefuseHeaderValues();
        Failed = true;
        return;
      }
      // A missing or zero spacing leaves the present line distance alone.
      if (spacing != 0 && Import.ReadTraceInc) Import.LineDistance = float(spacing);
      Profile.TraceIncrement = Import.ImportLineTraceIncrement > 0 ? Import.ImportLineTraceIncrement : 1.0f;
      // The file's interval wins over the fallback chosen above and is also kept in the import
      // settings. With a setting of 0 and no interval the increment is 1; with ReadTraceInc on and
      // an interval of 0.05 both become 0.05.
      if (interval != 0 && Import.ReadTraceInc) Profile.TraceIncrement = Import.ImportLineTraceIncrement = float(interval);
    } else {
      Profile.TraceIncrement = Import.ImportLineTraceIncrement > 0 ? Import.ImportLineTraceIncrement : 1.0f;
    }
  }
  const RadarEventMarkers markers(std::move(events), std::move(categories));

  double minTime = 0, deltaTime = 0, maxTime = 0, samplingInterval = 0;
  double minFrequency = 0, maxFrequency = 0, frequencyStep = 0;
  int32_t firstBin = 0;
  if (timeDomain) {
    ReadDoubleAttribute(dataset.get(), "maxTime", maxTime);
    ReadDoubleAttribute(dataset.get(), "minTime", minTime);
    ReadDoubleAttribute(dataset.get(), "deltaTime", deltaTime);
    ReadDoubleAttribute(dataset.get(), "samplingInterval", samplingInterval);
  } else {
    ReadDoubleAttribute(dataset.get(), "minFrequency", minFrequency);
    // Has to precede the bin calculation below, which divides this frequency by the step.
    if (minFrequency == 0) minFrequency = kDefaultMinFrequency;
    ReadDoubleAttribute(dataset.get(), "maxFrequency", maxFrequency);
    ReadDoubleAttribute(dataset.get(), "frequencyStep", frequencyStep);
    // Far outside the half spectrum a bin number only says that no bin is placed.
    const double bin = std::trunc(minFrequency / frequencyStep);
    // A zero step makes the quotient non-finite and leaves firstBin at 0; such a step is refused
    // further down. The clamp keeps the cast within int32_t. For example, 50 MHz with a 5 MHz step
    // gives bin 10.
    if (frequencyStep != 0 && std::isfinite(bin)) firstBin = int32_t(std::clamp(bin, -1e9, 1e9));
  }

  H5Object type(H5Dget_type(dataset.get()), H5Tclose);
  const H5T_class_t typeClass = type.ok() ? H5Tget_class(type.get()) : H5T_NO_CLASS;
  if (typeClass != H5T_INTEGER && typeClass != H5T_FLOAT && typeClass != H5T_COMPOUND) {
    RefuseHeaderValues();
    Failed = true;
    return;
  }
  H5Object space(H5Dget_space(dataset.get()), H5Sclose);
  if (!space.ok() || H5Sget_simple_extent_ndims(space.get()) != kDataRank) {
    ShowErrorAbort("Not five dimensions in dataset error!");
    Failed = true;
    return;
  }
  // The rank test above matters here, because the library writes one extent per dimension into
  // this array of five.
  hsize_t dims[kDataRank] = {};
  H5Sget_simple_extent_dims(space.get(), dims, nullptr);
  // Integer samples are copied as they are whatever the domain says, floats and compounds just in
  // the time domain. Otherwise the values are spectrum bins and need the transform.
  const bool direct = typeClass == H5T_INTEGER || timeDomain;
  // Only index 0 of the two leading dimensions is imported; samples placed
  // as they are must fit a trace.
  if (dims[0] < 1 || dims[1] < 1 || dims[2] < 1 || dims[3] < 1 || dims[4] < 1 || dims[2] > uint64_t(INT32_MAX) ||
      dims[3] > uint64_t(INT32_MAX) || (direct && dims[4] > uint64_t(kMaxSamples)) || dims[4] > uint64_t(INT32_MAX)) {
    CheckValues();
    Failed = true;
    return;
  }
  const int32_t scans = int32_t(dims[2]), channels = int32_t(dims[3]), values = int32_t(dims[4]);

  // The sampling must be numbers, and the time step positive, or the profile
  // would take what is none as its times.
  const bool timesUsable = timeDomain ? AllFinite({minTime * 1e9, float(deltaTime * 1e9),
                                                   float(deltaTime * 1e9) * float(values)}) &&
                                            float(deltaTime * 1e9) > 0
                                      : AllFinite({minFrequency, frequencyStep});
  // A missing deltaTime stays 0 and is refused here. In the frequency domain this tests for finite
  // numbers alone; a step of zero or less gets its own message below.
  if (!timesUsable) {
    RefuseHeaderValues();
    Failed = true;
    return;
  }

  // From here on a failing exit must end the long operation, directly or, once the output is open,
  // through EndRadarImport.
  BeginLongOperation();
  ProfileState& p = Profile;
  p.DataFormatCode = 3;
  if (timeDomain) {
    p.StartTime = minTime * 1e9;
    p.TimeIncrement = float(deltaTime * 1e9);
    p.NumberOfSamples = uint16_t(values);
  } else {
    p.TimeRange = 50;
    std::string answer = FormatFixed(50, 0, 0);
    double typed = 0;
    if (InputQueryText("max. time", "enter the max.time", answer) && !answer.empty() && TryParseReal(answer, typed))
      p.TimeRange = float(RoundHalfEven(typed));
    const double step = frequencyStep * 1e-9;  // GHz
    if (!(step > 0)) {
      ShowErrorAbort("frequency step <= 0 - error!");
      Failed = true;
      EndLongOperation();
      return;
    }
    p.StartTime = 0;
    // The reciprocal of GHz is nanoseconds. A 5 MHz step is 0.005 GHz, so the full transform spans
    // 200 ns and the increment is 200 / kRadarFftLength.
    p.TimeIncrement = float(1.0 / (double(kRadarFftLength) * step));
    // A step too fine for the time increment to be a number.
    if (!AllFinite({p.TimeIncrement})) {
      RefuseHeaderValues();
      Failed = true;
      EndLongOperation();
      return;
    }
    const double samples = RoundHalfEven(double(p.TimeRange) / double(p.TimeIncrement));
    // The transform yields no more than kRadarFftLength samples, and a typed time of 0 still
    // leaves one. With the 5 MHz step, the default 50 ns keeps a quarter of the transform length.
    p.NumberOfSamples = uint16_t(std::clamp(samples, 1.0, double(kRadarFftLength)));
  }
  // Recomputed from the whole number of samples, so range, increment and sample count agree after
  // rounding and clamping.
  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;

  // One channel at a time of index 0 of d0 and d1, so a trace is read from
  // contiguous memory and the memory need is that of one channel.
  const bool complex = typeClass != H5T_INTEGER;
  StartStatusReport();
  AddStatusLine(complex ? " read in frequency-domain data" : " read in timedomain data");
  AddStatusLine("please wait");
  ProcessProgressEvents();
  ChannelSlab slab(dataset.get(), space.get(), typeClass, dims);
  if (!ConfirmMemoryNeed(slab.Bytes())) {
    Failed = true;
    EndLongOperation();
    return;
  }
  if (!slab.Allocate()) {
    ShowErrorAbort("not enough memory");
    Failed = true;
    EndLongOperation();
    return;
  }
  const std::string readError = "error during reading inputdatafile " + Import.ImportInputFileName;
  // Channel 0 is read before any output is opened, so an unreadable dataset fails early. The
  // channel loop therefore skips the read for l = 0.
  if (!slab.Read(0)) {
    ShowErrorAbort(readError);
    Failed = true;
    EndLongOperation();
    return;
  }

  // The line number and start time are saved across PrepareRadarImport. The start time goes back
  // right after it, the line number once all traces are written.
  const int32_t lineNumber = p.LineNumber;
  const double startTime = p.StartTime;
  if (!PrepareRadarImport()) {
    Failed = true;
    EndLongOperation();
    return;
  }
  p.StartTime = startTime;
  RadarProfileOutput output;
  if (!output.Open()) {
    Failed = true;
    EndLongOperation();
    return;
  }
  const double hannStep = 2 * std::numbers::pi / double(values);
  const float scaling = p.InputValueScaling;
  std::vector<float> taper(static_cast<size_t>(values));
  for (int32_t m = 1; m <= values; ++m) {
    // Mirrors the index so the Hann taper is symmetric and 0 at both ends. For 8 values a runs 0,
    // 1, 2, 3, 3, 2, 1, 0 and the weights 0, 0.15, 0.5, 0.85 and back.
    const int32_t a = m <= values / 2 ? m - 1 : values - m;
    taper[size_t(m - 1)] = float(0.5 - 0.5 * std::cos(double(a) * hannStep));
  }
  // Bins placedFrom .. placedTo - 1 receive values, the rest stay 0.
  const int64_t placedFrom = std::clamp<int64_t>(firstBin, 0, kHalfSpectrumBins);
  // placedTo is clamped from placedFrom upwards, so the range may be empty but never reversed.
  // With firstBin = -3 and 10 values, bins 0 to 6 are filled; a firstBin beyond the half spectrum
  // fills none.
  const int64_t placedTo = std::clamp<int64_t>(int64_t(firstBin) + values, placedFrom, kHalfSpectrumBins);
  // With parallel lines each channel is opened and finished separately. Otherwise the channels'
  // traces follow one another in a single output, told apart by EnsembleNumber.
  const bool parallel = RadarParallelLines();
  for (int32_t l = 0; l < channels && !Failed; ++l) {
    if (l > 0 && !slab.Read(l)) {
      ShowErrorAbort(readError);
      Failed = true;
      break;
    }
    if (parallel && l > 0 && !output.NextChannel(l)) {
      Failed = true;
      break;
    }
    for (int32_t c = 0; c < scans; ++c) {
      if (typeClass == H5T_INTEGER) {
        const int32_t* e = slab.Integers(c);
        // TraceData counts samples from 1, hence the shift by one.
        for (int32_t v = 0; v < values; ++v) TraceData[size_t(v) + 1] = float(e[v]);
      } else if (timeDomain) {
        const float* e = slab.Pairs(c);
        for (int32_t v = 0; v < values; ++v) TraceData[size_t(v) + 1] = e[2 * v];
      } else {
        // Only the bins no value is placed in need clearing.
        std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + 2 * placedFrom, 0.0f);
        // The previous trace's transform ran in place and left time samples here, which would
        // otherwise enter this spectrum. With bins 10 to 109 placed, elements 1 to 20 and those
        // from 221 up are cleared.
        std::fill(TraceData.begin() + 1 + 2 * placedTo, TraceData.begin() + 1 + kRadarFftLength, 0.0f);
        // Bin k at 2k+1 (the imaginary part) and 2k+2 (the real part);
        // bins outside the half spectrum are dropped.
        const float* e = slab.Pairs(c);
        for (int32_t v = 0; v < values; ++v) {
          const int64_t k = int64_t(firstBin) + v;
          if (k < 0 || k >= kHalfSpectrumBins) continue;
          const float w = taper[size_t(v)];
          TraceData[size_t(2 * k + 1)] = e[2 * v + 1] * w;
          TraceData[size_t(2 * k + 2)] = e[2 * v] * w;
        }
      }
      CurrentTraceHeader.EnsembleNumber = l + 1;
      if (!direct) {
        // Bin 0 is dropped even when a value was placed in it, so this must stand between placing
        // and transforming.
        TraceData[1] = TraceData[2] = 0;
        RealFft(std::span<float>(TraceData), kRadarFftLength, -1);
        const float factor = scaling / 64.0f;
        for (int32_t i = 1; i <= kRadarFftLength; ++i) TraceData[size_t(i)] *= factor;
      } else {
        for (int32_t i = 1; i <= p.NumberOfSamples; ++i) TraceData[size_t(i)] *= scaling;
      }
      int32_t marker = 0;
      // Events count scans from 1. They are looked up by scan alone, so a marked scan is marked in
      // each channel.
      markers.EventMarkerForScan(c + 1, marker);
      CurrentTraceHeader.Marker = int16_t(marker);
      if (!output.Write()) {
        Failed = true;
        break;
      }
    }
    if (!Failed && parallel && !output.FinishChannel(l, false)) Failed = true;
  }
  slab.Release();
  // Finish is skipped after a failure, while EndRadarImport runs either way and is told the
  // outcome.
  if (!Failed && !output.Finish(false)) Failed = true;
  p.LineNumber = lineNumber;
  EndRadarImport(Failed);
}
