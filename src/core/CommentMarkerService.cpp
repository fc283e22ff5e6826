#include "core/CommentMarkerService.h"

#include "platform/Prompter.h"

namespace {
CommentMarkerService g_default;
CommentMarkerService* g_service = nullptr;
}  // namespace

bool CommentMarkerService::AppendCommentMarkers(std::string&, int32_t& Code, const std::string&) {
  ShowInformation("comment markers: not available yet");
  Code = 0;
  return false;
}

CommentMarkerService& CurrentCommentMarkerService() { return g_service ? *g_service : g_default; }
bool CommentMarkerServiceInstalled() { return g_service != nullptr; }
CommentMarkerService* SetCommentMarkerService(CommentMarkerService* service) {
  CommentMarkerService* old = g_service;
  g_service = service;
  return old;
}
