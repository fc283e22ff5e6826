// A whole show held in memory, written as the program writes one.
#pragma once

#include <string>
#include <vector>

#include "traveltime/LayerShowFiles.h"

inline bool WriteLayerShowFiles(const std::string& Name, const TLayerShowHeader& Header,
                                const std::vector<TLayerShowRecord>& Records, const TLayerCodeTable& Codes) {
  return WriteLayerShowFiles(
      Name, Header, Records.size(), [&](size_t n, TLayerShowRecord& r) { r = Records[n]; }, Codes);
}
