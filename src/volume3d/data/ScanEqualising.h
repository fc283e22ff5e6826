#pragma once
// When the imported scans hold another number of traces than the grid
// expects: the question (OK, cancel, analyse), the analysis of the counts and
// the equalising of scans of uneven length to the grid's traces per scan.
#include <cstdint>
#include <string>

#include "volume3d/data/ScanAssembly.h"

// Count files of Traces div Count traces each: asked, and on Yes taken over
// as the y-scan (YScans) or x-scan counts of Grid (both for two
// polarisations). False when nothing was taken over.
bool TakeOverScanCounts(TScanGrid& Grid, bool YScans, int32_t Count, int32_t Traces);

// The mismatch question and what its answers lead to: Cancel gives false;
// "analyse" takes the counts from the chosen files (not for type 2); after
// OK and "analyse" scans of more than two chosen files are equalised. The
// request's grid holds the counts taken over.
bool SettleScanCountMismatch(TScanSplitRequest& Request, int64_t Imported);

// Every trace of the import up to the first whose ensemble number exceeds
// XScans into XFile, the rest into YFile, each with its header. False after
// the message.
bool SplitScansByScanNumber(const std::string& ImportFile, int32_t XScans, const std::string& XFile,
                            const std::string& YFile);

// Each scan of File (by ensemble number) brought to TracesPerScan traces by
// the flow step "Traceinterpol-3DFile" (zero traces added instead when
// Request.DoTraceInterpolation is off), flipped first with "flip every 2.
// scan" and "read baseline". Result names the processed file (file f of 2).
bool InterpolateScanFile(const TScanSplitRequest& Request, const std::string& File, int32_t F, int32_t TracesPerScan,
                         std::string& Result);

// The import rewritten as all traces of XFile followed by those of YFile
// (either may be empty), renamed over it only when complete.
bool RejoinScanFiles(const std::string& XFile, const std::string& YFile, const std::string& ImportFile);

// Split by scan number, each part interpolated, rejoined into the import.
bool EqualiseScanFiles(const TScanSplitRequest& Request);
