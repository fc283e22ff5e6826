/*
 * Holds one slot through which callers reach the installed comment-marker service without knowing
 * who implements it.
 */
#include "core/CommentMarkerService.h"

#include "platform/ServiceSlot.h"

namespace {
ServiceSlot<CommentMarkerService> g_slot("CommentMarkerService");
}  // namespace

CommentMarkerService& CurrentCommentMarkerService() { return g_slot.Get(); }
CommentMarkerService* SetCommentMarkerService(CommentMarkerService* service) { return g_slot.Set(service); }
