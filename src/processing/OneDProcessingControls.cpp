/*
 * Builds the small Qt widgets of a step dialog and passes what the user does to std::function
 * callbacks. The radio group keeps its own index beside the state of its buttons, so that a click
 * and a change from code can both be compared with the previous choice. The up-down counts its
 * clicks, while the spin button pair leaves its connections to its owner. The two Build functions
 * create their controls under the given parent and hand the pointers back through the caller's
 * containers.
 */
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "processing/OneDProcessingControls.h"

TOptionRadioGroup::TOptionRadioGroup(const QString& Caption, const std::vector<std::string>& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), buttons_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(4, 2, 4, 2);
  layout_->setSpacing(0);
  // idClicked comes from a click but not from setChecked, so setting the index from code does not
  // pass through here.
  QObject::connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == index_) return;
    index_ = id;
    if (OnClick) OnClick();
  });
  SetItems(Items);
}

void TOptionRadioGroup::Rebuild() {
  // buttons() returns a copy of the list, which allows removal during the loop.
  for (QAbstractButton* b : buttons_->buttons()) {
    buttons_->removeButton(b);
    delete b;
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    auto* b = new QRadioButton(QString::fromStdString(items_[i]), this);
    // The id equals the item's position, which lets the click handler use it directly as the
    // index.
    buttons_->addButton(b, int(i));
    layout_->addWidget(b);
  }
  if (index_ >= 0 && index_ < int(items_.size())) buttons_->button(index_)->setChecked(true);
}

void TOptionRadioGroup::SetItems(const std::vector<std::string>& Items) {
  items_ = Items;
  Rebuild();
}

std::string TOptionRadioGroup::ItemText(int Index) const {
  return Index >= 0 && Index < int(items_.size()) ? items_[size_t(Index)] : std::string();
}

void TOptionRadioGroup::SetItemIndexQuietly(int Index) {
  // With three items 7 becomes 2 and -5 becomes -1; with no items the result is -1 for any index.
  index_ = std::clamp(Index, -1, int(items_.size()) - 1);
  if (index_ >= 0) {
    buttons_->button(index_)->setChecked(true);
  } else if (QAbstractButton* checked = buttons_->checkedButton()) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for that
    // moment.
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
  }
}

void TOptionRadioGroup::SetItemIndex(int Index) {
  const int old = index_;
  SetItemIndexQuietly(Index);
  // Compared after clamping: asking for 7 while the last of three items is already set runs
  // nothing.
  if (index_ != old && OnClick) OnClick();
}

TUpDown::TUpDown(const QString& Hint, QWidget* Parent) : QWidget(Parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Up = new QToolButton(this);
  Up->setArrowType(Qt::UpArrow);
  Down = new QToolButton(this);
  Down->setArrowType(Qt::DownArrow);
  layout->addWidget(Up);
  layout->addWidget(Down);
  setToolTip(Hint);
  QObject::connect(Up, &QToolButton::clicked, this, [this] { Click(true); });
  QObject::connect(Down, &QToolButton::clicked, this, [this] { Click(false); });
}

void TUpDown::Click(bool Upwards) {
  // Moved before the callback, so OnClick reads the new position.
  Position += Upwards ? 1 : -1;
  if (OnClick) OnClick();
}

TSpinButton::TSpinButton(QWidget* Parent) : QWidget(Parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Up = new QToolButton(this);
  Up->setArrowType(Qt::UpArrow);
  Up->setFixedHeight(11);
  Down = new QToolButton(this);
  Down->setArrowType(Qt::DownArrow);
  Down->setFixedHeight(11);
  layout->addWidget(Up);
  layout->addWidget(Down);
}

TPreviewImage::TPreviewImage(int Width, int Height, QWidget* Parent)
    : QWidget(Parent), picture_(Width, Height, QImage::Format_RGB32) {
  picture_.fill(Qt::white);
  // The fixed size makes widget coordinates equal picture pixels, which the mouse callbacks rely
  // on.
  setFixedSize(Width, Height);
  // Without tracking, Qt reports mouse moves only while a button is held down.
  setMouseTracking(true);
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void TPreviewImage::mouseMoveEvent(QMouseEvent* Event) {
  if (OnMouseMove) OnMouseMove(int(Event->position().x()), int(Event->position().y()));
}

void TPreviewImage::mousePressEvent(QMouseEvent* Event) {
  if (OnMouseDown) OnMouseDown(int(Event->position().x()), int(Event->position().y()));
}

QGroupBox* BuildStepButtonBox(QWidget* Parent, const std::string& BoxName, const std::string& Caption,
                              const std::vector<TStepButtonFace>& Steps,
                              std::map<std::string, QRadioButton*>& Buttons, std::function<void(size_t)> OnClick) {
  auto* box = new QGroupBox(QString::fromStdString(Caption), Parent);
  box->setObjectName(QString::fromStdString(BoxName));
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(0);
  for (size_t i = 0; i < Steps.size(); ++i) {
    auto* b = new QRadioButton(QString::fromStdString(Steps[i].Name), box);
    b->setObjectName(QString::fromStdString(Steps[i].Control));
    b->setToolTip(QString::fromStdString(Steps[i].Hint));
    // Qt's automatic exclusion covers only buttons with the same parent, but the groups sit in
    // different boxes; the click handler below does the excluding instead.
    b->setAutoExclusive(false);
    layout->addWidget(b);
    Buttons[Steps[i].Name] = b;
    // Buttons is captured by reference and has to outlive the box, whereas OnClick is copied. The
    // loop sees buttons added to the map later by other groups.
    QObject::connect(b, &QRadioButton::clicked, box, [&Buttons, b, i, OnClick] {
      for (auto& [name, other] : Buttons)
        if (other != b) other->setChecked(false);
      // Without automatic exclusion a second click on the checked button would switch it off, so
      // it is checked again.
      b->setChecked(true);
      OnClick(i);
    });
  }
  layout->addStretch();
  return box;
}

void BuildParameterRows(QWidget* Box, QGridLayout* Grid, QObject* Filter, std::array<QLabel*, 5>& Labels,
                        std::array<QLineEdit*, 5>& Edits, std::array<TSpinButton*, 5>& Spins) {
  for (int r = 1; r <= 4; ++r) {
    const QString n = QString::number(r);
    const size_t k = size_t(r);
    Labels[k] = new QLabel(Box);
    Labels[k]->setObjectName("Filter" + n + "Label");
    Edits[k] = new QLineEdit(Box);
    Edits[k]->setObjectName("Filter" + n + "Edit");
    Edits[k]->setFixedWidth(90);
    Edits[k]->installEventFilter(Filter);
    Spins[k] = new TSpinButton(Box);
    Spins[k]->setObjectName("SpinButton" + n);
    Grid->addWidget(Labels[k], r - 1, 0);
    Grid->addWidget(Edits[k], r - 1, 1);
    Grid->addWidget(Spins[k], r - 1, 2);
  }
  // At least as designed; a longer caption widens the column.
  Grid->setColumnMinimumWidth(0, 110);
}
