#pragma once
// A layer show drawn into the 2D window's images: its boundaries as lines at
// their travel times over the profile (time image) and as a depth section
// (target image) with coloured, thick or dotted boundaries, an optional fill,
// axes and a legend of the layers' code names.
#include <string>

#include "state/LayerShowState.h"
#include "traveltime/LayerShowHost.h"

class QImage;

struct TLayerShowImages {
  QImage* Time = nullptr;
  QImage* TimeWork = nullptr;
  QImage* Target = nullptr;
  QImage* TargetWork = nullptr;
  int SourceSlot = 1, TargetSlot = 2;
};

// Nothing for an empty name. Error: nothing usable was drawn (after a message).
// Codes receives the show's CODE table; LayerShow.LayerPresent the layers
// drawn in the time image.
void DrawLayerShowFile(const std::string& FileName, const TLayerShowImages& Images,
                       const TLayerShowDrawChoices& Choices, bool& Error, TLayerCodeTable& Codes);

// Fills a depth section column by column: each run of white pixels takes the
// colour of the boundary pixel below it, which becomes black.
void FillLayerBands(QImage& Image, int Left, int Top, int Right, int Bottom);
