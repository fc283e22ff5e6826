#pragma once
// The MALA family: "RAMAC"/"MALA RD3"/"MALA RD7" (format code 8), TRS2000
// (6), "MALA RD6" (33, one component of a grid with its ".RHD" grid file) and
// CROSSOVER (48): a text header beside a data file of bare traces, and for 8
// and 48 marker lists in files of the same base name.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "import/ImportConversion.h"

// Markers of one recording: simple markers (trace numbers) in TraceData3
// from 1, named markers with their types 1..10 here.
struct TMalaMarkers {
  std::vector<float> NamedTraces, NamedTypes;  // [1..]
  std::string Texts[11];                       // texts of types 1..9; 10 has none
  bool Named = false;                          // a ".MKN" file was read
};

// ".MKR" (one trace number a line), ".MRK" (the same after one heading line)
// and ".MKN" (nine type texts, two lines skipped, then position and type).
void ReadMalaSimpleMarkers(std::istream& In, bool SkipFirstLine);
void ReadMalaNamedMarkers(std::istream& In, TMalaMarkers& Markers);

std::unique_ptr<ImportFormatReader> MakeMalaReader();
