#pragma once
// The file chooser of the running program: Qt's own file dialog (the same on
// every desktop), with the system's filters made blind to letter case.
#include <QString>
#include <QStringList>
#include <string>

#include "platform/FileChooser.h"

class QWidget;

class QtFileChooser : public FileChooser {
 public:
  explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  FileDialogResult choose(FileDialogKind kind, const FileDialogRequest& request) override;

 private:
  QWidget* parent_;
};

// "*.dat" becomes "*.[dD][aA][tT]": Qt's name filters heed case on Linux.
QString CaseBlindGlob(const std::string& pattern);
// The system's filter as Qt name filters, "description (patterns)" each.
QStringList QtNameFilters(const std::string& filter);
