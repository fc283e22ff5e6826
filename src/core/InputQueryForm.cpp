/*
 * Builds one panel per question in the constructor, all at the same origin and hidden, and wires
 * the buttons to slots that record an answer and close the dialog. When the program shows the
 * dialog, FormShow sets texts and title from the current state and FormActivate fits the size to
 * the panel. Both look at which panels are no longer hidden, so a panel has to be shown before the
 * dialog is. Answers leave as flags in QueryResults, as calls on the pick list service, or as
 * values left in the controls.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "core/InputQueryForm.h"
#include "core/PickListService.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/ProfileState.h"
#include "state/QueryResults.h"
#include "state/Volume3DState.h"

namespace {

// The form owns the panel through Qt's parent link. The explicit hide keeps the panel hidden when
// the form is shown, until someone shows the panel itself.
QGroupBox* Panel(QWidget* form, const char* name, const QString& caption, int w, int h) {
  auto* box = new QGroupBox(caption, form);
  box->setObjectName(name);
  box->setGeometry(0, 0, w, h);
  box->hide();
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w = 90) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, 25);
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, 17);
  return l;
}

// At least its designed size, larger where the platform's font needs it.
void Grow(QWidget* w) { w->resize(w->size().expandedTo(w->sizeHint())); }

// A panel as large as its controls need, with the designed margin.
void GrowAround(QWidget* panel) {
  // Children of children are left out because their geometry is relative to their own parent.
  // QRect's right() is the last pixel inside: a control at x 8 with width 284 ends at 291, and 291
  // + 9 gives the designed width of 300. A panel can only grow here, never shrink.
  QRect used;
  for (const QWidget* c : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) used |= c->geometry();
  panel->resize(panel->size().expandedTo(QSize(used.right() + 9, used.bottom() + 9)));
}

}  // namespace

TInputQueryForm::TInputQueryForm(QWidget* parent) : QDialog(parent) {
  OpenCentredOnScreen(this);
  setWindowTitle(QString());
  setModal(true);
  resize(401, 212);

  PickTraceCheck = Panel(this, "PickTraceCheck", "PickTraceCheck", 300, 130);
  PickTraceCheckLabel = Label(PickTraceCheck, "PickTraceCheckLabel",
                              "pick tracenos do not match tracenumbers of the profile", 8, 20, 284);
  PickTraceCheckUpdateTraceNo =
      Button(PickTraceCheck, "PickTraceCheckUpdateTraceNo", "update trace numbers", 8, 48, 140);
  PickTraceCheckUpdateDistance =
      Button(PickTraceCheck, "PickTraceCheckUpdateDistance", "update distancies", 152, 48, 140);
  PickTraceCheckCancel = Button(PickTraceCheck, "PickTraceCheckCancel", "cancel", 8, 90);
  // The label has to reach its final size first, since GrowAround measures the controls as they
  // stand.
  Grow(PickTraceCheckLabel);
  GrowAround(PickTraceCheck);

  CreateMarkerCommentsFileType =
      Panel(this, "CreateMarkerCommentsFileType", "CreateMarkerCommentsFileType", 300, 139);
  CreateMarkerCommentsFileTypeBox =
      new RadioGroup(QString(), {"XY-coord. files", "Hypack files"}, CreateMarkerCommentsFileType);
  CreateMarkerCommentsFileTypeBox->setObjectName("CreateMarkerCommentsFileTypeBox");
  CreateMarkerCommentsFileTypeBox->setGeometry(8, 18, 180, 80);
  // The first entry is preselected, so closing the panel untouched leaves "XY-coord. files" as the
  // choice.
  CreateMarkerCommentsFileTypeBox->SetItemIndex(0);
  CreateMarkerCommentsFileTypeClose =
      Button(CreateMarkerCommentsFileType, "CreateMarkerCommentsFileTypeClose", "close", 8, 104);

  // The three labels start empty; FormShow fills and shows just those whose limit is exceeded.
  Max3DDataPointsGroupBox = Panel(this, "Max3DDataPointsGroupBox", "max. 3D-datapoints reached", 300, 150);
  Max3DXLabel = Label(Max3DDataPointsGroupBox, "Max3DXLabel", "", 8, 20, 284);
  Max3DYLabel = Label(Max3DDataPointsGroupBox, "Max3DYLabel", "", 8, 40, 284);
  Max3DZLabel = Label(Max3DDataPointsGroupBox, "Max3DZLabel", "", 8, 60, 284);
  Max3DRescale = Button(Max3DDataPointsGroupBox, "Max3DRescale", "rescale", 8, 112);
  Max3DSubdivide = Button(Max3DDataPointsGroupBox, "Max3DSubdivide", "subdivide", 104, 112);
  Max3DCancel = Button(Max3DDataPointsGroupBox, "Max3DCancel", "cancel", 200, 112);

  markerinterpolation = Panel(this, "markerinterpolation", "markerinterpolation", 259, 137);
  Markerincrements = new RadioGroup(
      "Markerincrements", {"equidistant", "read from one markerfile", "read from profile markerfile"},
      markerinterpolation);
  Markerincrements->setObjectName("Markerincrements");
  Markerincrements->setGeometry(8, 18, 243, 80);
  Markerincrements->SetItemIndex(0);
  ClosetMarkerinterpolation = Button(markerinterpolation, "ClosetMarkerinterpolation", "close", 8, 104);
  Grow(Markerincrements);
  // Keeps the button below the radio group after that has grown. At its designed size the group
  // ends at 18 + 80 - 1 = 97, and 97 + 7 gives the designed 104, so the button moves only when the
  // group is taller.
  ClosetMarkerinterpolation->move(8, std::max(104, Markerincrements->geometry().bottom() + 7));
  GrowAround(markerinterpolation);

  ModellingDataPicksTimeDimension =
      Panel(this, "ModellingDataPicksTimeDimension", "time dimension", 185, 105);
  RadioModellingDataPicksTimeDimension =
      new RadioGroup(QString(), {"ms", QString::fromUtf8("\xC2\xB5s")}, ModellingDataPicksTimeDimension);
  RadioModellingDataPicksTimeDimension->setObjectName("RadioModellingDataPicksTimeDimension");
  RadioModellingDataPicksTimeDimension->setGeometry(8, 18, 169, 50);
  RadioModellingDataPicksTimeDimension->SetItemIndex(0);
  CloseModellingDataPicksTimeDimension =
      Button(ModellingDataPicksTimeDimension, "CloseModellingDataPicksTimeDimension", "close", 8, 74);
  Grow(RadioModellingDataPicksTimeDimension);
  // The same rule as for the marker panel: 18 + 50 - 1 + 7 gives the designed 74.
  CloseModellingDataPicksTimeDimension->move(8, std::max(74, RadioModellingDataPicksTimeDimension->geometry().bottom() + 7));
  GrowAround(ModellingDataPicksTimeDimension);

  ExportLayerShow = Panel(this, "ExportLayerShow", "ExportLayerShow", 300, 137);
  QLabel* fileNameLabel = Label(ExportLayerShow, "ExportLayerShowFileNameLabel", "filename: ", 8, 20, 60);
  ExportLayerShowFileNameEdit = new QLineEdit(ExportLayerShow);
  ExportLayerShowFileNameEdit->setObjectName("ExportLayerShowFileNameEdit");
  ExportLayerShowFileNameEdit->setGeometry(70, 18, 222, 21);
  ExportLayerShowVorlenwFile = new QCheckBox("generate Vorlenw rasterfile", ExportLayerShow);
  ExportLayerShowVorlenwFile->setObjectName("ExportLayerShowVorlenwFile");
  ExportLayerShowVorlenwFile->setGeometry(8, 42, 200, 17);
  // Starts checked, so the raster controls start enabled; FormActivate brings them into line again
  // if the box is changed before the dialog is shown.
  ExportLayerShowVorlenwFile->setChecked(true);
  ExportLayerShowXLabel = Label(ExportLayerShow, "ExportLayerShowXLabel", "x-points:", 8, 64, 60);
  ExportLayerShowXRasterEdit = new QSpinBox(ExportLayerShow);
  ExportLayerShowXRasterEdit->setObjectName("ExportLayerShowXRasterEdit");
  ExportLayerShowXRasterEdit->setGeometry(70, 62, 70, 21);
  // A QSpinBox accepts only 0 to 99 by default and would clamp larger point counts set from
  // outside.
  ExportLayerShowXRasterEdit->setRange(INT_MIN, INT_MAX);
  ExportLayerShowYLabel = Label(ExportLayerShow, "ExportLayerShowYLabel", "y-points:", 150, 64, 60);
  ExportLayerShowYRasterEdit = new QSpinBox(ExportLayerShow);
  ExportLayerShowYRasterEdit->setObjectName("ExportLayerShowYRasterEdit");
  ExportLayerShowYRasterEdit->setGeometry(212, 62, 70, 21);
  ExportLayerShowYRasterEdit->setRange(INT_MIN, INT_MAX);
  ExportLayerShowHorizontalExtrapolation = new QCheckBox("horizontal extrapolation", ExportLayerShow);
  ExportLayerShowHorizontalExtrapolation->setObjectName("ExportLayerShowHorizontalExtrapolation");
  ExportLayerShowHorizontalExtrapolation->setGeometry(8, 86, 140, 17);
  ExportLayerShowHorizontalExtrapolation->setChecked(true);
  ExportLayerShowPinchedOutLayers = new QCheckBox("pinching out layers", ExportLayerShow);
  ExportLayerShowPinchedOutLayers->setObjectName("ExportLayerShowPinchedOutLayers");
  ExportLayerShowPinchedOutLayers->setGeometry(150, 86, 140, 17);
  ExportLayerShowStart = Button(ExportLayerShow, "ExportLayerShowStart", "start", 8, 108);
  ExportLayerShowCancel = Button(ExportLayerShow, "ExportLayerShowCancel", "cancel", 104, 108);
  Grow(fileNameLabel);
  // The designed label ends at x 67, which gives the designed 70; a wider label pushes the edit
  // field to the right, and GrowAround then widens the panel.
  ExportLayerShowFileNameEdit->move(std::max(70, fileNameLabel->geometry().right() + 3), 18);
  Grow(ExportLayerShowHorizontalExtrapolation);
  Grow(ExportLayerShowPinchedOutLayers);
  // The first box ends at x 147 or beyond, so this one starts at 158 or beyond. It has to be
  // placed before GrowAround, which would otherwise measure the old position.
  ExportLayerShowPinchedOutLayers->move(
      std::max(150, ExportLayerShowHorizontalExtrapolation->geometry().right() + 11), 86);
  GrowAround(ExportLayerShow);

  // The clicked signal follows a user's click but not setChecked, so a state set by the program
  // reaches the raster controls only through the call in FormActivate.
  connect(ExportLayerShowVorlenwFile, &QCheckBox::clicked, this,
          &TInputQueryForm::ExportLayerShowVorlenwFileClick);
  connect(PickTraceCheckUpdateTraceNo, &QPushButton::clicked, this,
          &TInputQueryForm::PickTraceCheckUpdateTraceNoClick);
  connect(PickTraceCheckUpdateDistance, &QPushButton::clicked, this,
          &TInputQueryForm::PickTraceCheckUpdateDistanceClick);
  connect(PickTraceCheckCancel, &QPushButton::clicked, this, &TInputQueryForm::PickTraceCheckCancelClick);
  connect(CreateMarkerCommentsFileTypeClose, &QPushButton::clicked, this,
          &TInputQueryForm::CreateMarkerCommentsFileTypeCloseClick);
  connect(Max3DRescale, &QPushButton::clicked, this, &TInputQueryForm::Max3DRescaleClick);
  connect(Max3DSubdivide, &QPushButton::clicked, this, &TInputQueryForm::Max3DSubdivideClick);
  connect(Max3DCancel, &QPushButton::clicked, this, &TInputQueryForm::Max3DCancelClick);
  connect(ClosetMarkerinterpolation, &QPushButton::clicked, this,
          &TInputQueryForm::ClosetMarkerinterpolationClick);
  connect(CloseModellingDataPicksTimeDimension, &QPushButton::clicked, this,
          &TInputQueryForm::CloseModellingDataPicksTimeDimensionClick);
  connect(ExportLayerShowStart, &QPushButton::clicked, this, &TInputQueryForm::ExportLayerShowStartClick);
  connect(ExportLayerShowCancel, &QPushButton::clicked, this, &TInputQueryForm::ExportLayerShowCancelClick);
}

void TInputQueryForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  // Reached when the program shows the dialog rather than the window system, so texts, title and
  // size are worked out anew at each such show.
  FormShow();
  FormActivate();
}

// Runs for every question, not only for the 3D one. A count equal to the limit still passes; only
// one above it counts as reached.
void TInputQueryForm::FormShow() {
  const QString limit = QString::number(kMax3DPointsPerDirection);
  const bool x = Volume3D.Max3DPointsX > kMax3DPointsPerDirection;
  const bool y = Volume3D.Max3DPointsY > kMax3DPointsPerDirection;
  const bool z = Profile.NumberOfSamples > kMax3DPointsPerDirection;
  // A label whose limit is not exceeded keeps its former text, which is not seen because the label
  // is hidden below.
  if (x) Max3DXLabel->setText("max. traces of " + limit + " reached in line direction");
  if (y) Max3DYLabel->setText("max. traces of " + limit + " reached perpendicular to line drection");
  if (z) Max3DZLabel->setText("max. sample points of " + limit + " reached in time direction");
  Max3DXLabel->setVisible(x);
  Max3DYLabel->setVisible(y);
  Max3DZLabel->setVisible(z);
  // Subdividing is offered only when the line direction alone is over the limit. With too many
  // samples or too many traces across the line as well, rescale and cancel remain.
  Max3DSubdivide->setEnabled(x && !y && !z);
  // Titled by the question its panel asks, so that the frame is not blank.
  const std::pair<const QGroupBox*, const char*> questions[] = {
      {PickTraceCheck, "pick trace check"},
      {CreateMarkerCommentsFileType, "marker comments file type"},
      {Max3DDataPointsGroupBox, "max. 3D-datapoints reached"},
      {markerinterpolation, "marker interpolation"},
      {ModellingDataPicksTimeDimension, "time dimension"},
      {ExportLayerShow, "export layer show"}};
  // The first panel found in this order gives the title. isHidden looks at the panel's own state,
  // not at whether the dialog is already on screen. With no panel shown the title stays as it is.
  for (const auto& [panel, title] : questions)
    if (!panel->isHidden()) {
      setWindowTitle(title);
      break;
    }
}

void TInputQueryForm::FormActivate() {
  // As large as the panel shown; the 3D-points panel when none is.
  QRect panel = Max3DDataPointsGroupBox->geometry();
  // The 3D panel's rectangle takes part even while it is hidden, so it sets the smallest size: a
  // shown panel of 185 by 105 still gives a dialog of 302 by 152. isVisibleTo asks whether the
  // panel would be seen once the form is, independent of the form's own state.
  for (const QWidget* p : {static_cast<QWidget*>(PickTraceCheck), static_cast<QWidget*>(CreateMarkerCommentsFileType),
                           static_cast<QWidget*>(markerinterpolation),
                           static_cast<QWidget*>(ModellingDataPicksTimeDimension),
                           static_cast<QWidget*>(ExportLayerShow)})
    if (p->isVisibleTo(this)) panel |= p->geometry();
  const QSize client(panel.x() + panel.width() + 2, panel.y() + panel.height() + 2);
  if (client != size()) resize(client);
  // Needed because the check box may have been set by code since the last click.
  ExportLayerShowVorlenwFileClick();
}

// Called on a click and from FormActivate. The file name and the pinching-out box are not in the
// list and stay enabled without a raster file.
void TInputQueryForm::ExportLayerShowVorlenwFileClick() {
  const bool raster = ExportLayerShowVorlenwFile->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(ExportLayerShowXLabel), static_cast<QWidget*>(ExportLayerShowYLabel),
                     static_cast<QWidget*>(ExportLayerShowXRasterEdit),
                     static_cast<QWidget*>(ExportLayerShowYRasterEdit),
                     static_cast<QWidget*>(ExportLayerShowHorizontalExtrapolation)})
    w->setEnabled(raster);
}

void TInputQueryForm::PickTraceCheckUpdateTraceNoClick() {
  // Without a current pick list service nothing is updated, but the dialog still closes.
  if (PickListService* picks = CurrentPickListService()) picks->UpdatePickTraceNumbers();
  close();
}

void TInputQueryForm::PickTraceCheckUpdateDistanceClick() {
  if (PickListService* picks = CurrentPickListService()) picks->UpdatePickDistances();
  close();
}

void TInputQueryForm::PickTraceCheckCancelClick() { close(); }
// The chosen file type is not copied anywhere; it stays in the radio group and has to be read
// before the dialog is destroyed.
void TInputQueryForm::CreateMarkerCommentsFileTypeCloseClick() { close(); }

// Closing gives the dialog the same result code for every button, so the flag is what tells this
// answer from cancel. This class never sets it back to false, so it has to be cleared before the
// question is asked.
void TInputQueryForm::Max3DRescaleClick() {
  QueryResults.Max3DRescaleChosen = true;
  close();
}

// Reached only while FormShow has left the button enabled.
void TInputQueryForm::Max3DSubdivideClick() {
  QueryResults.Max3DSubdivideChosen = true;
  close();
}

// Leaves both Max3D flags as they were, which is how a cancel shows.
void TInputQueryForm::Max3DCancelClick() { close(); }
void TInputQueryForm::ClosetMarkerinterpolationClick() { close(); }
void TInputQueryForm::CloseModellingDataPicksTimeDimensionClick() { close(); }

// Only the start itself is flagged; file name, point counts and options remain in the panel's
// controls.
void TInputQueryForm::ExportLayerShowStartClick() {
  QueryResults.ExportLayerShowStarted = true;
  close();
}

void TInputQueryForm::ExportLayerShowCancelClick() {
  // After a cancel the panel is left hidden and the start flag untouched, whereas Start does not
  // hide the panel itself.
  ExportLayerShow->hide();
  close();
}
