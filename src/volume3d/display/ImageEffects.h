#pragma once
// Image effects over the data rectangle of a drawn cut or of the cube view:
// bump mapping, embossing, erosion, dilation, opening and closing on the
// picture's pixels, in that order, each when switched on.
#include <QImage>
#include <QRect>

#include "state/Interpretation3DState.h"

// Only while `effectsDown` and only for a rectangle 6..99999 pixels wide and
// high (the part inside the image); returns whether the rectangle was
// replaced by its processed version.
bool ApplyImageEffectsToCut(QImage& image, const QRect& dataRect, const TImageEffectSettings& effects,
                            bool effectsDown);
