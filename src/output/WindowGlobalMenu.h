#pragma once
// The window-wide output settings that the data windows offer in their menus:
// printer set-up, the text, number and symbol fonts, the axis language
// (english/german), the global settings, the about box and the plot options.
// A window creates one TWindowGlobalMenu and places its items where its own
// menus have them; the handlers live here, once.
#include <QObject>
#include <functional>

#include "display/LanguageMenu.h"
#include "display/PlotOptionsService.h"

class QAction;
class QColor;
class QFont;
class QWidget;
struct TProgramFont;

// The shell's global settings window, installed by the program's composition.
class GlobalMenuServices {
 public:
  virtual ~GlobalMenuServices() = default;
  virtual void ShowGlobalSettings();
};
GlobalMenuServices& CurrentGlobalMenuServices();
// Returns the services installed before (nullptr: none).
GlobalMenuServices* SetGlobalMenuServices(GlobalMenuServices* services);

// The printer set-up dialog of the current print device; its OK sets what
// the next prints use. Nothing for a device without one (a recording device).
// False when the dialog was cancelled.
bool ShowPrinterSetupDialog(QWidget* parent);

class TWindowGlobalMenu : public QObject, public LanguageMenuView {
 public:
  // languageKind: the window's number for the language menus (3 modelling,
  // 4 travel time); optionsCaller: the window the plot options serve;
  // replot redraws the window after a font or language change.
  TWindowGlobalMenu(QWidget* window, int languageKind, PlotOptionsCaller optionsCaller, std::function<void()> replot);
  ~TWindowGlobalMenu() override;

  QAction *printer1, *Textfont1, *Numberfont1, *SymbolFont1, *english1, *german1, *GlobalSettings1, *About, *Options1;
  // The dialogs; replaceable so that tests answer them.
  std::function<bool(QFont& font, QColor& color)> ChooseFont;
  std::function<void()> ShowPrinterSetup, ShowAboutBox;

  // Text, number or symbol font by its item; the window redraws.
  void FontItemClick(QAction* item);
  // AxisLanguage := 0 english, 1 german; the checks follow, the window redraws.
  void LanguageClick(int language);
  void SetLanguageChecks(bool english, bool german) override;

 private:
  QWidget* window_;
  int languageKind_;
  std::function<void()> replot_;
};
