#pragma once
// The comment-marker codes of the project's "COMMENT.FIL", which the import
// subsystem keeps; it installs its implementation at start-up. Until then the
// default refuses: it says "comment markers: not available yet" and gives no code.
#include <cstdint>
#include <string>

class CommentMarkerService {
 public:
  virtual ~CommentMarkerService() = default;
  // Code := the marker code of Text (trailing blanks removed, in place),
  // appending the text to the comment file when no line holds it yet.
  // False, with Code 0, when no code could be had.
  virtual bool AppendCommentMarkers(std::string& Text, int32_t& Code, const std::string& Filter);
};

CommentMarkerService& CurrentCommentMarkerService();
// False while only the default is installed.
bool CommentMarkerServiceInstalled();
// nullptr restores the default; returns the service installed before (nullptr for the default).
CommentMarkerService* SetCommentMarkerService(CommentMarkerService* service);
