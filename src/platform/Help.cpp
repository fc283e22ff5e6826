/*
 * Hands help pages to the installed viewer, or to the desktop's when none is set. An installed
 * viewer is not owned and must be taken out before it is destroyed.
 */
#include <QDesktopServices>
#include <QUrl>

#include "platform/Help.h"

namespace fs = std::filesystem;

namespace {

class DesktopHelpViewer : public HelpViewer {
 public:
  bool openPage(const fs::path& page) override {
    // As a local file, a "#" or "%" in the name stays part of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
  }
};

DesktopHelpViewer g_desktop;
HelpViewer* g_viewer = nullptr;

}  // namespace

HelpViewer& CurrentHelpViewer() { return g_viewer ? *g_viewer : g_desktop; }
HelpViewer* SetHelpViewer(HelpViewer* viewer) {
  HelpViewer* old = g_viewer;
  g_viewer = viewer;
  return old;
}
