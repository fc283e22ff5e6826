#pragma once
// What a test needs from outside the checkout (the real recordings beside it,
// a program of the machine). Outside CI a missing one skips the test with a
// message; under CI (CI=true) it fails it, so nothing is left out unnoticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vtest {

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

}  // namespace vtest

// Ends the test unless `present`: skipped outside CI, failed under CI.
#define VORLEN_REQUIRE(present, what)                                      \
  do {                                                                     \
    if (!(present)) {                                                      \
      if (::vtest::UnderCi()) FAIL() << "missing under CI: " << what;      \
      else GTEST_SKIP() << "missing: " << what;                            \
    }                                                                      \
  } while (false)

// The file or folder of ../shared/samples a test reads.
#define VORLEN_REQUIRE_SAMPLE(path) \
  VORLEN_REQUIRE(std::filesystem::exists(path), "recording " << (path) << " (../shared/samples)")
