#include "shell/WindowFitCheck.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>
#include <set>

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

// What a control is called in a finding: its class, name and caption.
std::string Describe(const QWidget* w, const QString& caption = QString()) {
  std::string d = w->metaObject()->className();
  if (!w->objectName().isEmpty()) d += " " + Text(w->objectName());
  if (!caption.isEmpty()) d += " \"" + Text(caption) + "\"";
  return d;
}

// A control of the window that is shown and has a size (one without draws nothing).
bool Drawn(const QWidget* w, const QWidget* window) {
  return !w->isWindow() && w->isVisibleTo(window) && !w->size().isEmpty();
}

QString WithoutMnemonic(QString s) {
  s.replace("&&", QString(QChar(0xE000)));
  s.remove('&');
  s.replace(QChar(0xE000), '&');
  return s;
}

int TextWidth(const QWidget* w, const QString& text) {
  return w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

void ButtonOption(const QAbstractButton* b, QStyleOptionButton& opt) {
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  if (auto* p = qobject_cast<const QPushButton*>(b)) {
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
  }
}

// The room a button's caption is drawn in.
QRect ButtonTextRoom(const QAbstractButton* b) {
  QStyle* style = b->style();
  QStyleOptionButton opt;
  ButtonOption(b, opt);
  QRect room;
  if (qobject_cast<const QCheckBox*>(b)) {
    room = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
  } else if (qobject_cast<const QRadioButton*>(b)) {
    room = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
  } else if (auto* t = qobject_cast<const QToolButton*>(b)) {
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    room = b->rect().adjusted(frame, frame, -frame, -frame);
    if (t->menu() || t->popupMode() == QToolButton::MenuButtonPopup)
      room.setRight(room.right() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b));
  } else {
    room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    if (opt.features & QStyleOptionButton::HasMenu)
      room.setRight(room.right() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b));
  }
  if (!b->icon().isNull()) room.setLeft(room.left() + b->iconSize().width() + 4);
  return room;
}

void CheckButton(const QAbstractButton* b, std::vector<std::string>& out) {
  if (b->text().isEmpty()) return;
  const QRect room = ButtonTextRoom(b);
  const int need = TextWidth(b, b->text());
  const int high = b->fontMetrics().height();
  if (need > room.width() || high > room.height() + 2)
    out.push_back(Describe(b, b->text()) + ": caption needs " + std::to_string(need) + " x " + std::to_string(high) +
                  " px, has " + std::to_string(room.width()) + " x " + std::to_string(room.height()));
}

void CheckLabel(const QLabel* l, std::vector<std::string>& out) {
  const QString text = l->text();
  if (text.isEmpty() || l->hasScaledContents()) return;
  QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  if (l->indent() > 0) room.setLeft(room.left() + l->indent());
  else if (l->indent() < 0 && l->frameWidth() > 0) room.setLeft(room.left() + l->fontMetrics().horizontalAdvance('x') / 2);
  QSize need;
  const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (rich) {
    QTextDocument doc;
    doc.setDefaultFont(l->font());
    doc.setDocumentMargin(0);
    doc.setHtml(text);
    if (l->wordWrap()) doc.setTextWidth(room.width());
    need = QSize(l->wordWrap() ? 0 : int(doc.idealWidth() + 0.5), int(doc.size().height() + 0.5));
  } else {
    int flags = Qt::TextExpandTabs | (l->textInteractionFlags() ? 0 : Qt::TextShowMnemonic);
    if (l->wordWrap()) flags |= Qt::TextWordWrap;
    const QRect bound = l->fontMetrics().boundingRect(QRect(0, 0, l->wordWrap() ? room.width() : 100000, 100000),
                                                      flags, text);
    need = QSize(l->wordWrap() ? 0 : bound.width(), bound.height());
  }
  if (need.width() > room.width() || need.height() > room.height())
    out.push_back(Describe(l, text.left(60)) + ": text needs " + std::to_string(need.width()) + " x " +
                  std::to_string(need.height()) + " px, has " + std::to_string(room.width()) + " x " +
                  std::to_string(room.height()));
}

QRect GroupTitle(const QGroupBox* g) {
  QStyleOptionGroupBox opt;
  opt.initFrom(g);
  opt.text = g->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = Qt::Alignment(g->alignment());
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  if (g->isCheckable())
    title = title.united(g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, g));
  return title;
}

void CheckGroupBox(const QGroupBox* g, std::vector<std::string>& out) {
  if (g->title().isEmpty()) return;
  const QRect title = GroupTitle(g);
  const int need = TextWidth(g, g->title());
  if (title.left() < 0 || title.right() > g->rect().right() || need > g->width())
    out.push_back(Describe(g, g->title()) + ": title needs " + std::to_string(title.width()) + " px, box is " +
                  std::to_string(g->width()));
  for (const QWidget* c : g->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!Drawn(c, g)) continue;
    if (c->geometry().intersects(title))
      out.push_back(Describe(c) + " lies over the title of " + Describe(g, g->title()));
  }
}

void CheckComboBox(const QComboBox* c, std::vector<std::string>& out) {
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  opt.frame = c->hasFrame();
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  // Every choice is shown in the field once it is chosen.
  for (int i = 0; i < c->count(); ++i) {
    const QString item = c->itemText(i);
    const int need = c->fontMetrics().horizontalAdvance(item) + (c->isEditable() ? 4 : 2);
    if (need > field.width()) {
      out.push_back(Describe(c, item) + ": choice needs " + std::to_string(need) + " px, field has " +
                    std::to_string(field.width()));
      return;
    }
  }
}

void CheckTabBar(const QTabBar* t, std::vector<std::string>& out) {
  const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
  for (int i = 0; i < t->count(); ++i) {
    if (!t->isTabVisible(i)) continue;
    const int need = TextWidth(t, t->tabText(i)) + space;
    if (need > t->tabRect(i).width() + 1)
      out.push_back(Describe(t, t->tabText(i)) + ": tab needs " + std::to_string(need) + " px, has " +
                    std::to_string(t->tabRect(i).width()));
  }
}

void CheckMenuBar(const QMenuBar* bar, std::vector<std::string>& out) {
  std::set<QString> titles;
  for (const QAction* a : bar->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    const QString title = WithoutMnemonic(a->text());
    if (!titles.insert(title.toLower()).second) out.push_back(Describe(bar) + ": menu \"" + Text(title) + "\" twice");
  }
  // "Exit" ends its menu: nothing stands below it.
  for (const QAction* title : bar->actions()) {
    const QMenu* menu = title->menu();
    if (!menu) continue;
    const QAction* last = nullptr;
    for (const QAction* a : menu->actions())
      if (a->isVisible() && !a->isSeparator()) last = a;
    for (const QAction* a : menu->actions())
      if (a != last && a->isVisible() && WithoutMnemonic(a->text()).compare("Exit", Qt::CaseInsensitive) == 0)
        out.push_back(Describe(bar) + ": items below \"Exit\" in menu \"" + Text(WithoutMnemonic(title->text())) +
                      "\"");
  }
  // Titles that do not fit go behind the extension button, out of sight.
  for (const QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->isVisibleTo(bar)) out.push_back(Describe(bar) + ": menu titles hidden behind the extension button");
}

bool Scrolled(const QWidget* parent) {
  const QWidget* area = parent->parentWidget();
  auto* scroll = qobject_cast<const QAbstractScrollArea*>(area);
  return scroll && scroll->viewport() == parent;
}

void CheckChildren(const QWidget* parent, const QWidget* window, std::vector<std::string>& out) {
  std::vector<const QWidget*> shown;
  for (const QWidget* c : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (Drawn(c, window)) shown.push_back(c);
  const bool scrolled = Scrolled(parent);
  for (size_t i = 0; i < shown.size(); ++i) {
    const QRect a = shown[i]->geometry();
    if (!scrolled && !parent->rect().contains(a))
      out.push_back(Describe(shown[i]) + " at " + std::to_string(a.x()) + "," + std::to_string(a.y()) + " " +
                    std::to_string(a.width()) + " x " + std::to_string(a.height()) + " reaches outside " +
                    Describe(parent) + " (" + std::to_string(parent->width()) + " x " +
                    std::to_string(parent->height()) + ")");
    for (size_t k = i + 1; k < shown.size(); ++k)
      if (a.intersects(shown[k]->geometry()))
        out.push_back(Describe(shown[i]) + " and " + Describe(shown[k]) + " overlap in " + Describe(parent));
  }
}

void CheckWidget(const QWidget* w, const QWidget* window, std::vector<std::string>& out) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) CheckButton(b, out);
  else if (auto* l = qobject_cast<const QLabel*>(w)) CheckLabel(l, out);
  else if (auto* c = qobject_cast<const QComboBox*>(w)) CheckComboBox(c, out);
  else if (auto* t = qobject_cast<const QTabBar*>(w)) CheckTabBar(t, out);
  else if (auto* m = qobject_cast<const QMenuBar*>(w)) CheckMenuBar(m, out);
  if (auto* g = qobject_cast<const QGroupBox*>(w)) CheckGroupBox(g, out);
  CheckChildren(w, window, out);
  for (const QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (Drawn(c, window)) CheckWidget(c, window, out);
}

QSize ScreenLimit() {
  QSize size(1366, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableGeometry().size());
  return size;
}

}  // namespace

std::vector<std::string> WindowFitFindings(QWidget* Window) {
  std::vector<std::string> out;
  const QSize largest = ScreenLimit();
  if (Window->width() > largest.width() || Window->height() > largest.height())
    out.push_back("window is " + std::to_string(Window->width()) + " x " + std::to_string(Window->height()) +
                  " px, larger than " + std::to_string(largest.width()) + " x " + std::to_string(largest.height()));
  CheckWidget(Window, Window, out);
  return out;
}
