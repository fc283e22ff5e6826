/*
 * Walks the window registry in order, opens an entry, lets its layout settle, grabs it to a PNG
 * and closes it before the next one. An entry that fails to open or save is reported and skipped,
 * and the run goes on.
 */
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "shell/WindowGallery.h"
#include "shell/WindowRegistry.h"

namespace {

// "TModellingForm: ray panel" -> "TModellingForm-ray-panel"
std::string FileNameOf(const std::string& Name) {
  // Runs of other characters collapse to one dash: in "TPickSave: G+N" the colon and blank give
  // one, so the result is "TPickSave-G-N".
  std::string out;
  for (char c : Name) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') out += c;
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

}  // namespace

int WriteWindowGallery(const std::string& Folder) {
  std::filesystem::create_directories(Folder);
  // Declared before the hosts, so the windows are destroyed before their scratch folder is
  // removed.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 0;
  const std::filesystem::path root = scratch.path().toStdString();
  std::filesystem::create_directories(root / "program");
  std::filesystem::create_directories(root / "config");
  WindowHosts hosts((root / "program").string(), (root / "config").string());
  int written = 0, number = 0;
  for (const ProgramWindow& entry : ProgramWindows()) {
    // Counted before opening, so a failed entry leaves a gap and the later numbers still match
    // registry positions.
    ++number;
    QWidget* window = entry.Open(hosts);
    if (!window) {
      std::fprintf(stderr, "not opened: %s\n", entry.Name.c_str());
      continue;
    }
    window->raise();
    SettleProgramWindows();
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d-", number);
    const auto file = std::filesystem::path(Folder) / (prefix + FileNameOf(entry.Name) + ".png");
    if (window->grab().save(QString::fromStdString(file.string()), "PNG")) ++written;
    else std::fprintf(stderr, "not written: %s\n", file.string().c_str());
    CloseProgramWindow(window);
  }
  return written;
}
