/*
 * Keeps the live header boxes, the page sets and fonts, and resets them field by field.
 */
#include "state/HeaderBoxState.h"

HeaderBoxState HeaderBoxes;

void ResetHeaderBoxState() {
  HeaderBoxes.ActualHeaderBoxes = THeaderBoxSet{};
  // Frees each page's set; pointers into one become invalid.
  for (auto& page : HeaderBoxes.PageHeaderBoxSets) page.reset();
  HeaderBoxes.ActualHeaderPage = 1;
  for (auto& box : HeaderBoxes.HeaderBoxFonts) box.fill(TProgramFont{});
  HeaderBoxes.HeaderBoxStep = 0.1f;
}
