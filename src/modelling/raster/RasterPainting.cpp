/*
 * Paints one raster cell as a filled square into the model image, turning model coordinates into
 * pixels and clipping at the image edges.
 */
#include <cmath>

#include "modelling/raster/RasterPainting.h"
#include "modelling/model/ModelParameterFiles.h"

void PaintRasterCell(const TRasterPainting& painting, double x, double z, int size, QRgb color) {
  QImage* image = painting.Canvas;
  if (!image || image->isNull()) return;
  // A pixel size of 0 gives the margin itself; origin 10, pixel size 0.5 and margin 20 put x = 15
  // at column 30.
  const int left =
      (painting.PixelSizeX == 0 ? 0 : NearestInt32((x - painting.OriginX) / painting.PixelSizeX)) + painting.MarginLeft;
  const int top =
      (painting.PixelSizeZ == 0 ? 0 : NearestInt32((z - painting.OriginZ) / painting.PixelSizeZ)) + painting.MarginTop;
  for (int py = top; py < top + size; ++py)
    for (int px = left; px < left + size; ++px)
      if (px >= 0 && py >= 0 && px < image->width() && py < image->height()) image->setPixel(px, py, color);
}
