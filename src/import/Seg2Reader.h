#pragma once
// SEG-2 recordings (format code 21, "SEG2" and "SEG2-RADAR"): the descriptor
// blocks are read by Seg2Descriptors, the data blocks here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/ImportConversion.h"
#include "import/Seg2Descriptors.h"

// Decodes the data block Bytes of Count samples in SEG-2 data format Format
// into Out[1..Count] (Out has room for Count + 1 values). Format 3 packs four
// samples in 10 bytes: two exponent bytes (nibbles for samples 1, 2 in the
// first byte, low nibble first, 3, 4 in the second), then four one's
// complement mantissas; an incomplete last group is not decoded.
void DecodeSeg2Samples(const uint8_t* Bytes, int32_t Count, int32_t Format, bool Swap, std::vector<double>& Out);
// Groups whole packed groups (format 3) at Bytes into Out[0..4 * Groups - 1],
// each sample as the single of its DecodeSeg2Samples value times Scale; in
// vector registers, with a byte shuffle where the processor has AVX2.
void DecodeSeg2PackedSamples(const uint8_t* Bytes, int32_t Groups, float Scale, float* Out);
// The same without the byte shuffle, as processors without AVX2 take it.
void DecodeSeg2PackedSamplesWithoutShuffle(const uint8_t* Bytes, int32_t Groups, float Scale, float* Out);
// The number a recording's name carries ("1001.SG2" 1001): its digits when
// there are one to four, else 0.
int32_t Seg2FileNumber(const std::string& FileName);
// Bytes of a data block of Count samples in Format.
int64_t Seg2DataBlockBytes(int32_t Count, int32_t Format);

// Fills CurrentTraceHeader and TraceData from the descriptor D just read and
// the data block at the position of C.Input, then passes the identifier of
// the next trace descriptor (NextFound) or goes as far as the search for it
// goes. False when the data block is cut short.
bool ReadSeg2TraceData(TImportConversion& C, const Seg2TraceDescriptor& D, std::vector<uint8_t>& Buffer,
                       bool& NextFound);

std::unique_ptr<ImportFormatReader> MakeSeg2Reader();
