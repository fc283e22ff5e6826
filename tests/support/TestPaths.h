#pragma once
// Folders and programs the tests use, fixed when the build was configured.
// They are read from one compiled file instead of the compile commands, so a
// clone in another folder shares the compiler cache. Every test file sees
// this header (the build includes it first).
namespace vtest {
const char* SamplesDir();       // ../shared/samples beside the checkout
const char* TestScriptsDir();   // tests/scripts
const char* TestsDir();         // tests
const char* ProgramExecutable();  // the built vorlen
const char* CompanionDir();     // the folder of the built companion programs
}  // namespace vtest

#define VORLEN_SAMPLES_DIR (::vtest::SamplesDir())
#define VORLEN_TEST_SCRIPTS_DIR (::vtest::TestScriptsDir())
#define VORLEN_TESTS_DIR (::vtest::TestsDir())
#define VORLEN_EXECUTABLE (::vtest::ProgramExecutable())
#define VORLEN_COMPANION_DIR (::vtest::CompanionDir())
