#pragma once
// Where the rasterisation paints its cells into the model image.
#include <QColor>
#include <QImage>

struct TRasterPainting {
  QImage* Canvas = nullptr;
  float PixelSizeX = 0, PixelSizeZ = 0;  // model units per pixel
  double OriginX = 0, OriginZ = 0;       // model coordinates of the plotted origin
  int MarginLeft = 0, MarginTop = 0;
};

// Fills the square of `size` pixels whose top left pixel shows the model
// point (x, z); pixels outside the image are left out.
void PaintRasterCell(const TRasterPainting& painting, double x, double z, int size, QRgb color);
