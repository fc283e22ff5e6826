#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariant>
#include <algorithm>

#include "platform/WindowFit.h"

namespace {

// Room the window manager's frame and title bar take on the screen.
constexpr int kFrameWidth = 8, kFrameHeight = 32;

constexpr char kScrollAreaName[] = "WindowFitScrollArea";

// The frame the window manager puts around a window: as it is once known,
// else the room a frame usually takes.
QMargins FrameAround(const QWidget* Window) {
  const QRect outer = Window->frameGeometry(), inner = Window->geometry();
  if (outer == inner) return QMargins(kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, kFrameWidth / 2, kFrameWidth / 2);
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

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
  // A window on the screen would show its moved controls only once the
  // event loop runs again.
  if (Window->isVisible()) area->show();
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
  const QRect room = area.marginsRemoved(FrameAround(Window));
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

void FitListToLines(QListWidget* List) {
  int widest = 0;
  for (int i = 0; i < List->count(); ++i)
    widest = std::max(widest, List->fontMetrics().horizontalAdvance(List->item(i)->text()));
  // An item keeps a few pixels free at either side of its text.
  int width = widest + 2 * List->spacing() + 8 + 2 * List->frameWidth();
  if (List->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    width += List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List);
  const QMargins margins = List->window()->contentsMargins();
  List->setMinimumWidth(std::min(width, LargestWindowSize().width() - margins.left() - margins.right() - 24));
}

namespace {

constexpr char kCentredProperty[] = "vorlenOpensCentred";
constexpr char kJustShownProperty[] = "vorlenJustShown";

bool Guarded(const QWidget* W) {
  if (!W->isWindow()) return false;
  switch (W->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
      return true;
    default:
      return false;
  }
}

QRect ScreenArea(const QWidget* Window) {
  QScreen* screen = Window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

void CentreOnScreen(QWidget* Window) {
  if (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect area = ScreenArea(Window);
  const QMargins frame = FrameAround(Window);
  const QSize outer = Window->size().grownBy(frame);
  const QPoint corner(area.left() + std::max(0, (area.width() - outer.width()) / 2) + frame.left(),
                      area.top() + std::max(0, (area.height() - outer.height()) / 2) + frame.top());
  PlaceOnScreen(Window, QRect(corner, Window->size()));
}

// The least size the window's content asks for is larger than a window may
// be: its groups shown together need more room than the screen has.
bool ContentTooLarge(const QWidget* Window) {
  const QSize largest = LargestWindowSize(), least = Window->minimumSize();
  return least.width() > largest.width() || least.height() > largest.height();
}

// A window whose content needs more room than the screen has scrolls it;
// one opening larger than the screen (AtShow) is made smaller. True when the
// window was made smaller.
bool FitIfLarger(QWidget* Window, bool AtShow) {
  // A maximised window is the screen's size by the window manager's rule.
  if (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return false;
  const QSize largest = LargestWindowSize();
  const bool content = ContentTooLarge(Window);
  const bool size = Window->width() > largest.width() || Window->height() > largest.height();
  if (!content && !(AtShow && size)) return false;
  if (content && (Window->layout() || qobject_cast<QMainWindow*>(Window))) FitWindowToScreen(Window);
  if (Window->width() > largest.width() || Window->height() > largest.height()) {
    Window->setMinimumSize(Window->minimumSize().boundedTo(largest));
    Window->resize(Window->size().boundedTo(largest));
  }
  return true;
}

class WindowScreenGuard : public QObject {
 public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (type != QEvent::Show && type != QEvent::LayoutRequest && type != QEvent::Resize) return false;
    if (busy_ || !Watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(Watched);
    if (!Guarded(window)) return false;
    busy_ = true;
    if (type == QEvent::Show) {
      if (!Event->spontaneous()) Shown(window);
    } else if (type == QEvent::LayoutRequest) {
      if (window->isVisible()) Relaid(window);
    } else if (window->isVisible()) {
      const auto* resize = static_cast<QResizeEvent*>(Event);
      if (window->property(kJustShownProperty).toBool()) {
        CentreOnScreen(window);  // sized by its opener right after showing
      } else if (ContentTooLarge(window)) {
        // A layout that grew the window outside a layout request (a group
        // shown while the window is up) is dealt with once the resize is done.
        Later(window);
      } else if (!Event->spontaneous() && (resize->size().width() > resize->oldSize().width() ||
                                           resize->size().height() > resize->oldSize().height())) {
        // Grown by its layout or its opener, not by the user's hand: it
        // stays on the screen.
        if (!ScreenArea(window).contains(window->geometry())) KeepOnScreen(window);
      }
    }
    busy_ = false;
    return false;
  }

 private:
  static void Shown(QWidget* Window) {
    const bool smaller = FitIfLarger(Window, true);
    if (Window->property(kCentredProperty).toBool()) {
      CentreOnScreen(Window);
      Window->setProperty(kJustShownProperty, true);
      QPointer<QWidget> shown(Window);
      QTimer::singleShot(0, Window, [shown] {
        if (shown) shown->setProperty(kJustShownProperty, QVariant());
      });
    } else if (smaller || !ScreenArea(Window).contains(Window->geometry())) {
      KeepOnScreen(Window);
    }
  }
  // The window's layout takes the size its content asks for now (its groups
  // shown or hidden): a window whose content grew past the screen scrolls
  // it, and one that grew off the screen's edge comes back onto it. One the
  // user (or its opener) made larger is left as it is.
  static void Relaid(QWidget* Window) {
    const QSize before = Window->size();
    if (QLayout* layout = Window->layout()) layout->activate();
    const bool smaller = FitIfLarger(Window, false);
    if (smaller || (Window->size() != before && !ScreenArea(Window).contains(Window->geometry())))
      KeepOnScreen(Window);
  }
  void Later(QWidget* Window) {
    QPointer<QWidget> grown(Window);
    QTimer::singleShot(0, this, [this, grown] {
      if (!grown || !grown->isVisible() || busy_) return;
      busy_ = true;
      if (FitIfLarger(grown, false)) KeepOnScreen(grown);
      busy_ = false;
    });
  }
  bool busy_ = false;
};

QPointer<WindowScreenGuard> g_guard;

}  // namespace

void InstallWindowScreenGuard(bool On) {
  if (On && !g_guard && qApp) {
    g_guard = new WindowScreenGuard;
    qApp->installEventFilter(g_guard);
  } else if (!On && g_guard) {
    delete g_guard;  // leaves the application's filters with it
  }
}

void OpenCentredOnScreen(QWidget* Window) { Window->setProperty(kCentredProperty, true); }
