#pragma once
// Help pages: one HTML page per help context number ("300.html") in the help
// folder, opened in the help viewer. A missing page is reported, never an
// empty browser.
#include <filesystem>

#include "platform/Help.h"

// The folder of the application's help: ProgramDirectory/help.
std::filesystem::path HelpFolder();
std::filesystem::path HelpPageFor(int Context);
// Opens the page of Context; when it is missing, says so and returns false.
bool ShowHelpTopic(int Context);
