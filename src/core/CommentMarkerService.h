#pragma once
// The comment-marker codes of the project's "COMMENT.FIL", which the import
// subsystem keeps and installs into this slot.
#include <cstdint>
#include <string>

class CommentMarkerService {
 public:
  virtual ~CommentMarkerService() = default;
  // Code := the marker code of Text (trailing blanks removed, in place),
  // appending the text to the comment file when no line holds it yet.
  // False, with Code 0, when no code could be had.
  virtual bool AppendCommentMarkers(std::string& Text, int32_t& Code, const std::string& Filter) = 0;
};

CommentMarkerService& CurrentCommentMarkerService();
// Returns the service installed before (nullptr: none).
CommentMarkerService* SetCommentMarkerService(CommentMarkerService* service);
