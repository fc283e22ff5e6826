#pragma once
// The sheet of the print preview drawn into an image: the printable area, the
// outline of the printed block with the picture of the printed window, and
// the header boxes of the live set; and the mapping between preview pixels
// and centimetres on the sheet.
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <functional>
#include <string>

struct TPreviewPage {
  double Scale = 0;  // preview pixels per printer pixel
  QRect Sheet;       // the white sheet; the mouse is tracked inside it
  QRect PrintArea;   // the block the profile print covers
  bool PictureFailed = false;  // a picture box's file could not be read (told already)
};

// Nothing is drawn (Scale 0) while the printer metrics are unknown. Picture,
// when not null, is stretched into the print area, or with PictureIsPage
// (the printed page itself) over the printable area; SelectedBox is framed
// wider.
TPreviewPage DrawPreviewPage(QImage& Image, const QImage& Picture, int SelectedBox, bool PictureIsPage = false);

// The page the print would put on the printer, recorded at Dpi from the
// printer metrics of the print settings; null when Print fails. The print
// settings are as before afterwards.
class PrintDevice;
QImage RecordPreviewPage(const std::function<bool(PrintDevice&)>& Print, int Dpi);

QPoint PreviewPointOfCm(double X, double Y, double Scale);
QPointF CmOfPreviewPoint(QPoint P, double Scale);
// "x: ..." and "y: ..." of a sheet position in cm.
std::string PageCoordinateText(const char* Axis, double Cm);

// The box (1-based) under P whose top-left corner is nearest; 0 for none.
int HeaderBoxAtPreviewPoint(QPoint P, double Scale);
