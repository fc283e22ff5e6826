/*
 * Shows Qt's file dialog for one request and returns the chosen files with the filter in use. The
 * request's filter text is parsed into entries, each of which becomes a Qt name filter with
 * case-blind patterns. The folder, filters, suffix, file name and mode are all set before the
 * dialog runs, and the results are read only after it was accepted.
 */
#include <QFileDialog>
#include <QStringList>

#include "platform/QtFileChooser.h"
#include "platform/Paths.h"

QString CaseBlindGlob(const std::string& pattern) {
  QString out;
  for (const QChar c : QString::fromStdString(pattern)) {
    // Digits, dots, wildcards and letters without case pass through unchanged: "*.7z" becomes
    // "*.7[zZ]".
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      out += '[';
      out += c.toLower();
      out += c.toUpper();
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

QStringList QtNameFilters(const std::string& filter) {
  QStringList filters;
  for (const FileFilterEntry& e : ParseFileFilter(filter)) {
    QStringList globs;
    for (const std::string& p : e.Patterns) globs << CaseBlindGlob(p);
    // Qt reads the patterns from the last parentheses; the description's own
    // "(*.dat)" must not be taken for them.
    QString description = QString::fromStdString(e.Description);
    // A description "Data (*.dat)" with the pattern "*.dat" ends up as "Data [*.dat]
    // (*.[dD][aA][tT])".
    description.replace('(', '[').replace(')', ']');
    filters << description + " (" + globs.join(' ') + ")";
  }
  return filters;
}

FileDialogResult QtFileChooser::choose(FileDialogKind kind, const FileDialogRequest& request) {
  FileDialogResult result;
  // Set first, so that a cancelled dialog hands back the filter index it was asked with.
  result.FilterIndex = request.FilterIndex;
  QFileDialog dialog(parent_, QString::fromStdString(request.Title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const std::filesystem::path folder = ResolveCaseInsensitive(FromStoredName(request.InitialFolder));
  if (!request.InitialFolder.empty()) dialog.setDirectory(QString::fromStdString(folder.string()));
  const QStringList filters = QtNameFilters(request.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1, so 2 selects filters[1]; a value outside the list leaves the
    // dialog's own selection.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
      dialog.selectNameFilter(filters[request.FilterIndex - 1]);
  }
  if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
  if (!request.FileName.empty()) dialog.selectFile(QString::fromStdString(request.FileName));
  switch (kind) {
    case FileDialogKind::OpenSingle:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogKind::OpenMulti:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
    case FileDialogKind::Save:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
  }
  if (dialog.exec() != QDialog::Accepted) return result;
  for (const QString& f : dialog.selectedFiles()) result.Files.push_back(f.toStdString());
  // indexOf gives -1 for a filter that is not in the list; that becomes 0 here and falls back to
  // the requested index.
  result.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (result.FilterIndex < 1) result.FilterIndex = request.FilterIndex;
  result.Accepted = !result.Files.empty();
  return result;
}
