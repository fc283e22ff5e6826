/*
 * Builds the about dialog: icon and edition text, a column of system figures, a box of key hints
 * and the OK bar. The constructor lays these out from top to bottom, each box placed from what
 * stands above it, then calls FormCreate, which fits the window around them, adapts the texts to
 * the program's mode and fills in the figures. The figures are a snapshot; nothing here refreshes
 * them while the dialog is open.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "core/AboutBox.h"
#include "core/AboutFigures.h"
#include "state/GlobalSettings.h"
#include "platform/WindowFit.h"

namespace {

// The parent owns the label and deletes it with itself. A null name leaves the object name unset,
// as for the plain captions.
QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  l->setGeometry(x, y, w, 17);
  return l;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  OpenCentredOnScreen(this);
  setWindowTitle("About Vorlen-Win");
  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setGeometry(8, 8, 32, 32);
  // Without an application icon the style's computer icon fills the place.
  const QIcon icon = QApplication::windowIcon().isNull()
                         ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)
                         : QApplication::windowIcon();
  ProgramIcon->setPixmap(icon.pixmap(32, 32));
  Label1 = Label(this, "Label1", kFullEditionText, 48, 16, 300);

  // Each row carries the address of the member that receives its value label, so the loop below
  // creates the label and sets the member together. FormCreate writes through these pointers, so
  // they must all be set before it runs.
  const struct {
    const char* caption;
    QLabel** value;
    const char* name;
  } figures[] = {
      {"Physical Memory Available to Windows:", &PhysMem, "PhysMem"},
      {"Memory in Use:", &FreeRes, "FreeRes"},
      {"available memory:", &AvailMem, "AvailMem"},
      {"total virtual memory", &TotalVirt, "TotalVirt"},
      {"available virtual memory", &AvailVirt, "AvailVirt"},
      {"free disk space (kbyte):", &FreeDiskSpace, "FreeDiskSpace"},
      {"total dynamic memory allocated: ", &TotalMemoryAllocated, "TotalMemoryAllocated"},
      {"colors available", &ColorsAvailable, "ColorsAvailable"},
  };
  // The captions' column is as wide as the platform's font needs, at least as designed.
  int captionWidth = 230;
  for (const auto& f : figures)
    captionWidth = std::max(captionWidth, fontMetrics().horizontalAdvance(f.caption) + 4);
  // At the minimum caption width of 230, valueX is 240 and the boxes take 400, since 240 + 160 - 8
  // is only 392. Wider captions widen the boxes until they end level with the value column.
  const int valueX = 10 + captionWidth, width = std::max(400, valueX + 160 - 8);
  int y = 48;
  for (const auto& f : figures) {
    Label(this, nullptr, f.caption, 8, y, captionWidth);
    *f.value = Label(this, f.name, QString(), valueX, y, 160);
    y += 20;
  }

  ShortCutsBox = new QGroupBox(this);
  ShortCutsBox->setObjectName("ShortCutsBox");
  ShortCutsBox->setGeometry(8, y + 4, width, 170);
  int line = 12;
  // Captures line by reference, so the order of the calls is the order on screen. Eight rows from
  // 12 end at 152 + 17 = 169, just inside the box height of 170; another row needs a taller box.
  const auto shortcut = [&](const char* name, const QString& text) {
    QLabel* l = Label(ShortCutsBox, name, text, 8, line, 384);
    line += 20;
    return l;
  };
  shortcut(nullptr, "F2 - dataanalysis - opens the plotoptions menu");
  Label15 = shortcut("Label15", "F3 - dataanalysis - resets show second line and screen split");
  shortcut(nullptr, "F4 - dataanalysis - increases the pick code by 1");
  shortcut(nullptr, "F5 - dataanalysis - decreases the pick code by 1");
  shortcut(nullptr, "F6 - dataanalysis - copy to clipboard");
  shortcut(nullptr, "F7 - save actual zoom settings");
  shortcut(nullptr, "F8 - get actual zoom settings");
  Label21 = shortcut("Label21", "\"<\" and \">\" keys: the plotscale value can be changed ");

  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  ControlPanel->setGeometry(8, ShortCutsBox->y() + ShortCutsBox->height() + 4, width, 41);
  OKButton = new QPushButton("OK", ControlPanel);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(162, 8, 75, 25);
  OKButton->setDefault(true);  // Enter; Escape closes a dialog anyway
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

  // Comes last because FormCreate reads ControlPanel's geometry and writes to the labels made
  // above.
  FormCreate();
}

void TAboutBox::FormCreate() {
  const QRect panel = ControlPanel->geometry();
  // The narrowest layout gives 410 by 429.
  const QSize client(panel.x() + panel.width() + 2, panel.y() + panel.height() + 2);
  if (client != size()) resize(client);
  // Lumox2DMode wins if both flags are set. Hiding Label15 leaves its row empty, as the other
  // hints have fixed positions.
  if (GlobalSettings.Lumox2DMode) {
    Label1->setText(kLumox2DEditionText);
    setWindowTitle("About Vorlen2DLumox");
    Label15->hide();
  } else if (GlobalSettings.CrossholeMode) {
    Label1->setText(kCrossholeEditionText);
    setWindowTitle("About Tervala");
    Label15->hide();
  }
  const AboutFigureTexts t = CollectAboutFigures();
  PhysMem->setText(QString::fromStdString(t.PhysMem));
  FreeRes->setText(QString::fromStdString(t.FreeRes));
  AvailMem->setText(QString::fromStdString(t.AvailMem));
  TotalVirt->setText(QString::fromStdString(t.TotalVirt));
  AvailVirt->setText(QString::fromStdString(t.AvailVirt));
  FreeDiskSpace->setText(QString::fromStdString(t.FreeDiskSpace));
  TotalMemoryAllocated->setText(QString::fromStdString(t.TotalMemoryAllocated));
  ColorsAvailable->setText(QString::fromStdString(t.ColorsAvailable));
}

void TAboutBox::OKButtonClick() { close(); }
