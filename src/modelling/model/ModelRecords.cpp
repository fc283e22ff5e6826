/*
 * Translates layer models, run parameters and tomography parameters between their in-memory
 * structs and fixed-size byte records. Packing and unpacking come in pairs that must use the same
 * offsets, so a change on one side needs the same change on the other. The layer model has two
 * layouts with the same head, most layer head fields and the first nine point values in common;
 * the helpers handle these shared parts, and the public functions add the slot and point strides
 * and the fields that only the current layout keeps. No buffer length is passed in, so the caller
 * must supply a whole record.
 */
#include <algorithm>
#include <cstring>

#include "modelling/model/ModelRecords.h"
#include "platform/BinaryIO.h"
#include "platform/Text1252.h"

namespace {

// Works in int so that the limit needs no narrowing first; the result lies in 0..limit and fits 16
// bits. With limit 250, a stored 300 becomes 250 and -5 becomes 0.
int16_t CountWithin(int16_t count, int limit) { return int16_t(std::clamp<int>(count, 0, limit)); }

// Head fields every layout shares (offsets 0 to 44); bytes 30..32 and 45..116
// are never read and are written as zero.
void PackHead(const TLayerModel& m, uint8_t* b) {
  le::putF32(b, 0, m.XMin);
  le::putF32(b, 4, m.XMax);
  // The reserved bytes are carried through unchanged, so reading and saving a model keeps whatever
  // they held.
  std::memcpy(b + 8, m.Reserved8.data(), 8);
  le::putF32(b, 16, m.ZMin);
  le::putF32(b, 20, m.ZMax);
  le::putI32(b, 24, m.WaveType);
  le::putU8(b, 28, m.Topography);
  le::putU8(b, 29, m.AltitudeAxis);
  std::memset(b + 30, 0, 3);
  std::memcpy(b + 33, m.Reserved33.data(), 4);
  le::putF32(b, 37, m.YCoord);
  le::putF32(b, 41, m.AltitudeReference);
  // Clears the remaining 72 bytes up to the first layer slot at 117. With this every byte of the
  // head is written, so a buffer with old contents cannot leak into the record.
  std::memset(b + 45, 0, size_t(kModelHeadBytes - 45));
}

// Exact inverse of PackHead for the stored fields; the zeroed gaps are skipped. Several offsets,
// such as 33, 37 and 41, are not multiples of four, which is why each value is fetched by byte
// offset and no struct is laid over the buffer.
void UnpackHead(const uint8_t* b, TLayerModel& m) {
  m.XMin = le::getF32(b, 0);
  m.XMax = le::getF32(b, 4);
  std::memcpy(m.Reserved8.data(), b + 8, 8);
  m.ZMin = le::getF32(b, 16);
  m.ZMax = le::getF32(b, 20);
  m.WaveType = le::getI32(b, 24);
  m.Topography = le::getU8(b, 28);
  m.AltitudeAxis = le::getU8(b, 29);
  std::memcpy(m.Reserved33.data(), b + 33, 4);
  m.YCoord = le::getF32(b, 37);
  m.AltitudeReference = le::getF32(b, 41);
}

// Layer head fields the legacy layout shares with the current one.
void PackSharedSlotHead(const TLayerSlot& s, uint8_t* b) {
  // Bytes 0..1, 14..19, 60..95 and 100..101 are left alone here. The current layout fills them in
  // PackLayerModel; the legacy writer sets only the point count at 100 and relies on its zeroed
  // buffer for the others.
  le::putI16(b, 2, s.BoundaryOption);
  le::putI16(b, 4, s.RandomLayer);
  le::putI16(b, 6, s.RandomType);
  le::putI16(b, 8, s.RandomSpatial);
  le::putI16(b, 10, s.RandomParameterType);
  le::putI16(b, 12, s.TransitionZone);
  le::putF32(b, 20, s.BoundaryLowerLimit);
  le::putF32(b, 24, s.BoundaryUpperLimit);
  le::putF32(b, 28, s.RandomCorrelationX);
  le::putF32(b, 32, s.RandomCorrelationZ);
  le::putF32(b, 36, s.RandomMean);
  le::putF32(b, 40, s.RandomVariance);
  le::putF32(b, 44, s.RandomVariance2);
  le::putF32(b, 48, s.RandomVariance3);
  le::putF32(b, 52, s.RandomDensity);
  le::putF32(b, 56, s.RandomCorrelationY);
  le::putU8(b, 96, s.RandomStart);
  std::memcpy(b + 97, s.Reserved97.data(), 3);
}

// Fields without a shared offset keep the value they had in the slot, which is why a legacy
// conversion has to start from an emptied model.
void UnpackSharedSlotHead(const uint8_t* b, TLayerSlot& s) {
  s.BoundaryOption = le::getI16(b, 2);
  s.RandomLayer = le::getI16(b, 4);
  s.RandomType = le::getI16(b, 6);
  s.RandomSpatial = le::getI16(b, 8);
  s.RandomParameterType = le::getI16(b, 10);
  s.TransitionZone = le::getI16(b, 12);
  s.BoundaryLowerLimit = le::getF32(b, 20);
  s.BoundaryUpperLimit = le::getF32(b, 24);
  s.RandomCorrelationX = le::getF32(b, 28);
  s.RandomCorrelationZ = le::getF32(b, 32);
  s.RandomMean = le::getF32(b, 36);
  s.RandomVariance = le::getF32(b, 40);
  s.RandomVariance2 = le::getF32(b, 44);
  s.RandomVariance3 = le::getF32(b, 48);
  s.RandomDensity = le::getF32(b, 52);
  s.RandomCorrelationY = le::getF32(b, 56);
  s.RandomStart = le::getU8(b, 96);
  std::memcpy(s.Reserved97.data(), b + 97, 3);
}

// X, Y, Z, parameters and gradients: the first nine values of both layouts.
void PackPointValues(const TLayerPoint& p, uint8_t* b) {
  le::putF32(b, 0, p.X);
  le::putF32(b, 4, p.Y);
  le::putF32(b, 8, p.Z);
  // Parameter and Gradient are used from index 1. Parameters land at 12, 16 and 20 and gradients
  // at 24, 28 and 32, so the nine values end at byte 35 and the current layout's Extra follows at
  // 36.
  for (int k = 1; k <= 3; ++k) {
    le::putF32(b, size_t(8 + 4 * k), p.Parameter[k]);
    le::putF32(b, size_t(20 + 4 * k), p.Gradient[k]);
  }
}

void UnpackPointValues(const uint8_t* b, TLayerPoint& p) {
  p.X = le::getF32(b, 0);
  p.Y = le::getF32(b, 4);
  p.Z = le::getF32(b, 8);
  for (int k = 1; k <= 3; ++k) {
    p.Parameter[k] = le::getF32(b, size_t(8 + 4 * k));
    p.Gradient[k] = le::getF32(b, size_t(20 + 4 * k));
  }
}

// The text is converted to code page 1252 before it is stored, so the capacity counts one byte per
// character; "ü" takes two bytes in UTF-8 but one here.
void PutName(uint8_t* b, size_t off, const std::string& utf8, size_t capacity) {
  le::putShortString(b, off, Utf8ToCp1252(utf8), capacity);
}

std::string GetName(const uint8_t* b, size_t off, size_t capacity) {
  return Cp1252ToUtf8(le::getShortString(b, off, capacity));
}

}  // namespace

// All slots and all points are written, including those beyond PointCount. Together with the
// helpers this covers every byte of the record, so the buffer needs no clearing beforehand.
void PackLayerModel(const TLayerModel& model, uint8_t* out) {
  PackHead(model, out);
  for (int k = 0; k <= kMaxModelLayers; ++k) {
    const TLayerSlot& s = model.Layers[k];
    // Slot 0 is stored too, directly behind the head. Slot 2, for example, starts at 117 + 2 *
    // 10,102 = 20,321.
    uint8_t* b = out + kModelHeadBytes + k * kLayerSlotBytes;
    le::putI16(b, 0, s.LayerNumber);
    PackSharedSlotHead(s, b);
    for (int i = 0; i < 3; ++i) le::putI16(b, size_t(14 + 2 * i), s.Reserved14[i]);
    le::putF32(b, 60, s.TransitionZoneSize);
    std::memcpy(b + 64, s.Reserved64.data(), 32);
    le::putI16(b, 100, s.PointCount);
    for (int j = 1; j <= kMaxLayerPoints; ++j) {
      // Points count from 1 in memory but from 0 in the record: point 1 starts at byte 102 of the
      // slot, point 3 at 102 + 2 * 40 = 182.
      uint8_t* p = b + kLayerSlotHeadBytes + (j - 1) * kLayerPointBytes;
      PackPointValues(s.Points[j], p);
      le::putF32(p, 36, s.Points[j].Extra);
    }
  }
}

void UnpackLayerModel(const uint8_t* in, TLayerModel& model) {
  UnpackHead(in, model);
  for (int k = 0; k <= kMaxModelLayers; ++k) {
    TLayerSlot& s = model.Layers[k];
    const uint8_t* b = in + kModelHeadBytes + k * kLayerSlotBytes;
    s.LayerNumber = le::getI16(b, 0);
    UnpackSharedSlotHead(b, s);
    for (int i = 0; i < 3; ++i) s.Reserved14[i] = le::getI16(b, size_t(14 + 2 * i));
    s.TransitionZoneSize = le::getF32(b, 60);
    std::memcpy(s.Reserved64.data(), b + 64, 32);
    // Only the count is limited; the loop below still loads all points, so values stored beyond
    // the count survive a read and a later save.
    s.PointCount = CountWithin(le::getI16(b, 100), kMaxLayerPoints);
    for (int j = 1; j <= kMaxLayerPoints; ++j) {
      const uint8_t* p = b + kLayerSlotHeadBytes + (j - 1) * kLayerPointBytes;
      UnpackPointValues(p, s.Points[j]);
      s.Points[j].Extra = le::getF32(p, 36);
    }
  }
}

void ConvertLegacyRecord(const uint8_t* in, int slots, TLayerModel& model) {
  UnpackHead(in, model);
  // Keeps the loop inside model.Layers whatever slot count the caller passes. Slots from this
  // number on are not touched and stay as the caller emptied them.
  slots = std::clamp(slots, 0, kMaxModelLayers + 1);
  for (int k = 0; k < slots; ++k) {
    TLayerSlot& s = model.Layers[k];
    // The legacy stride is 8,102 bytes, so slot 2 starts at 117 + 2 * 8,102 = 16,321, while the
    // fields inside the slot head keep their current offsets.
    const uint8_t* b = in + kModelHeadBytes + k * kLegacyLayerSlotBytes;
    UnpackSharedSlotHead(b, s);
    // The limit is the legacy 100 and not 250, because only points 1..100 are filled from this
    // layout; a stored count of 180 becomes 100.
    s.PointCount = CountWithin(le::getI16(b, 100), kMaxLegacyLayerPoints);
    for (int j = 1; j <= kMaxLegacyLayerPoints; ++j)
      UnpackPointValues(b + kLayerSlotHeadBytes + (j - 1) * kLegacyLayerPointBytes, s.Points[j]);
  }
}

void PackLegacyLayerModel(const TLayerModel& model, uint8_t* out) {
  // The clearing must come first: the code below skips the layer number, the other unshared head
  // bytes and bytes 36..79 of each 80-byte point.
  std::memset(out, 0, size_t(LegacyLayerModelBytes(kLegacyWrittenSlots)));
  PackHead(model, out);
  for (int k = 0; k < kLegacyWrittenSlots; ++k) {
    const TLayerSlot& s = model.Layers[k];
    uint8_t* b = out + kModelHeadBytes + k * kLegacyLayerSlotBytes;
    PackSharedSlotHead(s, b);
    // Points above 100 have no room in this layout and are dropped, so a layer with 180 points is
    // written with a count of 100 and its first 100 points.
    le::putI16(b, 100, CountWithin(s.PointCount, kMaxLegacyLayerPoints));
    for (int j = 1; j <= kMaxLegacyLayerPoints; ++j)
      PackPointValues(s.Points[j], b + kLayerSlotHeadBytes + (j - 1) * kLegacyLayerPointBytes);
  }
}

// The arrays below list fields in record order, and position i gives the offset. Inserting or
// swapping an entry shifts the stored meaning of those after it, so UnpackModelParameters has to
// list the same order.
void PackModelParameters(const TModelParameters& p, uint8_t* b) {
  const float reals1[] = {p.XStart, p.XEnd, p.ZStart, p.ZEnd, p.YStart, p.YEnd, p.DeltaX};
  for (int i = 0; i < 7; ++i) le::putF32(b, size_t(4 * i), reals1[i]);
  // The counts are stored as NX, NZ, NY, with Y last, like the bounds before them.
  le::putI32(b, 28, p.NX);
  le::putI32(b, 32, p.NZ);
  le::putI32(b, 36, p.NY);
  // Thirteen floats fill bytes 40..91; TMax, for instance, is entry 10 and lands at 40 + 4 * 10 =
  // 80.
  const float reals2[] = {p.SourceX,      p.SourceZ,      p.CutY,       p.ReceiverXStart, p.ReceiverZStart,
                          p.Reserved60,   p.ReceiverXEnd, p.ReceiverZEnd, p.Reserved72,   p.Reserved76,
                          p.TMax,         p.DeltaT,       p.NominalPeriod};
  for (int i = 0; i < 13; ++i) le::putF32(b, size_t(40 + 4 * i), reals2[i]);
  // Ten integers fill bytes 92..131; WaveType is entry 6 and lands at 116.
  const int32_t ints[] = {p.XZScaling,  p.TimeScaling, p.SourceType,     p.SignalType,  p.BoundaryCondition,
                          p.FreeSurface, p.WaveType,   p.ModelDimension, p.Reserved124, p.OutputType};
  for (int i = 0; i < 10; ++i) le::putI32(b, size_t(92 + 4 * i), ints[i]);
  for (int i = 1; i <= 6; ++i) {
    le::putI32(b, size_t(132 + 4 * (i - 1)), p.Excitation[i]);
    le::putI32(b, size_t(156 + 4 * (i - 1)), p.Registration[i]);
  }
  // Reserved words are kept as raw 32-bit values so that their bits come back unchanged. The last
  // block ends at byte 291, which completes the 292-byte record.
  for (int i = 0; i < 8; ++i) le::putU32(b, size_t(180 + 4 * i), p.Reserved180[i]);
  le::putF32(b, 212, p.DeltaZ);
  le::putF32(b, 216, p.DeltaY);
  le::putF32(b, 220, p.MinFrequency);
  le::putF32(b, 224, p.MaxFrequency);
  for (int i = 0; i < 16; ++i) le::putU32(b, size_t(228 + 4 * i), p.Reserved228[i]);
}

// Pointer arrays mirror the value arrays of PackModelParameters entry by entry, so the same index
// arithmetic finds each field. Values are taken as stored, without any range check.
void UnpackModelParameters(const uint8_t* b, TModelParameters& p) {
  float* reals1[] = {&p.XStart, &p.XEnd, &p.ZStart, &p.ZEnd, &p.YStart, &p.YEnd, &p.DeltaX};
  for (int i = 0; i < 7; ++i) *reals1[i] = le::getF32(b, size_t(4 * i));
  p.NX = le::getI32(b, 28);
  p.NZ = le::getI32(b, 32);
  p.NY = le::getI32(b, 36);
  float* reals2[] = {&p.SourceX,      &p.SourceZ,      &p.CutY,         &p.ReceiverXStart, &p.ReceiverZStart,
                     &p.Reserved60,   &p.ReceiverXEnd, &p.ReceiverZEnd, &p.Reserved72,     &p.Reserved76,
                     &p.TMax,         &p.DeltaT,       &p.NominalPeriod};
  for (int i = 0; i < 13; ++i) *reals2[i] = le::getF32(b, size_t(40 + 4 * i));
  int32_t* ints[] = {&p.XZScaling,   &p.TimeScaling, &p.SourceType,     &p.SignalType,  &p.BoundaryCondition,
                     &p.FreeSurface, &p.WaveType,    &p.ModelDimension, &p.Reserved124, &p.OutputType};
  for (int i = 0; i < 10; ++i) *ints[i] = le::getI32(b, size_t(92 + 4 * i));
  for (int i = 1; i <= 6; ++i) {
    p.Excitation[i] = le::getI32(b, size_t(132 + 4 * (i - 1)));
    p.Registration[i] = le::getI32(b, size_t(156 + 4 * (i - 1)));
  }
  for (int i = 0; i < 8; ++i) p.Reserved180[i] = le::getU32(b, size_t(180 + 4 * i));
  p.DeltaZ = le::getF32(b, 212);
  p.DeltaY = le::getF32(b, 216);
  p.MinFrequency = le::getF32(b, 220);
  p.MaxFrequency = le::getF32(b, 224);
  for (int i = 0; i < 16; ++i) p.Reserved228[i] = le::getU32(b, size_t(228 + 4 * i));
}

void PackTomographyParameters(const TTomographyParameters& p, uint8_t* b) {
  const float bounds[] = {p.XMin, p.XMax, p.ZMin, p.ZMax, p.YMin, p.YMax, p.SpaceIncrement};
  for (int i = 0; i < 7; ++i) le::putF32(b, size_t(4 * i), bounds[i]);
  // Nine integers fill bytes 28..63; AverageZ, the last, lands at 60.
  const int32_t ints[] = {p.NX, p.NZ, p.NY, p.MaxIterations, p.ConvergenceSearch, p.WaveType, p.StartCurvedRay,
                          p.AverageX, p.AverageZ};
  for (int i = 0; i < 9; ++i) le::putI32(b, size_t(28 + 4 * i), ints[i]);
  std::memcpy(b + 64, p.Reserved64.data(), 4);
  const float reals[] = {p.MaxDefaultChange, p.ModelChangeA, p.ModelChangeB, p.MaxTime, p.Threshold,
                         p.DefaultDataVariance};
  for (int i = 0; i < 6; ++i) le::putF32(b, size_t(68 + 4 * i), reals[i]);
  // Each flag takes one byte, 92..99. Byte 94 is written as 0 whatever Reserved94 holds, although
  // reading does load it.
  const bool flags[] = {p.StatisticalCriterion, p.CheckNoRayArea, false,       p.Tomography3D,
                        p.Beam,                 p.WeightedBeam,   p.CurvedRay, p.ForceFirstIteration};
  for (int i = 0; i < 8; ++i) le::putU8(b, size_t(92 + i), flags[i] ? 1 : 0);
  // Each name has 21 bytes, a length byte and up to 20 characters, so the second starts at 121 and
  // the numbers after it at 142.
  PutName(b, 100, p.StartModelName, 20);
  PutName(b, 121, p.FinalModelName, 20);
  le::putF32(b, 142, p.RayMinVelocity);
  le::putF32(b, 146, p.RayMaxVelocity);
  std::memcpy(b + 150, p.Reserved150.data(), 4);
  le::putI32(b, 154, p.ShowNthRay);
  le::putI32(b, 158, p.MaxBeamWidth);
  le::putF32(b, 162, p.MaxVelocity);
  le::putF32(b, 166, p.MinVelocity);
  std::memcpy(b + 170, p.Reserved170.data(), 24);
  for (int i = 0; i < 6; ++i) le::putF32(b, size_t(194 + 4 * i), p.DataRange[i]);
  std::memcpy(b + 218, p.Reserved218.data(), 8);
  le::putU8(b, 226, p.FixFirstLayer ? 1 : 0);
  le::putU8(b, 227, p.BasedOnIterationModel ? 1 : 0);
  le::putU8(b, 228, p.Reserved228 ? 1 : 0);
  // These 105 bytes run from 229 to 333 and complete the 334-byte record.
  std::memcpy(b + 229, p.Reserved229.data(), 105);
}

void UnpackTomographyParameters(const uint8_t* b, TTomographyParameters& p) {
  float* bounds[] = {&p.XMin, &p.XMax, &p.ZMin, &p.ZMax, &p.YMin, &p.YMax, &p.SpaceIncrement};
  for (int i = 0; i < 7; ++i) *bounds[i] = le::getF32(b, size_t(4 * i));
  int32_t* ints[] = {&p.NX,       &p.NZ,             &p.NY,       &p.MaxIterations, &p.ConvergenceSearch,
                     &p.WaveType, &p.StartCurvedRay, &p.AverageX, &p.AverageZ};
  for (int i = 0; i < 9; ++i) *ints[i] = le::getI32(b, size_t(28 + 4 * i));
  std::memcpy(p.Reserved64.data(), b + 64, 4);
  float* reals[] = {&p.MaxDefaultChange, &p.ModelChangeA, &p.ModelChangeB, &p.MaxTime, &p.Threshold,
                    &p.DefaultDataVariance};
  for (int i = 0; i < 6; ++i) *reals[i] = le::getF32(b, size_t(68 + 4 * i));
  bool* flags[] = {&p.StatisticalCriterion, &p.CheckNoRayArea, &p.Reserved94, &p.Tomography3D,
                   &p.Beam,                 &p.WeightedBeam,   &p.CurvedRay,  &p.ForceFirstIteration};
  // Any nonzero byte counts as true; packing then stores it as 1.
  for (int i = 0; i < 8; ++i) *flags[i] = le::getU8(b, size_t(92 + i)) != 0;
  p.StartModelName = GetName(b, 100, 20);
  p.FinalModelName = GetName(b, 121, 20);
  p.RayMinVelocity = le::getF32(b, 142);
  p.RayMaxVelocity = le::getF32(b, 146);
  std::memcpy(p.Reserved150.data(), b + 150, 4);
  p.ShowNthRay = le::getI32(b, 154);
  p.MaxBeamWidth = le::getI32(b, 158);
  p.MaxVelocity = le::getF32(b, 162);
  p.MinVelocity = le::getF32(b, 166);
  std::memcpy(p.Reserved170.data(), b + 170, 24);
  for (int i = 0; i < 6; ++i) p.DataRange[i] = le::getF32(b, size_t(194 + 4 * i));
  std::memcpy(p.Reserved218.data(), b + 218, 8);
  p.FixFirstLayer = le::getU8(b, 226) != 0;
  p.BasedOnIterationModel = le::getU8(b, 227) != 0;
  p.Reserved228 = le::getU8(b, 228) != 0;
  std::memcpy(p.Reserved229.data(), b + 229, 105);
}
