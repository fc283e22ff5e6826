/*
 * Walks the widget tree of an open window and collects one text line for each fault found.
 * WindowFitFindings first judges the window as a whole against the screen and its own tool
 * windows. CheckWidget then descends from the window, picks the checks by the class of the
 * control, and hands one shared vector down for them to append to. Many of the checks work alike:
 * find the rectangle a control draws its text in, measure the text in the control's font, and
 * report when it needs more than it has. Geometry is read as it stands at the call, so layouts
 * must have settled before.
 */
#include "shell/WindowFitCheck.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/ColorCaption.h"
#include "platform/WindowFit.h"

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
  // isVisibleTo asks whether the control would show if the window did, so the answer does not hang
  // on the window being on screen. Child dialogs and tool windows drop out through isWindow: their
  // geometry is in screen coordinates and cannot be compared with that of siblings.
  return !w->isWindow() && w->isVisibleTo(window) && !w->size().isEmpty();
}

// Gives a caption as the user reads it. A doubled "&" stands for a real ampersand, so it is parked
// as a private-use character while the single marks are removed: "Save && E&xit" becomes "Save &
// Exit". Removing the marks first would lose the real one too.
QString WithoutMnemonic(QString s) {
  s.replace("&&", QString(QChar(0xE000)));
  s.remove('&');
  s.replace(QChar(0xE000), '&');
  return s;
}

// The mnemonic flag keeps the "&" from counting, so "&Close" measures as "Close". With line breaks
// in the text, the result is the width of the widest line.
int TextWidth(const QWidget* w, const QString& text) {
  return w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// Rebuilds by hand the option a button gives its style, because the widget's own initStyleOption
// is protected. The feature flags matter: a style may size the contents by them, and
// ButtonTextRoom reads HasMenu back.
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
  // For check boxes and radio buttons the style's contents rectangle leaves out the indicator, so
  // just the part beside it counts as room.
  if (qobject_cast<const QCheckBox*>(b)) {
    room = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
  } else if (qobject_cast<const QRadioButton*>(b)) {
    room = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
  } else if (auto* t = qobject_cast<const QToolButton*>(b)) {
    // A tool button's room is worked out here from its rectangle: the frame goes off all four
    // sides, then the menu arrow off the right. With a 2 px frame, a 60 px button keeps 56 px
    // before the arrow.
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    room = b->rect().adjusted(frame, frame, -frame, -frame);
    if (t->menu() || t->popupMode() == QToolButton::MenuButtonPopup)
      room.setRight(room.right() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b));
  } else {
    room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    if (opt.features & QStyleOptionButton::HasMenu)
      room.setRight(room.right() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b));
  }
  // The icon stands left of the caption and takes its width plus a 4 px gap: a 16 px icon leaves
  // 20 px less for the text.
  if (!b->icon().isNull()) room.setLeft(room.left() + b->iconSize().width() + 4);
  return room;
}

void CheckButton(const QAbstractButton* b, std::vector<std::string>& out) {
  if (b->text().isEmpty()) return;
  const QRect room = ButtonTextRoom(b);
  const int need = TextWidth(b, b->text());
  const int high = b->fontMetrics().height();
  // The width must fit exactly, while the height has 2 px of tolerance: a font 15 px high passes
  // in a room of 13 px and is reported at 12. The height is that of one line, whatever the caption
  // holds.
  if (need > room.width() || high > room.height() + 2)
    out.push_back(Describe(b, b->text()) + ": caption needs " + std::to_string(need) + " x " + std::to_string(high) +
                  " px, has " + std::to_string(room.width()) + " x " + std::to_string(room.height()));
}

void CheckLabel(const QLabel* l, std::vector<std::string>& out) {
  const QString text = l->text();
  if (text.isEmpty() || l->hasScaledContents()) return;
  // contentsRect already excludes the frame, but the label's margin comes on top of it at every
  // side.
  QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  // A negative indent is QLabel's default and means half the width of an "x" when the label has a
  // frame, and nothing without one. It is taken from the left here, whatever the alignment.
  if (l->indent() > 0) room.setLeft(room.left() + l->indent());
  else if (l->indent() < 0 && l->frameWidth() > 0) room.setLeft(room.left() + l->fontMetrics().horizontalAdvance('x') / 2);
  QSize need;
  // AutoText leaves the choice to the text itself, so the same test QLabel uses decides which of
  // the two ways measures it.
  const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (rich) {
    QTextDocument doc;
    doc.setDefaultFont(l->font());
    // A text document has a margin of its own by default, which would be added to the need and
    // report labels that fit.
    doc.setDocumentMargin(0);
    doc.setHtml(text);
    if (l->wordWrap()) doc.setTextWidth(room.width());
    // Wrapped text is laid out to the width of the room, so its width counts as 0 and a lack of
    // room shows in the height: three lines of 15 px need 45 px and are reported in a label 30 px
    // high. The 0.5 rounds to the nearest pixel.
    need = QSize(l->wordWrap() ? 0 : int(doc.idealWidth() + 0.5), int(doc.size().height() + 0.5));
  } else {
    // A label shows its "&" as a key mark when it has a control to give the key to.
    int flags = Qt::TextExpandTabs | (l->buddy() ? Qt::TextShowMnemonic : 0);
    // The huge bounds below stand for no limit. With word wrap the width is the room's instead, so
    // that the lines break about where the label breaks them.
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

// Asks the style where the title stands, in the group box's own coordinates. For a checkable box
// the check mark's rectangle is joined to it, so a control lying over the mark counts as lying
// over the title.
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
  // A title too long for its box can stick out at either end, depending on its alignment. The text
  // width is compared as well, which still finds the fault where a style trims the title's
  // rectangle to the box.
  if (title.left() < 0 || title.right() > g->rect().right() || need > g->width())
    out.push_back(Describe(g, g->title()) + ": title needs " + std::to_string(title.width()) + " px, box is " +
                  std::to_string(g->width()));
  // Direct children have their geometry in the group box's coordinates, the same as the title
  // rectangle, so the two can be compared without mapping.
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
      // One finding per box is enough: the first choice that is too wide ends the search, and
      // later, wider ones are not listed.
      return;
    }
  }
}

void CheckTabBar(const QTabBar* t, std::vector<std::string>& out) {
  const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
  for (int i = 0; i < t->count(); ++i) {
    if (!t->isTabVisible(i)) continue;
    // The style's padding belongs to the need, and 1 px is forgiven: a text of 50 px with 24 px of
    // padding needs 74, passes in a tab of 73 and is reported at 72.
    const int need = TextWidth(t, t->tabText(i)) + space;
    if (need > t->tabRect(i).width() + 1)
      out.push_back(Describe(t, t->tabText(i)) + ": tab needs " + std::to_string(need) + " px, has " +
                    std::to_string(t->tabRect(i).width()));
  }
}

// Descends into submenus, with the path growing as "File > Export" for the message. The set is new
// for each menu, so the same item may stand in two different menus.
void CheckMenuItems(const QMenu* menu, const QString& path, std::vector<std::string>& out) {
  std::set<QString> items;
  for (const QAction* a : menu->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    const QString item = WithoutMnemonic(a->text());
    // insert reports false when the text is already there. Case and key marks are gone by then, so
    // "&Save" and "sa&ve" count as the same item.
    if (!items.insert(item.toLower()).second)
      out.push_back("menu \"" + Text(path) + "\": item \"" + Text(item) + "\" twice");
    if (a->menu()) CheckMenuItems(a->menu(), path + " > " + item, out);
  }
}

void CheckMenuBar(const QMenuBar* bar, std::vector<std::string>& out) {
  std::set<QString> titles;
  for (const QAction* a : bar->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    const QString title = WithoutMnemonic(a->text());
    if (!titles.insert(title.toLower()).second) out.push_back(Describe(bar) + ": menu \"" + Text(title) + "\" twice");
  }
  // "Exit" ends its menu: nothing stands below it but the recent files of
  // the 2D window's File menu.
  for (const QAction* title : bar->actions()) {
    const QMenu* menu = title->menu();
    if (!menu) continue;
    // Ends up as the lowest visible item that is neither a separator nor a recent file. With Open,
    // Exit and a recent file it is Exit, which passes; with Open, Exit and Help it is Help, and
    // Exit is reported.
    const QAction* last = nullptr;
    for (const QAction* a : menu->actions())
      if (a->isVisible() && !a->isSeparator() && !a->objectName().startsWith("RecentFile")) last = a;
    for (const QAction* a : menu->actions())
      if (a != last && a->isVisible() && WithoutMnemonic(a->text()).compare("Exit", Qt::CaseInsensitive) == 0)
        out.push_back(Describe(bar) + ": items below \"Exit\" in menu \"" + Text(WithoutMnemonic(title->text())) +
                      "\"");
  }
  // An item twice in one menu leaves the user to guess which one acts.
  for (const QAction* title : bar->actions())
    if (const QMenu* menu = title->menu()) CheckMenuItems(menu, WithoutMnemonic(title->text()), out);
  // Titles that do not fit go behind the extension button, out of sight.
  for (const QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->isVisibleTo(bar)) out.push_back(Describe(bar) + ": menu titles hidden behind the extension button");
}

// True for the viewport of a scroll area. Its children may reach past its edges, because scrolling
// brings the rest into view, so CheckChildren does not report them as outside.
bool Scrolled(const QWidget* parent) {
  const QWidget* area = parent->parentWidget();
  auto* scroll = qobject_cast<const QAbstractScrollArea*>(area);
  return scroll && scroll->viewport() == parent;
}

// Siblings share their parent's coordinates, so plain rectangles decide. Controls that merely
// touch do not overlap: one 10 px wide at x = 0 ends at pixel 9, and its neighbour may begin at
// 10.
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
    // Starting after i compares each pair once and keeps a control from being compared with
    // itself.
    for (size_t k = i + 1; k < shown.size(); ++k)
      if (a.intersects(shown[k]->geometry()))
        out.push_back(Describe(shown[i]) + " and " + Describe(shown[k]) + " overlap in " + Describe(parent));
  }
}


// ---------------------------------------------------------------- readable text

// What a control without a background of its own is drawn on.
QColor BackgroundBehind(const QWidget* w) {
  // Climbs from the control itself to the nearest widget that fills its background, at the latest
  // the window. The Active colours are read so that the result does not depend on which window has
  // the focus.
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p->autoFillBackground() || p->isWindow()) return p->palette().color(QPalette::Active, p->backgroundRole());
  return w->palette().color(QPalette::Active, QPalette::Window);
}

// A button draws its caption on its own face unless it is flat.
bool OwnFace(const QAbstractButton* b) {
  if (auto* p = qobject_cast<const QPushButton*>(b)) return !p->isFlat();
  if (auto* t = qobject_cast<const QToolButton*>(b)) return !t->autoRaise();
  return false;
}

void CheckContrast(const QWidget* w, const QString& text, std::vector<std::string>& out) {
  // A disabled control is left out, since its greyed text is faint by design.
  if (text.isEmpty() || !w->isEnabled()) return;
  QColor ink, ground;
  const QPalette& p = w->palette();
  // The ink and the ground must come from the same surface: a button with a face of its own uses
  // the two button colours, anything else its foreground role and whatever lies behind it. Only
  // palettes are read, not pixels.
  if (auto* b = qobject_cast<const QAbstractButton*>(w); b && OwnFace(b)) {
    ink = p.color(QPalette::Active, QPalette::ButtonText);
    ground = p.color(QPalette::Active, QPalette::Button);
  } else {
    ink = p.color(QPalette::Active, w->foregroundRole());
    ground = BackgroundBehind(w);
  }
  const double ratio = ColorContrast(ink, ground);
  if (ratio < 3.0) {
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.2f", ratio);
    out.push_back(Describe(w, text.left(60)) + ": text " + Text(ink.name()) + " on " + Text(ground.name()) +
                  " has a contrast of " + figure + ":1, less than 3:1");
  }
}

// ---------------------------------------------------------- whole values shown

void CheckLineEdit(const QLineEdit* e, std::vector<std::string>& out) {
  // In the other echo modes the box does not draw the text as typed, so its width would say
  // nothing about what is shown.
  if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return;
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  opt.midLineWidth = 0;
  // The option is filled as for a sunken edit frame, so that the style returns the contents
  // rectangle it uses for drawing; the text margins come off after that.
  opt.state |= QStyle::State_Sunken;
  if (e->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
  const QRect contents =
      e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
  // The line edit keeps 2 px free at either side and one for the cursor.
  const int room = contents.width() - 2 * 2;
  // The added pixel is the cursor's. With contents 100 px wide the room is 96: a text of 95 px
  // just fits, one of 96 px is reported.
  const int need = e->fontMetrics().horizontalAdvance(e->text()) + 1;
  if (need > room)
    out.push_back(Describe(e, e->text().left(60)) + ": text needs " + std::to_string(need) + " px, box shows " +
                  std::to_string(room) + " (cut off)");
}

// A list that cannot scroll sideways is a read-out: each line shows whole.
void CheckReadoutList(const QListWidget* l, std::vector<std::string>& out) {
  if (l->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return;
  // The viewport is already without the frame and a vertical scroll bar, so a list long enough to
  // scroll down has less room for each line.
  const int room = l->viewport()->width();
  for (int i = 0; i < l->count(); ++i) {
    const QString text = l->item(i)->text();
    const int need = l->fontMetrics().horizontalAdvance(text) + 2 * l->spacing() + 4;
    if (need > room)
      out.push_back(Describe(l, text.left(60)) + ": line needs " + std::to_string(need) + " px, list shows " +
                    std::to_string(room));
  }
}

void CheckHeader(const QHeaderView* h, std::vector<std::string>& out) {
  const QAbstractItemModel* model = h->model();
  if (!model) return;
  const bool across = h->orientation() == Qt::Horizontal;
  const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  for (int i = 0; i < h->count(); ++i) {
    if (h->isSectionHidden(i)) continue;
    const QString title = model->headerData(i, h->orientation(), Qt::DisplayRole).toString();
    if (title.isEmpty()) continue;
    QFont font = h->font();
    const QVariant own = model->headerData(i, h->orientation(), Qt::FontRole);
    // A model can give a section a font of its own, which takes the place of the header's. Without
    // one the variant is empty, cannot be converted, and the header's font stays.
    if (own.canConvert<QFont>()) font = own.value<QFont>();
    const QSize text = QFontMetrics(font).size(0, title);
    const int need = text.width() + 2 * margin;
    // In a horizontal header the section gives the width and the header the height; in a vertical
    // one it is the other way round.
    const int room = across ? h->sectionSize(i) : h->width();
    const int high = across ? h->height() : h->sectionSize(i);
    if (need > room || text.height() > high)
      out.push_back(Describe(h->parentWidget() ? h->parentWidget() : h, title) + ": column title needs " + std::to_string(need) + " x " +
                    std::to_string(text.height()) + " px, section has " + std::to_string(room) + " x " +
                    std::to_string(high));
  }
}

// ------------------------------------------------------------ room on screen

// The whole content scrolls, or a table scrolls sideways, while the screen
// would give the window more width: the room is used before anything scrolls.
void CheckScrollsWithRoomToSpare(const QAbstractScrollArea* a, const QWidget* window, std::vector<std::string>& out) {
  // The area that holds a window's whole content is known by this object name alone. Under another
  // name it would drop out of the check, unless it is a table.
  const bool content = a->objectName() == "WindowFitScrollArea";
  const bool table = qobject_cast<const QAbstractItemView*>(a) && !qobject_cast<const QListWidget*>(a);
  if (!content && !table) return;
  const int spare = LargestWindowSize().width() - window->width();
  // Without unused width, scrolling is accepted.
  if (spare <= 0) return;
  const QScrollBar* down = a->verticalScrollBar();
  const QScrollBar* across = a->horizontalScrollBar();
  // Scrolling down counts against the whole content but not against a table, which may have any
  // number of rows. At most one finding results, with the downward one first.
  if (content && down->isVisibleTo(window) && down->maximum() > 0)
    out.push_back(Describe(a) + ": the window scrolls " + std::to_string(down->maximum()) + " px down while " +
                  std::to_string(spare) + " px of the screen's width are unused");
  else if (across->isVisibleTo(window) && across->maximum() > 0)
    out.push_back(Describe(a) + ": " + std::to_string(across->maximum()) + " px scroll sideways while " +
                  std::to_string(spare) + " px of the screen's width are unused");
}

// ------------------------------------------------------ action buttons in view

// A button that accepts, starts, prints or closes: the user must reach it
// without scrolling.
bool ActionButton(const QAbstractButton* b) {
  if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) return false;
  // In a button box the role decides and the caption does not matter. The cast is needed because
  // buttonRole takes a non-const pointer, though it changes nothing.
  if (auto* box = qobject_cast<const QDialogButtonBox*>(b->parentWidget()))
    return box->buttonRole(const_cast<QAbstractButton*>(b)) != QDialogButtonBox::InvalidRole;
  // Matches at the start of the caption and up to a word's end: "Print..." and "Close file" count,
  // "Printer" does not, while "start" may go on, as in "Starting". Being static, the expression is
  // built once.
  static const QRegularExpression action(
      "^(ok|okay|start\\w*|print|close|cancel|apply|exit|quit|abort|done|accept)\\b",
      QRegularExpression::CaseInsensitiveOption);
  return action.match(WithoutMnemonic(b->text()).trimmed()).hasMatch();
}

void CheckInView(const QAbstractButton* b, const QWidget* window, std::vector<std::string>& out) {
  // Everything is mapped to the window's coordinates, so window must be an ancestor of the button
  // or the button's window itself.
  const QRect whole(b->mapTo(window, QPoint(0, 0)), b->size());
  QRect seen = whole;
  for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
    // Each ancestor, a scroll area's viewport among them, clips what is left of the button. The
    // first to cut it is named: a button 80 x 24 at y = 690 in a viewport ending at 700 is seen as
    // 80 x 10. The window clips too before the climb stops.
    seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    if (seen != whole) {
      out.push_back(Describe(b, b->text()) + " at " + std::to_string(whole.x()) + "," + std::to_string(whole.y()) +
                    " is not in view at the opening size: " + Describe(p) + " shows only " +
                    std::to_string(seen.width()) + " x " + std::to_string(seen.height()) + " px of it");
      return;
    }
    if (p == window) return;
  }
}

// The order of the tests matters: list widgets and headers are scroll areas too, so they must come
// before the general scroll area test or their own checks would not run. Every widget, whatever
// its class, then has its children compared and visited; a hidden one is skipped with all it
// contains.
void CheckWidget(const QWidget* w, const QWidget* window, std::vector<std::string>& out) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    CheckButton(b, out);
    CheckContrast(b, b->text(), out);
    if (ActionButton(b)) CheckInView(b, window, out);
  } else if (auto* l = qobject_cast<const QLabel*>(w)) {
    CheckLabel(l, out);
    // Rich text can set colours of its own, which the palette does not know, so its contrast is
    // not judged.
    if (l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text())) CheckContrast(l, l->text(), out);
  } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
    CheckLineEdit(e, out);
  } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
    CheckReadoutList(list, out);
  } else if (auto* h = qobject_cast<const QHeaderView*>(w)) {
    CheckHeader(h, out);
  } else if (auto* area = qobject_cast<const QAbstractScrollArea*>(w); area && area != window) {
    CheckScrollsWithRoomToSpare(area, window, out);
  } else if (auto* c = qobject_cast<const QComboBox*>(w)) CheckComboBox(c, out);
  else if (auto* t = qobject_cast<const QTabBar*>(w)) CheckTabBar(t, out);
  else if (auto* m = qobject_cast<const QMenuBar*>(w)) CheckMenuBar(m, out);
  if (auto* g = qobject_cast<const QGroupBox*>(w)) CheckGroupBox(g, out);
  CheckChildren(w, window, out);
  for (const QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (Drawn(c, window)) CheckWidget(c, window, out);
}

QSize ScreenLimit() {
  QSize size(1366, 768);
  // boundedTo takes the smaller value in each direction by itself: an available area of 1920 x 728
  // gives a limit of 1366 x 728. Without a screen the fixed size stands.
  if (QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableGeometry().size());
  return size;
}

}  // namespace

// Window must not be null. An empty result means that no check found a fault.
std::vector<std::string> WindowFitFindings(QWidget* Window) {
  std::vector<std::string> out;
  const QSize largest = ScreenLimit();
  if (Window->width() > largest.width() || Window->height() > largest.height())
    out.push_back("window is " + std::to_string(Window->width()) + " x " + std::to_string(Window->height()) +
                  " px, larger than " + std::to_string(largest.width()) + " x " + std::to_string(largest.height()));
  // A screen without a window manager reports no title bar; one with it does.
  const int frame = std::max(Window->frameGeometry().height(), Window->height() + WindowFrameRoom().height());
  // The frame is the larger of the reported height and the window's height plus the room kept for
  // a title bar. With 30 px of such room, a window 750 px high fits a limit of 768 by itself but
  // is reported here as 780.
  if (frame > largest.height())
    out.push_back("window with its title bar is " + std::to_string(frame) + " px high, the screen " +
                  std::to_string(largest.height()));
  // A tool window of this window placed over it hides what it shows, where
  // the screen has room for it beside the window.
  const int screenWidth = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().width()
                                                           : largest.width();
  for (const QWidget* tool : QApplication::topLevelWidgets()) {
    if (tool == Window || !tool->isVisible() || tool->windowType() != Qt::Tool) continue;
    // Only tool windows owned by this window count, directly or through one of its controls; those
    // of other open windows are left alone.
    if (!tool->parentWidget() || tool->parentWidget()->window() != Window) continue;
    // Beside a window 1000 px wide on a screen of 1920, a tool of 300 px has room and must not
    // overlap. Beside one of 1300 px on a screen of 1366 just 66 px are left, so the overlap is
    // accepted.
    const bool room = screenWidth - Window->frameGeometry().width() >= tool->frameGeometry().width();
    if (room && tool->frameGeometry().intersects(Window->frameGeometry()))
      out.push_back(Describe(tool, tool->windowTitle()) + " floats over the window instead of beside it");
  }
  CheckWidget(Window, Window, out);
  return out;
}
