#pragma once
// Pictures in the formats Qt cannot read, made by the test: Windows
// metafiles written record by record, and AVI films written by ffmpeg.
#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

// 100 x 50 pixels: the left half red, the right half blue, the top-left
// 25 x 25 square green.
QImage QuartersPicture();
// The same picture as a placeable WMF of 96 units per inch and as an EMF,
// each three filled rectangles without outlines.
QByteArray QuartersWmf();
QByteArray QuartersEmf();

// The frames as an AVI film made by ffmpeg with the given codec arguments
// (e.g. {"-c:v", "ffv1"}); false with ffmpeg's output when it fails.
bool WriteAviFilm(const std::vector<QImage>& Frames, const std::vector<std::string>& CodecArgs,
                  const std::filesystem::path& File, std::string& Output);

// Pixels of Got that differ from Want by more than Tolerance in a channel,
// counted where Want is one colour over Margin pixels around and Margin
// pixels inside its border (edges drawn with smoothing are left out). A size that differs counts every pixel.
int DifferingPixels(const QImage& Got, const QImage& Want, int Margin, int Tolerance);
