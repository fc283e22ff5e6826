#pragma once
// The project's marker file "COMMENT.FIL": line k holds the text of comment
// marker code 100 + k. Lines are only ever appended.
#include <cstdint>
#include <string>

constexpr int32_t kMaxMarkerCode = 32000;
constexpr int32_t kMaxCommentTexts = kMaxMarkerCode - 100;  // 31,900 lines

// MarkerCode := the code of MarkerText (trailing blanks removed, in place; a
// text of one character keeps it): 1 for an empty text, for "f" + digit, for
// a text equal to a non-empty NoCommentText, and for a text that cannot be
// stored (code limit, full disk, write error); otherwise 100 + the line of
// the file holding it, appended first when no line does.
void AppendCommentMarkers(std::string& MarkerText, int32_t& MarkerCode, const std::string& NoCommentText);
