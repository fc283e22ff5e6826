/*
 * Returns path macros that neither this file nor its header defines, so the build has to supply
 * their text.
 */
#include "support/TestPaths.h"

namespace vtest {
const char* SamplesDir() { return VORLEN_SAMPLES_DIR_TEXT; }
const char* TestScriptsDir() { return VORLEN_TEST_SCRIPTS_DIR_TEXT; }
const char* TestsDir() { return VORLEN_TESTS_DIR_TEXT; }
const char* ProgramExecutable() { return VORLEN_EXECUTABLE_TEXT; }
const char* CompanionDir() { return VORLEN_COMPANION_DIR_TEXT; }
}  // namespace vtest
