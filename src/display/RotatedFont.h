#pragma once
// A font whose text line is turned by an angle (tenths of a degree, counter-
// clockwise), for vertical axis titles and rotated labels.
#include <QFont>
#include <cstdint>
#include <string>

class QPainter;

// The logical font description the rotated font is made from.
struct TLogFontDescription {
  int32_t Height = 0;  // negative: character height in pixels
  int32_t Width = 0;
  int32_t Escapement = 0, Orientation = 0;
  int32_t Weight = 400;
  uint8_t Italic = 0, Underline = 0, StrikeOut = 0;
  std::string FaceName;  // UTF-8
};

struct TRotatedFont {
  TLogFontDescription Description;
  QFont Font;  // the font to draw with, before rotation
  int Angle() const { return Description.Escapement; }
  bool Valid() const { return !Description.FaceName.empty() || Description.Height != 0; }
};

// Leaves FontHandle unchanged when the face name does not survive the 8-bit
// code page (no font is created then).
void CreateRotatedFont(const QFont& Font, int Angle, TRotatedFont& FontHandle);

// Writes Text with its cell's top-left corner at (X, Y), turned by the
// font's angle around that point.
void TextOutRotated(QPainter& Canvas, int X, int Y, const std::string& Text, const TRotatedFont& FontHandle);
