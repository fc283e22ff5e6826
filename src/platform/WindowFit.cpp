#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/WindowFit.h"

namespace {

// Room the window manager's frame and title bar take on the screen.
constexpr int kFrameWidth = 8, kFrameHeight = 32;

constexpr char kScrollAreaName[] = "WindowFitScrollArea";

QScrollArea* ScrollAreaOf(QWidget* Window) {
  return Window->findChild<QScrollArea*>(kScrollAreaName, Qt::FindDirectChildrenOnly);
}

QScrollArea* NewScrollArea(QWidget* Window, QWidget* Content) {
  auto* area = new QScrollArea(Window);
  area->setObjectName(kScrollAreaName);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  // The first control of the window takes the focus, not the frame around it.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidget(Content);
  return area;
}

QScrollArea* WrapContent(QWidget* Window) {
  if (auto* main = qobject_cast<QMainWindow*>(Window)) {
    if (!main->centralWidget()) return nullptr;
    QWidget* content = main->takeCentralWidget();
    QScrollArea* area = NewScrollArea(main, content);
    main->setCentralWidget(area);
    return area;
  }
  QLayout* layout = Window->layout();
  if (!layout) return nullptr;
  auto* content = new QWidget;
  content->setObjectName("WindowFitContent");
  // Takes the layout, and the controls it holds, off the window.
  content->setLayout(layout);
  QScrollArea* area = NewScrollArea(Window, content);
  auto* outer = new QVBoxLayout(Window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(area);
  return area;
}

// Controls shown or hidden just now have only asked for a new layout; the
// innermost layouts are brought up to date first, so that the outer ones see
// the sizes their content needs now.
void ActivateLayouts(QWidget* Window) {
  const QList<QLayout*> layouts = Window->findChildren<QLayout*>();
  for (auto l = layouts.rbegin(); l != layouts.rend(); ++l) (*l)->activate();
}

}  // namespace

QSize WindowFrameRoom() { return {kFrameWidth, kFrameHeight}; }

QSize LargestWindowSize() {
  QSize size(1366, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight));
  return size;
}

void FitWindowToContent(QWidget* Window) {
  if (QLayout* layout = Window->layout()) layout->activate();
  Window->resize(Window->sizeHint().expandedTo(Window->minimumSizeHint()).boundedTo(LargestWindowSize()));
}

void FitWindowToScreen(QWidget* Window) {
  QScrollArea* area = ScrollAreaOf(Window);
  const bool first = !area;
  if (!area) area = WrapContent(Window);
  if (!area || !area->widget()) return;
  QWidget* content = area->widget();
  ActivateLayouts(Window);
  content->adjustSize();
  // What the window needs beside its content: menu bar, status bar, margins.
  const QSize around = Window->sizeHint() - area->sizeHint();
  const QSize want = content->sizeHint().expandedTo(content->minimumSizeHint()) + around.expandedTo(QSize(0, 0));
  const QSize largest = LargestWindowSize();
  QSize size = want.boundedTo(largest);
  // A scroll bar in one direction takes room from the other.
  const int bar = Window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Window);
  if (want.height() > largest.height()) size.setWidth(std::min(largest.width(), want.width() + bar));
  if (want.width() > largest.width()) size.setHeight(std::min(largest.height(), want.height() + bar));
  Window->resize(first ? size : size.expandedTo(Window->size()).boundedTo(largest.expandedTo(Window->size())));
}

int LineEditWidthFor(const QLineEdit* Edit, const QString& Text) {
  QStyleOptionFrame opt;
  opt.initFrom(Edit);
  opt.lineWidth = Edit->hasFrame() ? Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, Edit) : 0;
  const QMargins margins = Edit->textMargins();
  // The edit keeps 2 px free at either side of its text and one for the cursor.
  const QSize text(Edit->fontMetrics().horizontalAdvance(Text) + 2 * 2 + 1 + margins.left() + margins.right(),
                   Edit->fontMetrics().height());
  return Edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, Edit).width();
}

void PlaceBeside(QWidget* Tool, const QWidget* Owner) {
  const QRect owner = Owner->frameGeometry();
  QRect screen(0, 0, 1366, 768);
  if (QScreen* s = Owner->screen()) screen = s->availableGeometry();
  const QSize size = Tool->frameGeometry().size().expandedTo(Tool->size());
  int x = owner.right() + 1;
  if (x + size.width() - 1 > screen.right()) x = owner.left() - size.width();
  if (x < screen.left()) x = screen.right() + 1 - size.width();
  const int y = std::clamp(owner.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  Tool->move(x, y);
}

void PlaceOnScreen(QWidget* Window, const QRect& Geometry) {
  // A control inside a window lies where its window puts it.
  if (!Window->isWindow()) {
    Window->setGeometry(Geometry);
    return;
  }
  QScreen* screen = QGuiApplication::screenAt(Geometry.center());
  if (!screen) screen = Window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) {
    Window->setGeometry(Geometry);
    return;
  }
  const QRect area = screen->availableGeometry();
  // The frame the window manager puts around it: as it is once known, else
  // the room a frame usually takes.
  QMargins frame(kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, kFrameWidth / 2, kFrameWidth / 2);
  const QRect outer = Window->frameGeometry(), inner = Window->geometry();
  if (outer != inner)
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  const QRect room = area.marginsRemoved(frame);
  const QSize size = Geometry.size().boundedTo(room.size()).expandedTo(QSize(1, 1));
  const int x = std::clamp(Geometry.left(), room.left(), std::max(room.left(), room.right() + 1 - size.width()));
  const int y = std::clamp(Geometry.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  const QRect placed(QPoint(x, y), size);
  if (placed != Window->geometry()) Window->setGeometry(placed);
}

void KeepOnScreen(QWidget* Window) { PlaceOnScreen(Window, Window->geometry()); }

void FitTableToColumns(QTableView* Table) {
  int width = 2 * Table->frameWidth();
  if (!Table->verticalHeader()->isHidden()) width += Table->verticalHeader()->sizeHint().width();
  const int columns = Table->model() ? Table->model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c)
    if (!Table->isColumnHidden(c)) width += Table->columnWidth(c);
  if (Table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    width += Table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Table);
  Table->setMinimumWidth(width);
}
