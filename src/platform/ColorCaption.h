#pragma once
// The colour choices of the dialogs show their colour as the caption colour
// of their button. A colour that cannot be read on the button's face (white
// on a light face) gets a dark face, so that the caption stays readable.
class QAbstractButton;
class QColor;

void ShowColorAsCaption(QAbstractButton* Button, const QColor& Color);

// The contrast of two colours (1 to 21) by their relative luminance.
double ColorContrast(const QColor& A, const QColor& B);
