#include "geometry/LineChoiceServices.h"

#include "platform/Prompter.h"

namespace {
LineChoiceServices defaults;
LineChoiceServices* current = &defaults;
}  // namespace

void LineChoiceServices::Load2DWindowLines() { ShowInformation("2D data analysis: not available yet"); }
void LineChoiceServices::Load3DWindowLines() { ShowInformation("3D data interpretation: not available yet"); }
bool LineChoiceServices::LoadPickFiles(const std::vector<std::string>&, TPickList&, int32_t&) {
  ShowInformation("show picks: not available yet");
  return false;
}
void LineChoiceServices::PrintLineMap() { ShowInformation("print actual map: not available yet"); }

LineChoiceServices& CurrentLineChoiceServices() { return *current; }

LineChoiceServices* SetLineChoiceServices(LineChoiceServices* Services) {
  LineChoiceServices* before = current == &defaults ? nullptr : current;
  current = Services ? Services : &defaults;
  return before;
}
