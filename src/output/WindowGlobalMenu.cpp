/*
 * Builds the menu actions for a window's shared output settings and handles their clicks. The
 * constructor creates the actions as children of the window and connects them; the font, printer
 * and about dialogs go through replaceable function members. Font and language clicks work on the
 * global ProgramFonts and Profile and then call the window's replot. The object registers itself
 * as the language menu of its kind and withdraws when it is destroyed.
 */
#include <QAction>
#include <QFontDialog>
#include <QWidget>

#include "output/WindowGlobalMenu.h"
#include "core/AboutBox.h"
#include "display/ColorValue.h"
#include "display/PlotOptionsDialog.h"
#include "display/ProgramFontChoice.h"
#include "output/PrinterSetupDialog.h"
#include "platform/PrintDevice.h"
#include "platform/ServiceSlot.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {
GlobalMenuServices quietGlobalMenuServices;
ServiceSlot<GlobalMenuServices> globalMenuSlot("GlobalMenuServices", &quietGlobalMenuServices);
}  // namespace

void GlobalMenuServices::ShowGlobalSettings() { ThrowMissingService("GlobalMenuServices::ShowGlobalSettings"); }

GlobalMenuServices& CurrentGlobalMenuServices() { return globalMenuSlot.Get(); }

GlobalMenuServices* SetGlobalMenuServices(GlobalMenuServices* services) { return globalMenuSlot.Set(services); }

bool ShowPrinterSetupDialog(QWidget* parent) {
  if (auto* device = dynamic_cast<QtPrintDevice*>(&CurrentPrintDevice())) {
    TPrinterSetupDialog dialog(*device, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  // No dialog was shown, so nothing was cancelled: the caller gets the same answer as after OK.
  return true;
}

TWindowGlobalMenu::TWindowGlobalMenu(QWidget* window, int languageKind, PlotOptionsCaller optionsCaller,
                                     std::function<void()> replot)
    : QObject(window), window_(window), languageKind_(languageKind), replot_(std::move(replot)) {
  auto item = [window](const char* name, const char* caption, bool checkable = false) {
    auto* a = new QAction(caption, window);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
  };
  printer1 = item("printer1", "printersetup");
  Textfont1 = item("Textfont1", "&Text font");
  Numberfont1 = item("Numberfont1", "&Number font");
  SymbolFont1 = item("SymbolFont1", "&SymbolFont");
  english1 = item("english1", "english", true);
  german1 = item("german1", "german", true);
  GlobalSettings1 = item("GlobalSettings1", "GlobalSettings");
  About = item("About", "&About");
  Options1 = item("Options1", "&Options");
  Options1->setToolTip("enter plot options");
  // The font is written back only after OK; the colour parameter is left as it came.
  ChooseFont = [window](QFont& font, QColor&) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, window);
    if (ok) font = chosen;
    return ok;
  };
  ShowPrinterSetup = [window] { ShowPrinterSetupDialog(window); };
  ShowAboutBox = [window] {
    TAboutBox box(window);
    box.exec();
  };
  for (QAction* font : {Textfont1, Numberfont1, SymbolFont1})
    connect(font, &QAction::triggered, this, [this, font] { FontItemClick(font); });
  // The member is looked up at the click, so a replacement assigned after construction takes
  // effect and an empty one does nothing.
  connect(printer1, &QAction::triggered, this, [this] {
    if (ShowPrinterSetup) ShowPrinterSetup();
  });
  connect(english1, &QAction::triggered, this, [this] { LanguageClick(0); });
  connect(german1, &QAction::triggered, this, [this] { LanguageClick(1); });
  connect(GlobalSettings1, &QAction::triggered, this, [] { CurrentGlobalMenuServices().ShowGlobalSettings(); });
  connect(About, &QAction::triggered, this, [this] {
    if (ShowAboutBox) ShowAboutBox();
  });
  connect(Options1, &QAction::triggered, this, [optionsCaller] {
    if (PlotOptions) PlotOptions->OpenFor(optionsCaller);
  });
  // Registration comes last because SetLanguageChecks dereferences english1 and german1, which
  // must exist before an update reaches this view.
  RegisterLanguageMenu(languageKind_, this);
  UpdateLanguageMenu(languageKind_);
}

// Clears the entry for this kind, so that no pointer to the destroyed view stays registered.
TWindowGlobalMenu::~TWindowGlobalMenu() { RegisterLanguageMenu(languageKind_, nullptr); }

// An item other than Textfont1 and Numberfont1 selects the symbol font. The reference makes the
// choice land in the global ProgramFonts itself.
void TWindowGlobalMenu::FontItemClick(QAction* item) {
  TProgramFont& font = item == Textfont1     ? ProgramFonts.TextFont
                       : item == Numberfont1 ? ProgramFonts.NumberFont
                                             : ProgramFonts.SymbolFont;
  ChooseProgramFont(font, ChooseFont);
  if (replot_) replot_();
}

// Qt toggles a checkable action on each click, so clicking the language already in use would clear
// its mark. Updating after the assignment brings both marks back in line with AxisLanguage.
void TWindowGlobalMenu::LanguageClick(int language) {
  Profile.AxisLanguage = language;
  UpdateLanguageMenu(languageKind_);
  if (replot_) replot_();
}

void TWindowGlobalMenu::SetLanguageChecks(bool english, bool german) {
  english1->setChecked(english);
  german1->setChecked(german);
}
