#pragma once
// A captioned group of radio buttons with one chosen item, addressed by index.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

class RadioGroup : public QGroupBox {
 public:
  // The items one below the other, or side by side with Qt::Horizontal.
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr,
             Qt::Orientation orientation = Qt::Vertical);

  int ItemIndex() const { return buttons_.checkedId(); }  // -1: none chosen
  void SetItemIndex(int index);
  int ItemCount() const { return int(buttons_.buttons().size()); }
  QString ItemText(int index) const;
  void SetItemText(int index, const QString& text);
  QRadioButton* Item(int index) const;
  // Replaces every item; none is chosen afterwards.
  void SetItems(const QStringList& items);

 private:
  QButtonGroup buttons_;
};
