#pragma once
// The language menu of a data window: 1 the 2D data analysis window, 2 the 3D
// interpretation window, 3 the modelling window, 4 the travel-time window.
class LanguageMenuView {
 public:
  virtual ~LanguageMenuView() = default;
  virtual void SetLanguageChecks(bool english, bool german) = 0;
};
// A window registers its menu when it is created (nullptr when it goes).
void RegisterLanguageMenu(int kind, LanguageMenuView* view);
// Checks "english" for AxisLanguage 0, "german" for 1, neither for others;
// nothing happens for a window that does not exist.
void UpdateLanguageMenu(int kind);
