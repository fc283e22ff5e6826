/*
 * Shows the sheet as it will be printed and lets the user place, size and fill the header boxes on
 * it with the mouse or the edits. The boxes live in the shared HeaderBoxes state:
 * StoreBoxParameters moves the edits into the current box, ShowBoxParameters moves the box into
 * the edits, and DrawPreview paints the result. DrawPreview also leaves the sheet's rectangle and
 * scale in page_, which the mouse handlers need to turn pixels into centimetres. FormActivate must
 * run before drawing, because it obtains the printer metrics and the page count. While filling_ is
 * set, the change handlers ignore signals caused by the form itself.
 */
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "output/PrintPreviewForm.h"
#include "core/ScreenGeometry.h"
#include "display/ColorValue.h"
#include "display/PictureReader.h"
#include "output/HeaderBoxes.h"
#include "output/PrintLayout.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "platform/WindowFit.h"
#include "state/AnalysisState.h"
#include "state/HeaderBoxState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"

namespace {

// The sheet image; mouse events go to the form's handlers.
class PreviewImage : public QWidget {
 public:
  PreviewImage(TPrintPreviewForm& Form, QWidget* parent) : QWidget(parent), form_(Form) {
    setObjectName("Image1");
    // Without tracking, moves would arrive only while a button is held, and the coordinates would
    // not follow the cursor.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Drawn at the origin and unscaled, so a mouse position in this widget is also a pixel of the
    // image.
    p.drawImage(0, 0, form_.SheetImage());
  }
  void mousePressEvent(QMouseEvent* e) override { form_.Image1MouseDown(e->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* e) override { form_.Image1MouseMove(e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override { form_.Image1MouseUp(e->position().toPoint()); }

 private:
  TPrintPreviewForm& form_;
};

QString General(double v) { return QString::fromStdString(FormatGeneral(v, 7)); }

// An empty edit or a lone sign or separator keeps the value.
void TakeReal(QLineEdit* Edit, float& Value) {
  const std::string t = Edit->text().trimmed().toStdString();
  if (t.empty() || t == "-" || t == "." || t == ",") return;
  double v = 0;
  // Other text that is no number leaves Value unchanged too, so half-typed input does no harm to
  // the box.
  if (TryParseReal(t, v)) Value = float(v);
}

QToolButton* Arrow(QWidget* parent, const QString& name, bool up) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
  // Two arrows one above the other as high as the edit beside them.
  b->setFixedHeight(12);
  return b;
}

// Box numbers start at 1. A 0, which means that no box is chosen, would wrap round to a huge
// index, so callers check for it first.
THeaderBox& LiveBox(int b) { return HeaderBoxes.ActualHeaderBoxes.Boxes[size_t(b - 1)]; }

}  // namespace

TPrintPreviewForm::TPrintPreviewForm(const TPrintProfileRequest& SizeRequest, const QImage& Picture,
                                     std::function<void()> Print, QWidget* parent)
    : QDialog(parent), sizeRequest_(SizeRequest), picture_(Picture), print_(std::move(Print)) {
  setObjectName("PrintPreviewForm");
  setWindowTitle("print preview");
  setModal(true);
  OpenCentredOnScreen(this);
  resize(1000, 700);
  auto* top = new QHBoxLayout(this);
  auto* panel = new QVBoxLayout;
  top->addLayout(panel);

  auto* boxGroup = new QGroupBox("box parameters/input", this);
  auto* grid = new QGridLayout(boxGroup);
  panel->addWidget(boxGroup);
  const char* boxCaptions[] = {"X-Pos.", "Y-Pos.", "width", "height"};
  // Pointers to the members, so that one loop can create the four edits; the order is the one
  // XPosUpDownClick uses for its Field.
  QLineEdit** boxEdits[] = {&XposEdit, &YposEdit, &WidthEdit, &HeightEdit};
  const char* boxNames[] = {"XposEdit", "YposEdit", "WidthEdit", "HeightEdit"};
  for (int k = 0; k < 4; ++k) {
    grid->addWidget(new QLabel(boxCaptions[k], boxGroup), 0, 2 * k);
    *boxEdits[k] = new QLineEdit("0", boxGroup);
    (*boxEdits[k])->setObjectName(boxNames[k]);
    grid->addWidget(*boxEdits[k], 1, 2 * k);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    for (int u = 0; u < 2; ++u) {
      // The first index is the field, the second is 0 for up and 1 for down.
      XPosUpDown[size_t(k)][size_t(u)] = Arrow(boxGroup, QString("XPosUpDown%1%2").arg(k).arg(u), u == 0);
      arrows->addWidget(XPosUpDown[size_t(k)][size_t(u)]);
    }
    grid->addLayout(arrows, 1, 2 * k + 1);
  }
  for (int i = 0; i < 6; ++i) {
    const int row = 2 + i;
    grid->addWidget(new QLabel(QString("%1.").arg(i + 1), boxGroup), row, 0);
    TextEdit[size_t(i)] = new QLineEdit(boxGroup);
    TextEdit[size_t(i)]->setObjectName(QString("TextEdit%1").arg(i + 1));
    TextEdit[size_t(i)]->setMaxLength(255);
    grid->addWidget(TextEdit[size_t(i)], row, 1, 1, 3);
    TextFont[size_t(i)] = new QPushButton("font", boxGroup);
    TextFont[size_t(i)]->setObjectName(i == 1 ? QString("textFont2") : QString("TextFont%1").arg(i + 1));
    grid->addWidget(TextFont[size_t(i)], row, 4);
    XPosEdit[size_t(i)] = new QLineEdit("0", boxGroup);
    XPosEdit[size_t(i)]->setObjectName(QString("XPosEdit%1").arg(i + 1));
    YPosEdit[size_t(i)] = new QLineEdit("0", boxGroup);
    YPosEdit[size_t(i)]->setObjectName(QString("YPosEdit%1").arg(i + 1));
    grid->addWidget(XPosEdit[size_t(i)], row, 5);
    grid->addWidget(YPosEdit[size_t(i)], row, 7);
    auto* xa = new QVBoxLayout;
    auto* ya = new QVBoxLayout;
    xa->setSpacing(0);
    ya->setSpacing(0);
    for (int u = 0; u < 2; ++u) {
      XPosUpDown1[size_t(i)][size_t(u)] = Arrow(boxGroup, QString("XPosUpDown1_%1%2").arg(i + 1).arg(u), u == 0);
      YPosUpDown1[size_t(i)][size_t(u)] = Arrow(boxGroup, QString("YPosUpDown1_%1%2").arg(i + 1).arg(u), u == 0);
      xa->addWidget(XPosUpDown1[size_t(i)][size_t(u)]);
      ya->addWidget(YPosUpDown1[size_t(i)][size_t(u)]);
    }
    grid->addLayout(xa, row, 6);
    grid->addLayout(ya, row, 8);
  }

  auto* style = new QGridLayout;
  panel->addLayout(style);
  BoxFrameStyle = new QSpinBox(this);
  BoxFrameStyle->setObjectName("BoxFrameStyle");
  BoxFrameStyle->setRange(0, 50);
  BoxFrameStyle->setValue(1);
  BoxFrameColor = new QPushButton("frame", this);
  BoxFrameColor->setObjectName("BoxFrameColor");
  BoxFillColor = new QPushButton("fill", this);
  BoxFillColor->setObjectName("BoxFillColor");
  BoxFillColor->setFlat(true);
  BoxFillColor->setStyleSheet("background-color: white");
  DegreeEdit = new QSpinBox(this);
  DegreeEdit->setObjectName("DegreeEdit");
  DegreeEdit->setRange(0, 360);
  BoxTransparentBox = new QCheckBox("transparent", this);
  BoxTransparentBox->setObjectName("BoxTransparentBox");
  BoxTransparentBox->setToolTip("if activated the box is transparent");
  BoxPCXFileBox = new QCheckBox("bitmap-file", this);
  BoxPCXFileBox->setObjectName("BoxPCXFileBox");
  BoxPCXFileBox->setToolTip("if activated a bitmapfile can be loaded into the box, e.g. a logo");
  style->addWidget(new QLabel("pen width", this), 0, 0);
  style->addWidget(BoxFrameStyle, 0, 1);
  style->addWidget(BoxFrameColor, 0, 2);
  style->addWidget(BoxFillColor, 0, 3);
  style->addWidget(new QLabel("degree°", this), 1, 0);
  style->addWidget(DegreeEdit, 1, 1);
  style->addWidget(BoxTransparentBox, 1, 2);
  style->addWidget(BoxPCXFileBox, 1, 3);

  auto* controls = new QGridLayout;
  panel->addLayout(controls);
  // Creates a button in the control grid and hands it back through the reference; a null hint
  // leaves it without a tool tip.
  const auto button = [&](QPushButton*& b, const char* name, const char* caption, const char* hint, int r, int c) {
    b = new QPushButton(caption, this);
    b->setObjectName(name);
    if (hint) b->setToolTip(hint);
    controls->addWidget(b, r, c);
  };
  ShowCoordinates = new QListWidget(this);
  ShowCoordinates->setObjectName("ShowCoordinates");
  ShowCoordinates->addItems({"x:", "y:"});
  ShowCoordinates->setMaximumHeight(50);
  controls->addWidget(ShowCoordinates, 0, 0, 1, 2);
  button(ResetPlotButton, "ResetPlotButton", "reset",
         "resets the x- and y-scale values (zoomvalues) to 1 and replots the actual map", 1, 0);
  button(ZoomButton, "ZoomButton", "zoom", "enable manual zoom", 1, 1);
  ZoomButton->setCheckable(true);
  button(PlotButton, "PlotButton", "plot", "replot the actual map", 1, 2);
  button(PrintButton, "PrintButton", "print", nullptr, 2, 0);
  button(CloseButton, "CloseButton", "close", nullptr, 2, 1);
  controls->addWidget(new QLabel("box nr.", this), 3, 0);
  BoxNumberEdit = new QSpinBox(this);
  BoxNumberEdit->setObjectName("BoxNumberEdit");
  // 0 stands for no box; the handlers that change a box return on it.
  BoxNumberEdit->setRange(0, kMaxHeaderBoxes);
  controls->addWidget(BoxNumberEdit, 3, 1);
  button(ResetActHeader, "ResetActHeader", "reset act", "reset all parameters of the actual box", 4, 0);
  button(resetAllHeaders, "resetAllHeaders", "reset all", "reset the parameters of all comment boxes", 4, 1);
  button(LoadHeader, "LoadHeader", "load", "load the boxes from file", 5, 0);
  button(SaveHeader, "SaveHeader", "save", "save the boxes to file", 5, 1);
  button(AddHeader, "AddHeader", "add", "add header boxes (one additional file) to the actual ones", 5, 2);
  controls->addWidget(new QLabel("change size", this), 6, 0);
  ChangeSizeEdit = new QLineEdit(this);
  ChangeSizeEdit->setObjectName("ChangeSizeEdit");
  ChangeSizeEdit->setToolTip(
      "enter the size of the changes of the x-,y-positions when using the up- and down options");
  controls->addWidget(ChangeSizeEdit, 6, 1);
  PrintPageLabel = new QLabel("page (max.1)", this);
  controls->addWidget(PrintPageLabel, 7, 0);
  PrintPageNumber = new QSpinBox(this);
  PrintPageNumber->setObjectName("PrintPageNumber");
  PrintPageNumber->setToolTip("choose the wanted print page for defining the print headers");
  PrintPageNumber->setRange(1, 1);
  controls->addWidget(PrintPageNumber, 7, 1);
  button(TakeOver, "TakeOver", "copy to all pages", nullptr, 7, 2);
  panel->addStretch();

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setMinimumSize(500, 600);
  Image1 = new PreviewImage(*this, ScrollBox1);
  ScrollBox1->setWidget(Image1);
  top->addWidget(ScrollBox1, 1);

  // Connected only after all widgets exist: the ranges and values set above reach no handler,
  // which would otherwise read edits not yet created. textEdited reports typing only, not setText.
  for (QLineEdit* e : {XposEdit, YposEdit, WidthEdit, HeightEdit})
    connect(e, &QLineEdit::textEdited, this, [this] { ParameterChange(); });
  for (int i = 0; i < 6; ++i) {
    for (QLineEdit* e : {TextEdit[size_t(i)], XPosEdit[size_t(i)], YPosEdit[size_t(i)]})
      connect(e, &QLineEdit::textEdited, this, [this] { ParameterChange(); });
    // The index is captured by value, and the handlers count text lines from 1.
    connect(TextFont[size_t(i)], &QPushButton::clicked, this, [this, i] { TextFontClick(i + 1); });
    for (int u = 0; u < 2; ++u) {
      connect(XPosUpDown1[size_t(i)][size_t(u)], &QToolButton::clicked, this,
              [this, i, u] { XPosUpDown1Click(i + 1, false, u == 0); });
      connect(YPosUpDown1[size_t(i)][size_t(u)], &QToolButton::clicked, this,
              [this, i, u] { XPosUpDown1Click(i + 1, true, u == 0); });
    }
  }
  for (int k = 0; k < 4; ++k)
    for (int u = 0; u < 2; ++u)
      connect(XPosUpDown[size_t(k)][size_t(u)], &QToolButton::clicked, this,
              [this, k, u] { XPosUpDownClick(k, u == 0); });
  // Unlike textEdited, valueChanged is also sent when the program sets the value, which is why the
  // code sets filling_ around such calls.
  connect(BoxFrameStyle, &QSpinBox::valueChanged, this, [this] { ParameterChange(); });
  connect(BoxTransparentBox, &QCheckBox::clicked, this, [this] { ParameterChange(); });
  connect(DegreeEdit, &QSpinBox::valueChanged, this, [this] { DegreeEditChange(); });
  connect(BoxFrameColor, &QPushButton::clicked, this, [this] { BoxFrameColorClick(); });
  connect(BoxFillColor, &QPushButton::clicked, this, [this] { BoxFillColorClick(); });
  connect(BoxPCXFileBox, &QCheckBox::clicked, this, [this] { BoxPCXFileBoxClick(); });
  connect(ChangeSizeEdit, &QLineEdit::textEdited, this, [this] { ChangeSizeEditChange(); });
  connect(BoxNumberEdit, &QSpinBox::valueChanged, this, [this] { BoxNumberEditChange(); });
  connect(ResetActHeader, &QPushButton::clicked, this, [this] { ResetActHeaderClick(); });
  connect(resetAllHeaders, &QPushButton::clicked, this, [this] { resetAllHeadersClick(); });
  connect(LoadHeader, &QPushButton::clicked, this, [this] { LoadHeaderClick(false); });
  connect(AddHeader, &QPushButton::clicked, this, [this] { LoadHeaderClick(true); });
  connect(SaveHeader, &QPushButton::clicked, this, [this] { SaveHeaderClick(); });
  connect(PrintPageNumber, &QSpinBox::valueChanged, this, [this] { PrintPageNumberChange(); });
  connect(TakeOver, &QPushButton::clicked, this, [this] { TakeOverClick(); });
  connect(ResetPlotButton, &QPushButton::clicked, this, [this] { ResetPlotButtonClick(); });
  connect(PlotButton, &QPushButton::clicked, this, [this] { PlotButtonClick(); });
  connect(ZoomButton, &QPushButton::clicked, this, [this] { ZoomButtonClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });

  // The boxes are shared state that outlives the form, so a new form starts by resetting them.
  ResetHeaderBoxes(HeaderBoxes.ActualHeaderBoxes);
  FitWindowToScreen(this);
}

// The spin box itself holds the current box number; there is no second copy to keep in step.
int TPrintPreviewForm::CurrentBox() const { return BoxNumberEdit->value(); }

void TPrintPreviewForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A second show event must not lay out the print again and put the page number back to 1.
  if (!activated_) FormActivate();
}

void TPrintPreviewForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Before FormActivate there is no layout to draw. Afterwards a new window size fits the sheet
  // again, which also ends a zoom.
  if (activated_) ResetPlotButtonClick();
}

// The 2D and the 3D window print profiles; the others print their picture.
static bool PrintsProfile() { return Analysis.PrintSource <= 2; }

// Finds the page count first, then sets up the page controls, the preview picture and the box
// sets, and draws last, as each step builds on the ones before.
void TPrintPreviewForm::FormActivate() {
  activated_ = true;
  zoomArmed_ = dragging_ = newBox_ = false;
  grabbed_ = 0;
  filling_ = true;
  ChangeSizeEdit->setText(General(HeaderBoxes.HeaderBoxStep));
  filling_ = false;
  // The page layout and page count of the print.
  const std::string line1 = Files.DataFileNames[1], line2 = Files.DataFileNames[2];
  if (PrintsProfile()) {
    // Works on a copy, so the stored request keeps its own flags; what is wanted from this run is
    // the page count read below.
    TPrintProfileRequest r = sizeRequest_;
    r.SizeOnly = true;
    r.WithHeaderBoxes = false;
    PrintProfile(r, CurrentPrintDevice());
    // Puts back the two file names saved above, so that nothing the run does to them outlasts it.
    Files.DataFileNames[1] = line1;
    Files.DataFileNames[2] = line2;
  } else {
    // A window's picture is one page, whatever profile the 2D window holds.
    bool failed = false;
    // No layout runs in this branch, so the printer metrics are read here; the mouse handlers need
    // the pixels per centimetre.
    ReadPrinterCaps(CurrentPrintDevice().Caps(), failed);
    PrintSettings.PrintPageCount = 1;
  }
  // The cap is written to the shared settings, not just to the form, since page numbers up to this
  // count are passed to SwitchHeaderPage.
  PrintSettings.PrintPageCount = std::min(PrintSettings.PrintPageCount, kMaxHeaderPages);
  const int pages = PrintSettings.PrintPageCount;
  PrintPageLabel->setText(QString("page (max.%1)").arg(pages));
  PrintPageNumber->setEnabled(pages >= 2);
  TakeOver->setEnabled(pages >= 2);
  // Otherwise the new range or value could call PrintPageNumberChange, which would switch pages
  // and draw before the box sets are ready.
  filling_ = true;
  PrintPageNumber->setRange(1, std::max(pages, 1));
  PrintPageNumber->setValue(1);
  filling_ = false;
  // The recorded page stands in for the picture; finer than the sheet is shown unzoomed.
  constexpr int kPreviewDpi = 150;
  if (printedPage_ && pages == 1) {
    const QImage page = RecordPreviewPage(printedPage_, kPreviewDpi);
    Files.DataFileNames[1] = line1;
    Files.DataFileNames[2] = line2;
    // A null image keeps the picture the form was created with.
    if (!page.isNull()) {
      picture_ = page;
      pictureIsPage_ = true;
    }
  }
  NewPageHeaderBoxSets();
  if (pages > 1)
    ShowInformation("number of print pages > 1 - the profile itself is not shown but you only may define the print headers");
  ResetPlotButtonClick();
}

void TPrintPreviewForm::SetImageSize(int Width, int Height) {
  // A QImage without width or height is null and cannot be painted on, so each side is at least 1.
  image_ = QImage(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32);
  // Without a printer's page size nothing is drawn on it; it must not show stale memory.
  image_.fill(QColor(192, 192, 192));
  // The widget takes the image's size: the scroll area gets its range from it, and mouse positions
  // stay image pixels.
  Image1->resize(image_.size());
}

// Without the picture an empty image is passed, so that drag steps and keystrokes redraw without
// it. page_ is replaced on each call, and with it the scale the mouse handlers use.
void TPrintPreviewForm::DrawPreview(bool /*NewPicture*/, bool WithPicture) {
  page_ = DrawPreviewPage(image_, WithPicture ? picture_ : QImage(), CurrentBox(), pictureIsPage_);
  if (page_.PictureFailed) {
    filling_ = true;
    BoxPCXFileBox->setChecked(false);
    filling_ = false;
    // Writes the cleared tick into the current box, so that its next drawing no longer asks for
    // the picture.
    StoreBoxParameters();
  }
  Image1->update();
}

void TPrintPreviewForm::ShowBoxParameters() {
  const int b = CurrentBox();
  if (b < 1 || b > kMaxHeaderBoxes) return;
  // Without the flag, setting the pen width below would call ParameterChange and store the texts
  // still shown from the previous box into this one.
  filling_ = true;
  const THeaderBox& box = LiveBox(b);
  XposEdit->setText(General(box.X));
  YposEdit->setText(General(box.Y));
  WidthEdit->setText(General(box.Width));
  HeightEdit->setText(General(box.Height));
  ChangeSizeEdit->setText(General(HeaderBoxes.HeaderBoxStep));
  BoxFrameStyle->setValue(box.PenWidth);
  DegreeEdit->setValue(box.Angle);
  BoxTransparentBox->setChecked(box.Transparent);
  BoxPCXFileBox->setChecked(box.Picture);
  // For a picture box the sixth line holds the file name, which is chosen in a dialog and not
  // typed.
  TextEdit[5]->setReadOnly(box.Picture);
  // Six hexadecimal digits padded with zeros: a value of 255 reads "frame 0000ff".
  BoxFrameColor->setText(QString("frame %1").arg(box.FrameColor, 6, 16, QChar('0')));
  BoxFillColor->setStyleSheet("background-color: " + ColorValueToQColor(box.FillColor).name());
  for (size_t i = 0; i < 6; ++i) {
    TextEdit[i]->setText(QString::fromStdString(box.Lines[i].Text));
    XPosEdit[i]->setText(General(box.Lines[i].X));
    YPosEdit[i]->setText(General(box.Lines[i].Y));
  }
  filling_ = false;
}

// Takes what the edits, the pen width and the two check boxes show. The angle, the colours and the
// fonts are not read here; their own handlers write them.
void TPrintPreviewForm::StoreBoxParameters() {
  const int b = CurrentBox();
  if (b < 1 || b > kMaxHeaderBoxes) return;
  THeaderBox& box = LiveBox(b);
  TakeReal(XposEdit, box.X);
  TakeReal(YposEdit, box.Y);
  TakeReal(WidthEdit, box.Width);
  TakeReal(HeightEdit, box.Height);
  // One step size serves all boxes, so it is stored outside the box.
  TakeReal(ChangeSizeEdit, HeaderBoxes.HeaderBoxStep);
  box.PenWidth = BoxFrameStyle->value();
  box.Transparent = BoxTransparentBox->isChecked();
  box.Picture = BoxPCXFileBox->isChecked();
  for (size_t i = 0; i < 6; ++i) {
    box.Lines[i].Text = Utf8Left(TextEdit[i]->text().toStdString(), 255);
    TakeReal(XPosEdit[i], box.Lines[i].X);
    TakeReal(YPosEdit[i], box.Lines[i].Y);
  }
}

void TPrintPreviewForm::ShowPageCoordinates(QPoint P) {
  const QPointF cm = CmOfPreviewPoint(P, page_.Scale);
  ShowCoordinates->item(0)->setText(QString::fromStdString(PageCoordinateText("x", cm.x())));
  ShowCoordinates->item(1)->setText(QString::fromStdString(PageCoordinateText("y", cm.y())));
}

// A press on the sheet starts one of three drags: the zoom band when zoom is armed, moving the box
// under the cursor, or drawing a new box on free paper.
void TPrintPreviewForm::Image1MouseDown(QPoint P) {
  ShowPageCoordinates(P);
  if (!page_.Sheet.contains(P)) return;
  if (zoomArmed_) {
    bandStart_ = bandEnd_ = P;
    // Keeps the sheet without a band, from which each move starts afresh. Copying a QImage is
    // cheap, as the pixels are shared until one copy is painted on.
    rubberBase_ = image_;
    dragging_ = true;
    return;
  }
  const int hit = HeaderBoxAtPreviewPoint(P, page_.Scale);
  anchor_ = P;
  if (hit > 0) {
    grabbed_ = hit;
    dragging_ = true;
    return;
  }
  int32_t& count = HeaderBoxes.ActualHeaderBoxes.Count;
  if (count >= kMaxHeaderBoxes) {
    ShowErrorAbort("max. number " + std::to_string(kMaxHeaderBoxes) + " of comment boxes reached");
    return;
  }
  // The new box is the last one, so its number equals the count; taking it back at mouse up relies
  // on this.
  ++count;
  filling_ = true;
  BoxNumberEdit->setValue(count);
  filling_ = false;
  ShowBoxParameters();
  ResetHeaderBox(count);
  const QPointF cm = CmOfPreviewPoint(P, page_.Scale);
  LiveBox(count).X = float(cm.x());
  LiveBox(count).Y = float(cm.y());
  // With newBox_ set, moves change the size from this corner instead of the position.
  grabbed_ = count;
  newBox_ = true;
  dragging_ = true;
}

void TPrintPreviewForm::Image1MouseMove(QPoint P) {
  ShowPageCoordinates(P);
  // Outside the sheet a drag stands still and keeps its last state.
  if (!dragging_ || !page_.Sheet.contains(P)) return;
  // Preview pixels per centimetre: 118.11 printer pixels at a scale of 0.25 make about 29.5, so a
  // drag of 59 pixels is 2 cm.
  const double perCmX = PrintSettings.PrinterPixelsPerCmX * page_.Scale;
  const double perCmY = PrintSettings.PrinterPixelsPerCmY * page_.Scale;
  if (zoomArmed_) {
    // The band is drawn over a copy of the sheet: no raster operations.
    bandEnd_ = P;
    // Starting from the copy removes the band drawn by the previous move.
    image_ = rubberBase_;
    QPainter p(&image_);
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(QRect(bandStart_, bandEnd_).normalized());
    Image1->update();
    return;
  }
  if (grabbed_ < 1) return;
  THeaderBox& box = LiveBox(grabbed_);
  if (newBox_) {
    // Measured from the press point, so anchor_ stays where it is; dragging left or up gives
    // negative sizes.
    box.Width = float((P.x() - anchor_.x()) / perCmX);
    box.Height = float((P.y() - anchor_.y()) / perCmY);
  } else {
    box.X += float((P.x() - anchor_.x()) / perCmX);
    box.Y += float((P.y() - anchor_.y()) / perCmY);
    // The move is added in steps, so the anchor must follow. If it stayed, positions 10 and then
    // 20 pixels away would add up to 30 instead of 20.
    anchor_ = P;
  }
  DrawPreview(false, false);
  // The edits show the current box. An existing box that is being dragged becomes the current one
  // only at mouse up.
  ShowBoxParameters();
}

void TPrintPreviewForm::Image1MouseUp(QPoint P) {
  ShowPageCoordinates(P);
  if (!dragging_) return;
  if (zoomArmed_) {
    // Takes the band off the sheet before anything is measured or drawn.
    image_ = rubberBase_;
    zoomArmed_ = false;
    const QRect band = QRect(bandStart_, bandEnd_).normalized();
    if (band.width() > 0 && band.height() > 0) {
      // Read now, because DrawPreview below replaces page_.
      const double oldScale = page_.Scale;
      const QSize view = ScrollBox1->size() - QSize(4, 4);
      // The image grows until the band fills the view: with view and image 800 wide, a band of 200
      // gives 3200, four times the size. Width and height are worked out separately.
      int32_t w = int32_t(std::lrint(double(view.width()) * image_.width() / band.width()));
      int32_t h = int32_t(std::lrint(double(view.height()) * image_.height() / band.height()));
      // The sizes may be reduced by this call, so the real magnification is taken from the two
      // scales afterwards.
      if (LimitToMaxPixels(w, h)) ShowInformation("choosen zoom range too small - range has been automatically enlarged");
      SetImageSize(w, h);
      DrawPreview(true, true);
      const double k = oldScale > 0 ? page_.Scale / oldScale : 1;
      // Brings the band's corner to the view's corner: at four times the scale a band starting at
      // 100 scrolls to 400.
      ScrollBox1->horizontalScrollBar()->setValue(int(std::lrint(band.left() * k)));
      ScrollBox1->verticalScrollBar()->setValue(int(std::lrint(band.top() * k)));
    }
    ZoomButton->setChecked(false);
  } else if (grabbed_ > 0) {
    // Applies the release position as a last move; released outside the sheet, the box keeps its
    // last place.
    if (page_.Sheet.contains(P)) Image1MouseMove(P);
    const int box = grabbed_;
    // A press and release on the same spot has just set both sizes to 0. Such a box is dropped
    // again, and lowering the count is enough because it is the last one.
    if (newBox_ && LiveBox(box).Width == 0 && LiveBox(box).Height == 0) {
      ResetHeaderBox(box);
      --HeaderBoxes.ActualHeaderBoxes.Count;
      filling_ = true;
      BoxNumberEdit->setValue(HeaderBoxes.ActualHeaderBoxes.Count);
      filling_ = false;
    } else {
      filling_ = true;
      // The dragged box becomes the current one, so the edits filled below belong to it.
      BoxNumberEdit->setValue(box);
      filling_ = false;
    }
    ShowBoxParameters();
    // Brings back the picture that the drag steps left out.
    DrawPreview(false, true);
  }
  // Cleared after a zoom as well as after a box drag, so the next press starts from a clean state.
  dragging_ = newBox_ = false;
  grabbed_ = 0;
}

// Each keystroke is stored and drawn at once, so the shared boxes are up to date without a
// separate confirmation.
void TPrintPreviewForm::ParameterChange() {
  if (filling_) return;
  StoreBoxParameters();
  DrawPreview(false, false);
}

void TPrintPreviewForm::DegreeEditChange() {
  if (filling_) return;
  StoreBoxParameters();
  // The only place where the edited angle goes into the box, since StoreBoxParameters leaves it
  // out.
  if (CurrentBox() >= 1) LiveBox(CurrentBox()).Angle = DegreeEdit->value();
  DrawPreview(false, false);
}

void TPrintPreviewForm::BoxFrameColorClick() { PickBoxColor(true); }
void TPrintPreviewForm::BoxFillColorClick() { PickBoxColor(false); }

void TPrintPreviewForm::PickBoxColor(bool Frame) {
  const int b = CurrentBox();
  if (filling_ || b < 1) return;
  // A reference into the live box, so the assignment below changes the box itself.
  TColorValue& target = Frame ? LiveBox(b).FrameColor : LiveBox(b).FillColor;
  const QColor c = QColorDialog::getColor(ColorValueToQColor(target), this);
  // Cancelling the dialog gives an invalid colour, and the box stays as it was.
  if (!c.isValid()) return;
  StoreBoxParameters();
  target = QColorToColorValue(c);
  ShowBoxParameters();
  DrawPreview(false, false);
}

void TPrintPreviewForm::TextFontClick(int Line) {
  const int b = CurrentBox();
  if (filling_ || b < 1 || Line < 1 || Line > 6) return;
  TProgramFont& font = HeaderBoxes.HeaderBoxFonts[size_t(b - 1)][size_t(Line - 1)];
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font.Font, this);
  if (!ok) return;
  // The choice is kept twice: as a font object for the line, and below as name, size and style in
  // the box line.
  font.Font = chosen;
  THeaderBoxLine& l = LiveBox(b).Lines[size_t(Line - 1)];
  l.FontName = Utf8Left(chosen.family().toStdString(), 40);
  l.FontSize = chosen.pointSize();
  // One bit for each style: bold 1, italic 2, underline 4, strike-out 8; bold and underlined is 5.
  l.FontStyle = uint8_t((chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                        (chosen.strikeOut() ? 8 : 0));
  // The font dialog's result carries no colour, so the line takes the one its font already has.
  l.FontColor = font.Color;
  DrawPreview(false, false);
}

void TPrintPreviewForm::BoxPCXFileBoxClick() {
  if (filling_) return;
  if (BoxPCXFileBox->isChecked()) {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory;
    request.Filter = kPictureOpenFilter;
    const FileDialogResult chosen = ChooseFileToOpen(request);
    // Cancelled, the box holds no picture: it stays as it was.
    if (!chosen.Accepted || chosen.Files.empty()) {
      // setChecked does not send clicked, so this handler is not entered again.
      BoxPCXFileBox->setChecked(false);
      return;
    }
    // The chosen path goes into the sixth text line, from which StoreBoxParameters puts it into
    // the box.
    TextEdit[5]->setText(QString::fromStdString(chosen.Files.front()));
  } else {
    // Left in place, the path would be stored as the ordinary text of the sixth line.
    TextEdit[5]->clear();
  }
  TextEdit[5]->setReadOnly(BoxPCXFileBox->isChecked());
  StoreBoxParameters();
  DrawPreview(false, false);
}

void TPrintPreviewForm::XPosUpDownClick(int Field, bool Up) {
  const int b = CurrentBox();
  if (filling_ || b < 1) return;
  // Stored first, so that the step is added to what the edits show: X = 2 with a step of 0.5
  // becomes 2.5.
  StoreBoxParameters();
  THeaderBox& box = LiveBox(b);
  float* fields[] = {&box.X, &box.Y, &box.Width, &box.Height};
  *fields[std::clamp(Field, 0, 3)] += Up ? HeaderBoxes.HeaderBoxStep : -HeaderBoxes.HeaderBoxStep;
  ShowBoxParameters();
  DrawPreview(false, true);
}

void TPrintPreviewForm::XPosUpDown1Click(int Line, bool YField, bool Up) {
  const int b = CurrentBox();
  if (filling_ || b < 1 || Line < 1 || Line > 6) return;
  StoreBoxParameters();
  // Only this line's own position moves; the box and its other lines stay where they are.
  THeaderBoxLine& l = LiveBox(b).Lines[size_t(Line - 1)];
  (YField ? l.Y : l.X) += Up ? HeaderBoxes.HeaderBoxStep : -HeaderBoxes.HeaderBoxStep;
  ShowBoxParameters();
  DrawPreview(false, true);
}

void TPrintPreviewForm::ChangeSizeEditChange() {
  if (filling_) return;
  // Stores just the step, so it can be changed while no box is chosen; StoreBoxParameters would
  // return at box 0 without taking it.
  TakeReal(ChangeSizeEdit, HeaderBoxes.HeaderBoxStep);
}

void TPrintPreviewForm::BoxNumberEditChange() {
  if (filling_) return;
  if (BoxNumberEdit->value() > HeaderBoxes.ActualHeaderBoxes.Count) {
    // Setting the value enters this handler again with a permitted number, and that call shows and
    // draws the box, so this one returns.
    BoxNumberEdit->setValue(HeaderBoxes.ActualHeaderBoxes.Count);
    return;
  }
  ShowBoxParameters();
  DrawPreview(false, true);
}

void TPrintPreviewForm::ResetActHeaderClick() {
  // Reads the number before the spin box changes; afterwards the last remaining box becomes the
  // current one.
  DeleteHeaderBox(CurrentBox());
  filling_ = true;
  BoxNumberEdit->setValue(HeaderBoxes.ActualHeaderBoxes.Count);
  filling_ = false;
  ShowBoxParameters();
  DrawPreview(true, true);
}

void TPrintPreviewForm::resetAllHeadersClick() {
  ResetHeaderBoxes(HeaderBoxes.ActualHeaderBoxes);
  filling_ = true;
  // ShowBoxParameters does nothing for box 0. The number is therefore set to 1 for a moment, so
  // that the edits take the reset values, and then to 0.
  BoxNumberEdit->setValue(1);
  filling_ = false;
  ShowBoxParameters();
  filling_ = true;
  BoxNumberEdit->setValue(0);
  filling_ = false;
  DrawPreview(true, true);
}

// An empty string means that the dialog was cancelled; both callers then leave the boxes alone.
std::string TPrintPreviewForm::ChooseHeaderFile(bool Save) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
  request.Filter = "header-files(*.hea)|*.hea";
  request.DefaultExt = "HEA";
  const FileDialogResult chosen = Save ? ChooseFileToSave(request) : ChooseFileToOpen(request);
  return chosen.Accepted && !chosen.Files.empty() ? chosen.Files.front() : std::string();
}

void TPrintPreviewForm::LoadHeaderClick(bool Add) {
  const std::string file = ChooseHeaderFile(false);
  if (file.empty()) return;
  LoadHeaderBoxFile(file, Add);
  // The current box number stays, so its edits are filled again from the loaded boxes.
  ShowBoxParameters();
  DrawPreview(true, true);
}

void TPrintPreviewForm::SaveHeaderClick() {
  const std::string file = ChooseHeaderFile(true);
  if (file.empty()) return;
  // Typed values were stored with each keystroke, so the file can be written without reading the
  // edits first.
  SaveHeaderBoxFile(file);
  PlotButtonClick();
}

void TPrintPreviewForm::PrintPageNumberChange() {
  if (filling_) return;
  // The boxes of the chosen page must be in place before the sheet is drawn; the drawing also ends
  // a zoom.
  SwitchHeaderPage(PrintPageNumber->value());
  ResetPlotButtonClick();
}

void TPrintPreviewForm::TakeOverClick() { CopyHeaderBoxesToAllPages(); }

void TPrintPreviewForm::ResetPlotButtonClick() {
  // The four pixels leave room for the scroll area's border, so the fitted sheet needs no scroll
  // bars.
  const QSize view = ScrollBox1->size() - QSize(4, 4);
  SetImageSize(view.width(), view.height());
  DrawPreview(true, true);
}

// Keeps the image size, and so the zoom, unlike ResetPlotButtonClick.
void TPrintPreviewForm::PlotButtonClick() {
  StoreBoxParameters();
  DrawPreview(true, true);
}

// Only arms the zoom: the next press on the sheet starts the band, and its release disarms it.
void TPrintPreviewForm::ZoomButtonClick() { zoomArmed_ = true; }

void TPrintPreviewForm::PrintButtonClick() {
  // Must be set before print_ runs, and stays set in the shared settings after the form has
  // closed.
  PrintSettings.PrintWithHeaderBoxes = true;
  if (print_) print_();
  close();
}
