/*
 * Makes named buttons, check boxes and line edits that belong to the given parent, and reads an
 * edit's text back as a UTF-8 string.
 */
#pragma once
// Control makers shared by the header editor windows.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

namespace header_windows {

inline QPushButton* Button(const char* Name, const char* Caption, QWidget* Parent, bool Toggle = false) {
  // The parent owns the control and deletes it, so callers keep the pointer without freeing it.
  auto* b = new QPushButton(QString::fromUtf8(Caption), Parent);
  b->setObjectName(Name);
  b->setCheckable(Toggle);
  return b;
}
inline QCheckBox* Check(const char* Name, const char* Caption, QWidget* Parent, bool On = false) {
  auto* c = new QCheckBox(QString::fromUtf8(Caption), Parent);
  c->setObjectName(Name);
  c->setChecked(On);
  return c;
}
inline QLineEdit* Edit(const char* Name, QWidget* Parent) {
  auto* e = new QLineEdit(Parent);
  e->setObjectName(Name);
  return e;
}
inline std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace header_windows
