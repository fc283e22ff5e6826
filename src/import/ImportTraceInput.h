#pragma once
// Steps the trace readers of the binary formats share: opening a data file
// of a recording, reading a trace's bytes with the file size checked first,
// and the header fields of formats whose traces carry none.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "import/ImportConversion.h"

// Opens Name as the input of C; CannotOpen after "error during assigning
// import file " + Name.
TInputOpening OpenImportDataFile(TImportConversion& C, const std::string& Name);

// A value typed in the dialog that the input cannot have: Text is shown once
// and written into the run's report; the reader then refuses the file.
void RefuseTypedValue(TImportConversion& C, const std::string& Text);

// A companion text file (header, marker list) for reading; closed when it
// cannot be opened.
std::ifstream OpenImportTextFile(const std::string& Name);

// Reads Bytes bytes into Buffer (resized). When the file holds fewer, nothing
// is read into it: the trace is marked incomplete (C.IncompleteTrace), the
// file is positioned at its end and the result is false.
bool ReadImportTraceBytes(TImportConversion& C, std::vector<uint8_t>& Buffer, int64_t Bytes);
// The same without the copy where the bytes lie whole in the input's read
// buffer: Data points at them there (valid until the input's next operation)
// or into Buffer.
bool ViewImportTraceBytes(TImportConversion& C, std::vector<uint8_t>& Buffer, int64_t Bytes, const uint8_t*& Data);
// The same for bytes the trace does not keep.
bool SkipImportTraceBytes(TImportConversion& C, int64_t Bytes);

// Bytes of the recording behind its last whole trace (or scan), which are
// not converted: told once and written into the run's report. Traces is the
// count read whole, Unit what one is called.
std::string BytesNotImportedText(int64_t Bytes, int64_t Traces, const std::string& Unit = "trace");
// The same with Kept saying what the whole ones gave (for recordings whose
// channels differ in their traces).
std::string BytesNotImportedText(int64_t Bytes, const std::string& Unit, const std::string& Kept);
void TellBytesNotImported(TImportConversion& C, int64_t Bytes, int64_t Traces, const std::string& Unit = "trace");

// What a reader read otherwise than a header of the recording states, as
// its file holds it: Text is shown in one warning box and written into the
// run's report. Several findings of one file go into one Text, a line each.
void TellReadAsTheFileHoldsIt(TImportConversion& C, const std::string& Text);
// "<Value> in import file <name> - no profile written" (Value as NamedValue
// gives it, with what else places it): a header value that no profile can
// be made by, shown once and written into the run's report. The reader
// then refuses the file.
void RefuseHeaderValue(TImportConversion& C, const std::string& Value);

// Samples 1..Count of Samples that are no finite number become 0; how many.
int64_t ZeroNonFiniteSamples(float* Samples, int32_t Count);
// "<Count> samples of <name> are no finite numbers - they are imported as
// 0", shown once and written into the run's report.
void TellNonFiniteSamples(TImportConversion& C, int64_t Count);

// A header's sample count against a data block of Bytes bytes that holds
// nothing but Traces traces (the count the header states as well) of Width
// bytes a sample: where traces of Stated samples leave bytes over while
// Traces traces of another count fill the block exactly, that count; else 0.
int64_t SamplesThatFillTheData(int64_t Bytes, int64_t Traces, int64_t Width, int64_t Stated);
// "samples per trace of the <Header> (<Stated>) do not fit the <Traces>
// traces of <name> - <Used> are read"
std::string SamplesOfTheDataText(const std::string& Header, int64_t Stated, int64_t Traces, int64_t Used);

// A distance between traces that a recording's header states below 0 is
// the distance walked backwards: its magnitude spaces the traces. Returns
// what to tell of it ("traceincrement (<value>) of <name> is below 0 - its
// magnitude (<value>) is used"), empty when the increment stays as it is.
std::string TakeStatedTraceIncrement();

// Whether a header sizes a first trace: at least one sample, and Bytes bytes
// from byte At on within the input. A header that does not is refused before
// a trace is read.
bool FirstTraceFits(const TImportConversion& C, int64_t Samples, int64_t At, int64_t Bytes);

// Trace number n, NumberOfSamples samples, ensemble 1; the other fields 0
// except the marker word, which the caller sets.
void SetBareTraceHeader(int32_t n);
