#pragma once
// Shot, receiver, CMP and offset numbers of the traces of the primary data
// file (from the geometry of CmpGeometry), their index file "<data>.IN1", and
// the collection and sorting of the traces of one ensemble.
#include <cstdint>
#include <string>
#include <vector>

// Ensemble kinds; exactly one is set by the callers.
struct TEnsembleKind {
  bool CMP = false, Receiver = false, Shot = false, Offset = false;
};

// The data name with its last three characters replaced by "IN1".
std::string CMPIndexFileNameOf(const std::string& DataFileName);

// Numbers all traces: each kind counts its positions upward along the line
// (along y when the positions spread more in y), CMPs and offsets binned by
// CMPBinSize and OffsetBinSize around the key of each number. Cancel keeps
// the numbers given so far and writes no index file.
void CreateCMPSortingNumbers(bool& Error, bool WriteIndex, const std::string& IndexFileName);
// Index file: int32 N, then per trace five int32 (trace, shot, receiver, CMP,
// offset number). Nothing is written when the disk is short of space.
void WriteCMPIndexFile(const std::string& IndexFileName);
// Loads the index file of DataFileNames[1]; rebuilds it from the trace
// headers when asked, when it cannot be read, when its size does not match
// its count or when it lists more traces than the data file.
void LoadCMPIndexFile(std::string& IndexFileName, bool Rebuild);

// Work list := the traces (in trace order) whose number of the kind is
// EnsembleNumber; Count := their number.
void CollectEnsembleTraces(int32_t EnsembleNumber, int32_t& Count, int32_t TraceCount, const TEnsembleKind& Kind);
// Sorts the work list by receiver (shot, CMP ensembles), shot (receiver
// ensembles) or CMP number (offset ensembles) with the system's shell sort
// (gaps halved), whose order of equal keys callers see.
void SortEnsembleTraces(int32_t Count, const TEnsembleKind& Kind);

// The traces of every ensemble of one kind gathered in a single pass, so that
// a run over many ensembles does not scan all traces for each one. Collect
// fills the work list exactly as CollectEnsembleTraces does.
class TEnsembleTraceIndex {
 public:
  TEnsembleTraceIndex(int32_t TraceCount, const TEnsembleKind& Kind);
  void Collect(int32_t EnsembleNumber, int32_t& Count) const;

 private:
  std::vector<int32_t> start_;   // rows of ensemble e: traces_[start_[e] .. start_[e + 1])
  std::vector<int32_t> traces_;  // trace numbers in trace order within each ensemble
};
