#pragma once
// A PROJ context of this folder: PROJ's own error log stays quiet, since every
// failure reaches the user through the program's messages.
#include <proj.h>

inline PJ_CONTEXT* CreateQuietProjContext() {
  PJ_CONTEXT* ctx = proj_context_create();
  proj_log_func(ctx, nullptr, [](void*, int, const char*) {});
  return ctx;
}
