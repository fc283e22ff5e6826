/*
 * Keeps the one-based object list in the shared Adaptation state and moves it between memory, a
 * fixed-size binary file and text lines. Both readers decode into a temporary vector whose element
 * 0 is unused, then hand it to AppendValidObjects, which also sets the count. Editing picks its
 * target with FindNearestAdaptationObject and changes the list in place. ComputeInterceptDepths
 * runs over the same list in index order, because each object builds on the ones before it.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/AdaptationFiles.h"
#include "core/FileNameRoutines.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

namespace {

// Bytes 12 to 27 of the 56-byte record are not taken over. PackAdaptationObject must use the same
// offsets, and it leaves those bytes as the caller set them.
void UnpackAdaptationObject(const uint8_t* b, TAdaptationObject& o) {
  o.Kind = le::getI32(b, 0);
  o.Slot = le::getI32(b, 4);
  o.Width = le::getI32(b, 8);
  o.Velocity = le::getF32(b, 28);
  o.Distance = le::getF32(b, 32);
  o.Time = le::getF32(b, 36);
  o.Intercept = le::getF32(b, 40);
  o.Depth = le::getF32(b, 44);
  o.Radius = le::getF32(b, 48);
  o.Angle = le::getF32(b, 52);
}

void PackAdaptationObject(const TAdaptationObject& o, uint8_t* b) {
  le::putI32(b, 0, o.Kind);
  le::putI32(b, 4, o.Slot);
  le::putI32(b, 8, o.Width);
  le::putF32(b, 28, o.Velocity);
  le::putF32(b, 32, o.Distance);
  le::putF32(b, 36, o.Time);
  le::putF32(b, 40, o.Intercept);
  le::putF32(b, 44, o.Depth);
  le::putF32(b, 48, o.Radius);
  le::putF32(b, 52, o.Angle);
}

// Appends valid objects from `source` behind the list and stops at the first
// invalid one, then counts the leading valid objects again.
void AppendValidObjects(const std::vector<TAdaptationObject>& source) {
  TAdaptationFile& list = Adaptation.AdaptationObjects;
  const int32_t before = Adaptation.AdaptationObjectCount;
  for (int32_t q = before + 1; q <= kMaxAdaptationObjects; ++q) {
    // Element 0 of the source is a placeholder: with 3 objects already in the list, source[1] goes
    // to index 4.
    const size_t k = size_t(q - before);
    if (k >= source.size() || !AdaptationObjectIsValid(source[k])) break;
    list.Objects[size_t(q)] = source[k];
  }
  int32_t count = 0;
  while (count < kMaxAdaptationObjects && AdaptationObjectIsValid(list.Objects[size_t(count + 1)])) ++count;
  Adaptation.AdaptationObjectCount = count;
}

bool ReadWholeAdaptationFile(const std::string& name, std::string& bytes) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return true;
}

}  // namespace

void InitAdaptationObject(TAdaptationObject& Object) { Object = TAdaptationObject{}; }

void ResetAdaptationObjects() {
  Adaptation.AdaptationObjectCount = 0;
  Adaptation.AdaptationObjects.XWeight = 1.0f;
  Adaptation.AdaptationObjects.ResetMark = 1.0f;
  for (auto& o : Adaptation.AdaptationObjects.Objects) InitAdaptationObject(o);
}

// Kinds 0 and 1 need a positive velocity, while kinds from 2 up count even with velocity 0. This
// test also marks the end of the list in a file, which stores no object count.
bool AdaptationObjectIsValid(const TAdaptationObject& Object) { return Object.Velocity > 0 || Object.Kind >= 2; }

// The exact byte count tells the short layout (100 objects, 5,640 bytes) from the full one (500
// objects, 28,040 bytes). Without Reset the file's objects go behind the present ones, its own
// weight is ignored, and XWeight returns the weight of the list.
void LoadAdaptationFile(const std::string& FileName, bool& Error, float& XWeight, bool Reset) {
  Error = false;
  std::string bytes;
  if (!ReadWholeAdaptationFile(FileName, bytes)) {
    ShowErrorAbort("error during assignment of file " + FileName);
    Error = true;
    return;
  }
  int32_t objects = 0;
  if (bytes.size() == size_t(kShortAdaptationFileBytes)) objects = kShortAdaptationObjects;
  else if (bytes.size() == size_t(kAdaptationFileBytes)) objects = kMaxAdaptationObjects;
  else {
    ShowErrorAbort("filesize not correct of file " + FileName);
    Error = true;
    return;
  }
  // The list is emptied only for a file that can replace it.
  if (Reset) ResetAdaptationObjects();
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (Reset) Adaptation.AdaptationObjects.XWeight = le::getF32(b, 0);
  std::vector<TAdaptationObject> file(size_t(objects) + 1);
  // Object i starts at 40 + (i - 1) * 56, so object 2 is at byte 96.
  for (int32_t i = 1; i <= objects; ++i)
    UnpackAdaptationObject(b + kAdaptationHeadBytes + size_t(i - 1) * kAdaptationObjectBytes, file[size_t(i)]);
  AppendValidObjects(file);
  XWeight = Adaptation.AdaptationObjects.XWeight;
}

// Error is only ever raised here, not cleared, so the caller has to set it to false first. The
// text export writes the counted objects; the binary file holds every slot and thus has one fixed
// size, which LoadAdaptationFile relies on.
void SaveAdaptationObjects(bool& Error, const std::string& FileName, int32_t Mode, TAdaptationTextMode TextMode) {
  const TAdaptationFile& list = Adaptation.AdaptationObjects;
  if (Mode == 2) {
    std::string text;
    for (int32_t i = 1; i <= Adaptation.AdaptationObjectCount; ++i) {
      const TAdaptationObject& o = list.Objects[size_t(i)];
      std::vector<float> cols;
      if (TextMode == TAdaptationTextMode::Intercept) cols = {o.Depth, o.Velocity, o.Intercept, o.Radius, o.Angle};
      else if (TextMode == TAdaptationTextMode::VSP) cols = {o.Depth, o.Velocity, o.Intercept, o.Angle};
      else cols = {o.Distance, o.Velocity, o.Time};
      for (float v : cols) AppendScientificText(text, v, 15, 4);
      text += "\r\n";
    }
    // The export reports what it could not write, so a failed save is not taken for a done one.
    if (!ReplaceFileWith(FileName, text, "error during assignment of file ")) Error = true;
    return;
  }
  // The free space is asked of the target's own file system; a refusal is reported.
  if (!EnoughDiskSpace(FileName, int64_t(kAdaptationFileBytes) + 1, CheckDiskSpaceOn())) {
    Error = true;
    return;
  }
  // Starting from zeros gives the head and record bytes that are not filled below a defined value.
  std::vector<uint8_t> bytes(size_t(kAdaptationFileBytes), 0);
  le::putF32(bytes.data(), 0, Adaptation.AdaptationXWeight);
  le::putF32(bytes.data(), 4, list.ResetMark);
  for (int32_t i = 1; i <= kMaxAdaptationObjects; ++i)
    PackAdaptationObject(list.Objects[size_t(i)], bytes.data() + kAdaptationHeadBytes + size_t(i - 1) * kAdaptationObjectBytes);
  // The list takes over the separately held weight, so that it agrees with the weight just put
  // into the file image. This happens before the write and stays even if the write fails.
  Adaptation.AdaptationObjects.XWeight = Adaptation.AdaptationXWeight;
  if (!ReplaceFileWith(FileName, bytes.data(), bytes.size(), "error during assignment of file ")) Error = true;
}

// Takes the second, third and fourth item of each line as trace number, time and velocity; the
// first item is ignored. Error is set on failure but not cleared on success. With Reset, XWeight
// is an input that becomes the list's weight; otherwise it only returns the present one.
void ImportAdaptationText(const std::string& FileName, bool& Error, float& XWeight, bool Reset, int32_t Width) {
  std::string bytes;
  if (!ReadWholeAdaptationFile(FileName, bytes)) {
    ShowErrorAbort("error during assignment of file " + FileName);
    Error = true;
    return;
  }
  std::vector<TAdaptationObject> read(1);
  size_t start = 0;
  // The vector already holds its placeholder, so a size of 501 means 500 objects have been read.
  while (start < bytes.size() && int32_t(read.size()) <= kMaxAdaptationObjects) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> items;
    int32_t pos = 1;
    for (int k = 0; k < 4; ++k) {
      std::string item;
      GetNextTextItem(line, pos, item);
      items.push_back(item);
    }
    double n = 0, t = 0, v = 0;
    // Captions and blank lines fail the conversion and are passed over without ending the import.
    if (!ParseFileNumber(items[1], n) || !ParseFileNumber(items[2], t) || !ParseFileNumber(items[3], v)) continue;
    TAdaptationObject o;
    // Trace 1 lies at distance 0: number 5 with a trace increment of 0.5 gives 2.0.
    o.Distance = float((RoundHalfEven(n) - 1) * Profile.TraceIncrement);
    o.Time = float(t);
    o.Velocity = float(v);
    o.Width = Width;
    read.push_back(o);
  }
  // The reset waits until the file has been read, so a file that does not open leaves the list as
  // it was. It also sets the weight to 1, so the caller's weight has to be stored after it.
  if (Reset) {
    ResetAdaptationObjects();
    Adaptation.AdaptationObjects.XWeight = XWeight;
  }
  AppendValidObjects(read);
  XWeight = Adaptation.AdaptationObjects.XWeight;
}

// The first flag set in this order decides when several are set; Diffraction is not tested, since
// 0 is the result left over.
int32_t AdaptationKindOf(const TAdaptationRequest& r) {
  if (r.Reflection) return 1;
  if (r.Line) return 2;
  if (r.TwoPointLine) return 3;
  if (r.Core) return 4;
  if (r.InterceptOrVSP) return 5;
  return 0;
}

// Distances are measured in pixels, because distance and time have different units. With 0.1 and
// 0.5 units per pixel, an object 1 away in distance and 2 in time is 10 and 4 pixels off, about
// 10.8 in all. A slot with a zero scale gives Index 0; X and T are only read.
void FindNearestAdaptationObject(int32_t& Index, int32_t Slot, float& X, float& T) {
  Index = 0;
  const PlotSlotView& v = Slots.View[size_t(std::clamp(Slot, 1, kLineSlots))];
  if (v.XUnitsPerPixel == 0 || v.YUnitsPerPixel == 0) return;
  double best = 1e20;
  for (int32_t i = 1; i <= Adaptation.AdaptationObjectCount; ++i) {
    const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[size_t(i)];
    const double du = (o.Distance - v.PlotOriginX) / v.XUnitsPerPixel - (X - v.PlotOriginX) / v.XUnitsPerPixel;
    const double dv = (o.Time - v.PlotOriginY) / v.YUnitsPerPixel - (T - v.PlotOriginY) / v.YUnitsPerPixel;
    const double d = std::sqrt(du * du + dv * dv);
    if (d < best) {
      best = d;
      Index = i;
    }
  }
}

namespace {
// Replace keeps Intercept and Depth, so only these fields are set.
void FillAdaptationObject(TAdaptationObject& o, const TAdaptationRequest& r) {
  o.Kind = AdaptationKindOf(r);
  o.Slot = r.Slot;
  o.Width = r.Width;
  o.Velocity = r.Velocity;
  o.Distance = r.X;
  o.Time = r.T;
  // Kinds 3 and 5 have a second point, whose position is stored in Radius and Angle in place of
  // their usual values.
  const bool segment = o.Kind == 3 || o.Kind == 5;
  o.Radius = segment ? r.StartX : r.Radius;
  o.Angle = segment ? r.StartT : r.Angle;
}
}  // namespace

TAdaptationObject AdaptationObjectOfRequest(const TAdaptationRequest& Request) {
  TAdaptationObject o;
  FillAdaptationObject(o, Request);
  return o;
}

// Add takes precedence over Delete, and Delete over Replace. A full list ignores an Add, and
// Delete or Replace does nothing when no nearest object is found.
void AddAdaptationObject(const TAdaptationRequest& r) {
  auto& objects = Adaptation.AdaptationObjects.Objects;
  int32_t& count = Adaptation.AdaptationObjectCount;
  if (r.Add) {
    if (count >= kMaxAdaptationObjects) return;
    ++count;
    objects[size_t(count)] = AdaptationObjectOfRequest(r);
    return;
  }
  if (!r.Delete && !r.Replace) return;
  float x = r.X, t = r.T;
  int32_t index = 0;
  FindNearestAdaptationObject(index, r.Slot, x, t);
  if (index == 0) return;
  if (r.Delete) {
    for (int32_t k = index; k < count; ++k) objects[size_t(k)] = objects[size_t(k + 1)];
    // After the shift the last slot still holds a copy of its neighbour. Left there, it would go
    // into the binary file and be counted again on loading.
    InitAdaptationObject(objects[size_t(count)]);
    --count;
  } else {
    FillAdaptationObject(objects[size_t(index)], r);
  }
}

// Makes the stored velocities positive first. In the VSP case each interval is its time difference
// times the velocity, added to the depth before: with f = 1 and offset 2, time 20 at 0.1 gives
// depth 4, then time 50 at 0.2 adds 6 and gives 10. Otherwise pass i finds the depth belonging to
// object i - 1, so the last object keeps depth 0.
void ComputeInterceptDepths(bool VSP, float f, float ShotPosition, float ShotOffset) {
  auto& obj = Adaptation.AdaptationObjects.Objects;
  const int32_t n = Adaptation.AdaptationObjectCount;
  for (int32_t i = 1; i <= n; ++i) obj[size_t(i)].Velocity = std::fabs(obj[size_t(i)].Velocity);
  auto v = [&](int32_t i) { return double(obj[size_t(i)].Velocity); };
  for (int32_t i = 1; i <= n; ++i) {
    TAdaptationObject& o = obj[size_t(i)];
    const double vp = v(i) * f;
    if (VSP) {
      if (i == 1) {
        o.Intercept = float(o.Time * vp);
        o.Depth = float(double(o.Intercept) + ShotOffset);
      } else {
        o.Intercept = float((double(o.Time) - obj[size_t(i - 1)].Time) * vp);
        o.Depth = float(double(obj[size_t(i - 1)].Depth) + o.Intercept);
      }
      continue;
    }
    // Intercept time, the time left after removing the travel along the offset: time 50 at 10 from
    // the shot with vp 0.5 gives 50 - 20 = 30.
    const double tau = vp > 0 ? std::fabs(o.Time) - std::fabs(o.Distance - ShotPosition) / vp : 0.0;
    if (i == 1) {
      o.Depth = 0;
      o.Intercept = 0;
      continue;
    }
    o.Intercept = float(tau);
    double s = 0;
    // Sums the delay of the layers above. Object i - 1 still has depth 0 here, so its term enters
    // with minus the depth of object i - 2; this makes the result below a total depth and not a
    // layer thickness.
    for (int32_t k = 1; k <= i - 1; ++k) {
      const double d = k == 1 ? obj[1].Depth : double(obj[size_t(k)].Depth) - obj[size_t(k - 1)].Depth;
      const double w = v(i) * v(i) - v(k) * v(k);
      // A layer that is not slower than object i has no real critical angle and adds no delay.
      if (w <= 0) continue;
      const double q = v(i) * v(k) / std::sqrt(w);
      if (q <= 0) continue;
      s += 2 * d / (q * f);
    }
    // A layer that is not slower than the one below it refracts nothing back:
    // its depth is 0. Decided on the velocity ratio itself, since the cosine
    // of asin(1) is not exactly 0.
    const double ratio = v(i) != 0 ? v(i - 1) / v(i) : 0.0;
    // With velocities 0.3 over 0.5, f = 1, tau = 16 and s = 0, the ratio is 0.6, the root 0.8 and
    // the depth 16 * 0.5 * 0.3 / 0.8 = 3.
    const double depth = ratio < 1 ? (tau - s) * 0.5 * v(i - 1) * f / std::sqrt(1 - ratio * ratio) : 0.0;
    obj[size_t(i - 1)].Depth = float(depth);
    // The next pass needs this 0 in its sum and then replaces it with the real depth.
    o.Depth = 0;
  }
}
