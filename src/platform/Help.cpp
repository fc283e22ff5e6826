#include "platform/Help.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/ProfileState.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

namespace fs = std::filesystem;

namespace {

class DesktopHelpViewer : public HelpViewer {
 public:
  bool openPage(const fs::path& page) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
  }
};

DesktopHelpViewer g_desktop;
HelpViewer* g_viewer = nullptr;
fs::path g_folder;

}  // namespace

HelpViewer& CurrentHelpViewer() { return g_viewer ? *g_viewer : g_desktop; }
HelpViewer* SetHelpViewer(HelpViewer* viewer) {
  HelpViewer* old = g_viewer;
  g_viewer = viewer;
  return old;
}

void SetHelpFolder(const fs::path& folder) { g_folder = folder; }

fs::path HelpFolder() { return g_folder.empty() ? FromStoredName(Dirs.ProgramDirectory) / "help" : g_folder; }

fs::path HelpPageFor(int Context) { return HelpFolder() / (std::to_string(Context) + ".html"); }

bool ShowHelpTopic(int Context) {
  const fs::path page = ResolveCaseInsensitive(HelpPageFor(Context));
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
