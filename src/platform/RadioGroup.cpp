/*
 * Builds the radio buttons in a group box and keeps each button's id in the button group equal to
 * its item index, which the lookups by index rely on.
 */
#include <QRadioButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/RadioGroup.h"

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent,
                       Qt::Orientation orientation)
    : QGroupBox(caption, parent) {
  // The layout has to exist before SetItems runs, which adds the buttons to it.
  if (orientation == Qt::Vertical) new QVBoxLayout(this);
  else new QHBoxLayout(this);
  SetItems(items);
}

void RadioGroup::SetItems(const QStringList& items) {
  for (QAbstractButton* b : buttons_.buttons()) {
    buttons_.removeButton(b);
    delete b;
  }
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_.addButton(button, i);
    layout()->addWidget(button);
  }
}

void RadioGroup::SetItemIndex(int index) {
  if (QRadioButton* b = Item(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = buttons_.checkedButton()) {
    // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted for that
    // moment. An index without an item, such as -1, comes here and clears the choice.
    buttons_.setExclusive(false);
    checked->setChecked(false);
    buttons_.setExclusive(true);
  }
}

QRadioButton* RadioGroup::Item(int index) const { return qobject_cast<QRadioButton*>(buttons_.button(index)); }

QString RadioGroup::ItemText(int index) const {
  QRadioButton* b = Item(index);
  return b ? b->text() : QString();
}

void RadioGroup::SetItemText(int index, const QString& text) {
  if (QRadioButton* b = Item(index)) b->setText(text);
}
