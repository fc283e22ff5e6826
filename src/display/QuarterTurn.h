#pragma once
// The quarter turn of a palettised picture: its pixel indices are moved, the
// colours are never re-mapped, so four turns give back the same bytes.
#include <QImage>

#include "display/DIBSurface.h"

// Target := Source turned a quarter counter-clockwise (the top row becomes
// the left column, read bottom to top), with Source's palette.
void RotateSurfaceQuarterTurn(const TDIBSurface& Source, TDIBSurface& Target);

// Source's pixels as indices of Palette (nearest colour) in Surface, which
// takes Source's size and the palette.
void PictureToSurface(const QImage& Source, const TLogPalette256& Palette, TDIBSurface& Surface);
