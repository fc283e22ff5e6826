/*
 * Lays out a progress bar, a read-only text box and a Cancel button, and drives them through the
 * Progress interface. The text lives in lines_; each change to it rewrites the whole box, whose
 * textChanged signal raises the window. A cancel click sets both the program-wide flag and a local
 * one, which processEvents hands back to its caller. CreateProcessingStatus makes the shared
 * window once and installs it through SetProgress.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "core/ProcessingStatusWindow.h"
#include "state/ProfileState.h"

TProcessingStatus* ProcessingStatus = nullptr;

TProcessingStatus::TProcessingStatus(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("processing status");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 8, 385, 17);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(8, 32, 385, 145);
  Memo1->setReadOnly(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setGeometry(159, 184, 75, 25);
  lines_ = {"Memo", "1"};
  showLines();
  // Connected after the first fill, so that setting the initial text does not raise the window.
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TProcessingStatus::Memo1Change);
  connect(CancelButton, &QPushButton::clicked, this, &TProcessingStatus::CancelButtonClick);
  FormCreate();
}

// Needs the children's geometry in place, since the window's size is taken from it: 8 + 385 + 2 =
// 395 wide, 184 + 25 + 2 = 211 high.
void TProcessingStatus::FormCreate() {
  const QSize client(Memo1->x() + Memo1->width() + 2, CancelButton->y() + CancelButton->height() + 2);
  if (client != size()) resize(client);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TProcessingStatus::Memo1Change() { raise(); }

// The flag is set at once: a Cancel clicked while nothing runs must still be
// cleared by the next operation's start.
void TProcessingStatus::CancelButtonClick() {
  Flags.CancelFlag = true;
  cancelClicked_ = true;
}

void TProcessingStatus::setCancelEnabled(bool enabled) { CancelButton->setEnabled(enabled); }

void TProcessingStatus::showLines() { Memo1->setPlainText(lines_.join('\n')); }

void TProcessingStatus::clearLines() {
  lines_.clear();
  showLines();
}

void TProcessingStatus::addLine(const std::string& text) {
  lines_.append(QString::fromStdString(text));
  showLines();
}

void TProcessingStatus::deleteLine(int index) {
  if (index < 0 || index >= lines_.size()) return;
  lines_.removeAt(index);
  showLines();
}

std::string TProcessingStatus::line(int index) const {
  return index >= 0 && index < lines_.size() ? lines_[index].toStdString() : std::string();
}

void TProcessingStatus::setMaximum(int maximum) { ProgressBar1->setMaximum(maximum); }

void TProcessingStatus::setPosition(int position) { ProgressBar1->setValue(position); }

void TProcessingStatus::stepIt() {
  int next = ProgressBar1->value() + step_;
  // Wraps by the range instead of stopping at the end: in 0..100, value 95 and step 10 make 105,
  // shown as 5.
  if (next > ProgressBar1->maximum()) next -= ProgressBar1->maximum() - ProgressBar1->minimum();
  ProgressBar1->setValue(next);
}

bool TProcessingStatus::processEvents() {
  cancelClicked_ = false;
  // A counter rather than a flag, so that atProgressPoint stays true for the outer dispatch after
  // a nested call returns.
  ++dispatching_;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --dispatching_;
  const bool clicked = cancelClicked_;
  cancelClicked_ = false;
  return clicked;
}

void CreateProcessingStatus() {
  if (ProcessingStatus) return;
  ProcessingStatus = new TProcessingStatus();
  SetProgress(ProcessingStatus);
}
