/*
 * Turns a help context number into a page path, finds the file whatever the letter case of its
 * name, and hands it to the current help viewer.
 */
#include "core/HelpTopics.h"

#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

fs::path HelpFolder() { return FromStoredName(Dirs.ProgramDirectory) / "help"; }

fs::path HelpPageFor(int Context) { return HelpFolder() / (std::to_string(Context) + ".html"); }

bool ShowHelpTopic(int Context) {
  const fs::path page = ResolveCaseInsensitive(HelpPageFor(Context));
  // With an error code the check does not throw; a failed lookup counts as a missing page.
  std::error_code ec;
  if (!fs::is_regular_file(page, ec)) {
    ShowInformation("no help available for topic " + std::to_string(Context) + " (" + page.string() + ")");
    return false;
  }
  if (!CurrentHelpViewer().openPage(page)) {
    ShowInformation("help page could not be opened: " + page.string());
    return false;
  }
  return true;
}
