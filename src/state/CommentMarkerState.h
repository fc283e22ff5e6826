#pragma once
// The comment-marker table of the 2D window's marker editing: one row per
// marker of the primary line, kept apart from the processing steps' tables.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kMaxMarkerRows = 32000;

struct TCommentMarkerRow {
  int32_t Trace = 0;
  int32_t Kind = 1;  // +1 comment marker, -1 distance marker
  float Distance = 0;
  std::string Comment;
};

struct CommentMarkerState {
  std::vector<TCommentMarkerRow> Rows;  // row r at Rows[r - 1]
  bool MarkersChanged = false;
  bool EditingOn = false;
  // Panel switches read on writing and creating.
  bool UpdateAllMarkers = false;  // "replace all exist."
  bool DistanceBased = false;     // "distance based"
  bool KeepExisting = false;      // "keep exist."
};

extern CommentMarkerState CommentMarkers;

void ResetCommentMarkerState();
