/*
 * Keeps one registered language menu per window kind and, on request, sets its two check marks
 * from Profile.AxisLanguage.
 */
#include <array>
#include <cstddef>
#include <cstdint>

#include "display/LanguageMenu.h"
#include "state/ProfileState.h"

namespace {
// Indexed by kind 1..4; entry 0 stays null.
std::array<LanguageMenuView*, 5> g_languageMenus{};
}  // namespace

void RegisterLanguageMenu(int kind, LanguageMenuView* view) {
  if (kind >= 1 && kind <= 4) g_languageMenus[size_t(kind)] = view;
}

void UpdateLanguageMenu(int kind) {
  if (kind < 1 || kind > 4 || !g_languageMenus[size_t(kind)]) return;
  const int32_t language = Profile.AxisLanguage;
  g_languageMenus[size_t(kind)]->SetLanguageChecks(language == 0, language == 1);
}
