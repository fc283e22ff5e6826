/*
 * Converts list headers and picks between their structures and the bytes of a pick file, at fixed
 * offsets rather than by copying memory, so compiler padding plays no part. The record size
 * selects the layout and must be the same for packing and unpacking. Texts are UTF-8 in memory and
 * Windows-1252 in the file. No buffer length is checked here: the caller supplies a whole header
 * or record. The legacy layouts are only unpacked.
 */
#include <cmath>
#include <cstring>

#include "picking/PickFileLayout.h"
#include "platform/BinaryIO.h"
#include "platform/Text1252.h"

namespace {

// Converting before storing makes capacity count Windows-1252 bytes, one per character. Each field
// takes capacity + 1 bytes, the extra one for the length: 40 at offset 0 is followed by offset 41,
// and 20 at 41 by 62.
void PutText(uint8_t* out, size_t offset, const std::string& utf8, size_t capacity) {
  le::putShortString(out, offset, Utf8ToCp1252(utf8), capacity);
}
std::string GetText(const uint8_t* in, size_t offset, size_t capacity) {
  return Cp1252ToUtf8(le::getShortString(in, offset, capacity));
}

// The header text fields shared by the list header and the legacy block header.
void UnpackHeaderTexts(const uint8_t* in, TPickFileHeader& h) {
  h.GlobalCode = GetText(in, 0, 40);
  h.PickDistanceUnit = GetText(in, 41, 20);
  h.PickTimeUnit = GetText(in, 62, 20);
  h.DataFileName = GetText(in, 83, 20);
}

// Amplitude, Velocity, TraceNumber, Code and Tag, 4 bytes each.
void PutTail(uint8_t* out, size_t o, const TPickRecord& p) {
  // The tail is 20 bytes and closes each record after the list header, so o is the record size
  // less 20: 64 of 84, 60 of 80, 32 of 52 and 24 of 44.
  le::putF32(out, o, p.Amplitude);
  le::putF32(out, o + 4, p.Velocity);
  le::putI32(out, o + 8, p.TraceNumber);
  le::putI32(out, o + 12, p.Code);
  le::putI32(out, o + 16, p.Tag);
}
void GetTail(const uint8_t* in, size_t o, TPickRecord& p) {
  p.Amplitude = le::getF32(in, o);
  p.Velocity = le::getF32(in, o + 4);
  p.TraceNumber = le::getI32(in, o + 8);
  p.Code = le::getI32(in, o + 12);
  p.Tag = le::getI32(in, o + 16);
}

}  // namespace

void PackPickFileHeader(const TPickFileHeader& h, uint8_t* out) {
  // Bytes 121 to 124 and those from 133 on are set by no field below; clearing keeps stale memory
  // out of the file.
  std::memset(out, 0, kPickFileHeaderBytes);
  PutText(out, 0, h.GlobalCode, 40);
  PutText(out, 41, h.PickDistanceUnit, 20);
  PutText(out, 62, h.PickTimeUnit, 20);
  PutText(out, 83, h.DataFileName, 20);
  le::putI32(out, 105, h.NumberOfPicks);
  le::putI32(out, 109, h.LayerNumber);
  le::putI32(out, 113, h.Reserved113);
  le::putI32(out, 117, h.ListColor);
  le::putF32(out, 125, h.MeanVelocity);
  le::putF32(out, 129, h.SRDistance);
}

void UnpackPickFileHeader(const uint8_t* in, TPickFileHeader& h) {
  UnpackHeaderTexts(in, h);
  h.NumberOfPicks = le::getI32(in, 105);
  h.LayerNumber = le::getI32(in, 109);
  h.Reserved113 = le::getI32(in, 113);
  h.ListColor = le::getI32(in, 117);
  h.MeanVelocity = le::getF32(in, 125);
  h.SRDistance = le::getF32(in, 129);
}

// Out must hold RecordBytes bytes. A size that matches no layout leaves them all zero.
void PackPickRecord(const TPickRecord& p, int RecordBytes, uint8_t* out) {
  std::memset(out, 0, size_t(RecordBytes));
  switch (RecordBytes) {
    case kPickRecordBytes:
    case kOldPickRecordBytes: {
      const double doubles[7] = {p.ShotX, p.ShotY, p.ShotZ, p.ReceiverX, p.ReceiverY, p.ReceiverZ, p.Distance};
      for (int i = 0; i < 7; ++i) le::putF64(out, size_t(8 * i), doubles[i]);
      if (RecordBytes == kPickRecordBytes) {
        le::putF64(out, 56, p.Time);
        PutTail(out, 64, p);
      } else {
        // The single takes 4 bytes less than the double, which moves the tail from 64 to 60.
        le::putF32(out, 56, float(p.Time));
        PutTail(out, 60, p);
      }
      break;
    }
    case kShortPickRecordBytes: {
      const double values[8] = {p.ShotX, p.ShotY, p.ShotZ, p.ReceiverX, p.ReceiverY, p.ReceiverZ, p.Distance, p.Time};
      // Narrowing costs digits: a coordinate of 1234567.89 is stored as 1234567.875.
      for (int i = 0; i < 8; ++i) le::putF32(out, size_t(4 * i), float(values[i]));
      PutTail(out, 32, p);
      break;
    }
    case kSinglePickRecordBytes: {
      const double values[6] = {p.ShotX, p.ShotY, p.ReceiverX, p.ReceiverY, p.Distance, p.Time};
      for (int i = 0; i < 6; ++i) le::putF32(out, size_t(4 * i), float(values[i]));
      PutTail(out, 24, p);
      break;
    }
    default:
      break;
  }
}

void UnpackPickRecord(const uint8_t* in, int RecordBytes, TPickRecord& p) {
  // Layouts differ in the fields they carry, so the reset keeps values of a previously read pick
  // from surviving in the missing ones. An unknown size yields a default pick.
  p = TPickRecord{};
  switch (RecordBytes) {
    case kPickRecordBytes:
    case kOldPickRecordBytes: {
      // The order must match the array in PackPickRecord, since position alone ties a value to its
      // field.
      double* doubles[7] = {&p.ShotX, &p.ShotY, &p.ShotZ, &p.ReceiverX, &p.ReceiverY, &p.ReceiverZ, &p.Distance};
      for (int i = 0; i < 7; ++i) *doubles[i] = le::getF64(in, size_t(8 * i));
      if (RecordBytes == kPickRecordBytes) {
        p.Time = le::getF64(in, 56);
        GetTail(in, 64, p);
      } else {
        p.Time = le::getF32(in, 56);
        GetTail(in, 60, p);
      }
      break;
    }
    case kShortPickRecordBytes: {
      double* values[8] = {&p.ShotX, &p.ShotY, &p.ShotZ, &p.ReceiverX, &p.ReceiverY, &p.ReceiverZ, &p.Distance, &p.Time};
      for (int i = 0; i < 8; ++i) *values[i] = le::getF32(in, size_t(4 * i));
      GetTail(in, 32, p);
      break;
    }
    case kSinglePickRecordBytes: {
      // ShotZ and ReceiverZ are not in this layout and keep their defaults.
      double* values[6] = {&p.ShotX, &p.ShotY, &p.ReceiverX, &p.ReceiverY, &p.Distance, &p.Time};
      for (int i = 0; i < 6; ++i) *values[i] = le::getF32(in, size_t(4 * i));
      GetTail(in, 24, p);
      break;
    }
    default:
      break;
  }
}

void UnpackLegacyPickRecord(const uint8_t* in, TPickRecord& p) {
  p = TPickRecord{};
  const float rx = le::getF32(in, 8), ry = le::getF32(in, 12);
  p.ShotX = le::getF32(in, 0);
  p.ShotY = le::getF32(in, 4);
  p.ReceiverX = rx;
  p.ReceiverY = ry;
  p.Time = le::getF32(in, 20);
  p.Code = le::getI16(in, 24);
  p.Tag = le::getI16(in, 26);
  // Distance is computed from the receiver coordinates alone and takes the sign of their sum: (-3,
  // -4) gives -5, (4, -3) gives 5.
  float distance = std::sqrt(rx * rx + ry * ry);
  if (rx + ry < 0) distance = -distance;
  p.Distance = distance;
}

// Three fields from offset 109 on are 16 bits wide here, so the offsets differ from the current
// header. SRDistance is not touched and keeps the caller's value.
void UnpackLegacyBlockHeader(const uint8_t* in, TPickFileHeader& h) {
  UnpackHeaderTexts(in, h);
  h.NumberOfPicks = le::getI32(in, 105);
  h.LayerNumber = le::getI16(in, 109);
  h.Reserved113 = le::getI16(in, 111);
  h.ListColor = le::getI16(in, 113);
  h.MeanVelocity = le::getF32(in, 117);
}

void UnpackLegacyBlockRecord(const uint8_t* in, const uint8_t* amplitudeIn, TPickRecord& p) {
  p = TPickRecord{};
  p.Distance = le::getF32(in, 0);
  p.Time = le::getF32(in, 4);
  // The amplitude sits at offset 4 of the companion record, where the main record has its time.
  p.Amplitude = le::getF32(amplitudeIn, 4);
  p.Velocity = le::getF32(in, 8);
  // Read unsigned so that traces above 32767 stay positive; 40000 would otherwise become -25536.
  p.TraceNumber = le::getU16(in, 12);
  p.Code = le::getI16(in, 14);
}
