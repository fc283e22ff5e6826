/*
 * Drives a dialog that holds several question panels in one form, through its buttons and its
 * handlers. The shared program state is reset and any input in Volume3D or Profile is set before
 * the form is built and one panel is shown. Answers come back by three routes: flags in
 * QueryResults, calls on the installed PickListService, or widget values read from the form
 * itself.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "core/InputQueryForm.h"
#include "core/PickListService.h"
#include "platform/RadioGroup.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/QueryResults.h"
#include "state/Volume3DState.h"
#include "support/TestApplication.h"

namespace {

// Counts the calls instead of touching picks, so a test can tell which repair ran and that it ran
// once.
struct CountingPicks : PickListService {
  int traceNumbers = 0, distances = 0;
  void UpdatePickTraceNumbers() override { ++traceNumbers; }
  void UpdatePickDistances() override { ++distances; }
};

// Shows the dialog with one panel, as a caller does (non-modal in tests).
void ShowPanel(TInputQueryForm& form, QGroupBox* panel) {
  // The panels start hidden, so showing the form alone would bring up no question.
  panel->show();
  form.show();
}

}  // namespace

TEST(InputQueryForm, Max3DPanelShowsTheExceededLimitsAndOffersSubdivideOnlyForLineDirection) {
  TestApplication();
  struct Case {
    int x, y, samples;
    bool xShown, yShown, zShown, subdivide;
  };
  // The limit is 2048 on each axis, and going over it shows that axis' label. Subdivide is
  // expected only in the row where x alone is over: 3000 x 100 x 512 enables it, while the same
  // traces with 3000 samples do not.
  const Case cases[] = {
      {3000, 100, 512, true, false, false, true},
      {3000, 100, 3000, true, false, true, false},
      {100, 3000, 512, false, true, false, false},
      {2048, 2048, 2048, false, false, false, false},  // the limit itself is allowed
      {2049, 2049, 2049, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " x " << c.y << " x " << c.samples);
    ResetProgramState();
    Volume3D.Max3DPointsX = c.x;
    Volume3D.Max3DPointsY = c.y;
    Profile.NumberOfSamples = uint16_t(c.samples);
    TInputQueryForm form;
    ShowPanel(form, form.Max3DDataPointsGroupBox);
    EXPECT_EQ(!form.Max3DXLabel->isHidden(), c.xShown);
    EXPECT_EQ(!form.Max3DYLabel->isHidden(), c.yShown);
    EXPECT_EQ(!form.Max3DZLabel->isHidden(), c.zShown);
    EXPECT_EQ(form.Max3DSubdivide->isEnabled(), c.subdivide);
    if (c.xShown) {
      EXPECT_EQ(form.Max3DXLabel->text(), "max. traces of 2048 reached in line direction");
    }
    if (c.yShown) {
      EXPECT_EQ(form.Max3DYLabel->text(), "max. traces of 2048 reached perpendicular to line drection");
    }
    if (c.zShown) {
      EXPECT_EQ(form.Max3DZLabel->text(), "max. sample points of 2048 reached in time direction");
    }
    // The size must be the same for every row, whether no label or all three are showing.
    EXPECT_EQ(form.size(), QSize(302, 152));
  }
}

TEST(InputQueryForm, ButtonsSetTheirResultAndClose) {
  TestApplication();
  struct Case {
    const char* button;
    bool rescale, subdivide, started;
  };
  const Case cases[] = {
      {"Max3DRescale", true, false, false},      {"Max3DSubdivide", false, true, false},
      {"Max3DCancel", false, false, false},      {"ExportLayerShowStart", false, false, true},
      {"ExportLayerShowCancel", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A row expects the flags of the other buttons to be false, so a result set by the row before
    // must not carry over.
    ResetProgramState();
    // A disabled QPushButton ignores a click, so without x above 2048 the Max3DSubdivide row would
    // neither set its flag nor close the form.
    Volume3D.Max3DPointsX = 3000;  // subdivide enabled
    TInputQueryForm form;
    // The name prefix picks the panel that holds the button, because only one panel is shown per
    // row.
    ShowPanel(form, QString(c.button).startsWith("Max3D") ? form.Max3DDataPointsGroupBox : form.ExportLayerShow);
    // findChild looks up the Qt object name and returns null when nothing matches, so the texts in
    // the table must equal the object names of the buttons.
    QTest::mouseClick(form.findChild<QPushButton*>(c.button), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QueryResults.Max3DRescaleChosen, c.rescale);
    EXPECT_EQ(QueryResults.Max3DSubdivideChosen, c.subdivide);
    EXPECT_EQ(QueryResults.ExportLayerShowStarted, c.started);
    if (std::string(c.button) == "ExportLayerShowCancel") {
      EXPECT_TRUE(form.ExportLayerShow->isHidden());
    }
  }
}

TEST(InputQueryForm, PickTraceCheckAppliesTheChosenRepairOrNothing) {
  TestApplication();
  ResetProgramState();
  CountingPicks picks;
  // The service is installed as a pointer to a local object, so the previous one has to be put
  // back before picks goes out of scope. The checks in between are EXPECTs, which do not leave the
  // test early.
  PickListService* previous = SetPickListService(&picks);
  {
    TInputQueryForm form;
    ShowPanel(form, form.PickTraceCheck);
    form.PickTraceCheckUpdateTraceNoClick();
    EXPECT_FALSE(form.isVisible());
  }
  {
    TInputQueryForm form;
    ShowPanel(form, form.PickTraceCheck);
    form.PickTraceCheckUpdateDistanceClick();
  }
  {
    TInputQueryForm form;
    ShowPanel(form, form.PickTraceCheck);
    form.PickTraceCheckCancelClick();
    EXPECT_FALSE(form.isVisible());
  }
  {
    TInputQueryForm form;  // closed by its frame
    ShowPanel(form, form.PickTraceCheck);
    form.close();
  }
  // The totals cover all four forms: exactly one call of each kind means that neither repair
  // triggers the other and that Cancel and closing by the frame trigger none.
  EXPECT_EQ(picks.traceNumbers, 1);
  EXPECT_EQ(picks.distances, 1);
  SetPickListService(previous);
}

TEST(InputQueryForm, RasterFileBoxEnablesItsControls) {
  TestApplication();
  ResetProgramState();
  TInputQueryForm form;
  ShowPanel(form, form.ExportLayerShow);
  const QList<QWidget*> dependent = {form.ExportLayerShowXLabel, form.ExportLayerShowYLabel,
                                     form.ExportLayerShowXRasterEdit, form.ExportLayerShowYRasterEdit,
                                     form.ExportLayerShowHorizontalExtrapolation};
  for (QWidget* w : dependent) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  // The box starts checked, so this first click clears it and the second one below restores it.
  QTest::mouseClick(form.ExportLayerShowVorlenwFile, Qt::LeftButton);
  EXPECT_FALSE(form.ExportLayerShowVorlenwFile->isChecked());
  for (QWidget* w : dependent) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // The pinched-out layers option does not depend on the raster file and must stay usable.
  EXPECT_TRUE(form.ExportLayerShowPinchedOutLayers->isEnabled());
  QTest::mouseClick(form.ExportLayerShowVorlenwFile, Qt::LeftButton);
  for (QWidget* w : dependent) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  // The point counts take any number.
  form.ExportLayerShowXRasterEdit->setValue(1048576);
  // A spin box clamps setValue to its range, which ends at 99 by default, so reading the same
  // number back proves that the range was widened.
  EXPECT_EQ(form.ExportLayerShowXRasterEdit->value(), 1048576);
}

TEST(InputQueryForm, EveryQuestionStartsFromTheDesignedState) {
  TestApplication();
  ResetProgramState();
  {
    // This form is changed and destroyed first; the second one must show none of its changes, so
    // no answer may survive between two forms.
    TInputQueryForm form;
    form.Markerincrements->SetItemIndex(2);
    form.RadioModellingDataPicksTimeDimension->SetItemText(1, "ns");
    form.ExportLayerShowVorlenwFile->setChecked(false);
  }
  TInputQueryForm form;
  for (QGroupBox* panel : {form.PickTraceCheck, form.CreateMarkerCommentsFileType, form.Max3DDataPointsGroupBox,
                           form.markerinterpolation, form.ModellingDataPicksTimeDimension, form.ExportLayerShow}) {
    EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
    // The panels share the same corner and would cover one another, which is why a caller shows
    // just one.
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
  }
  EXPECT_EQ(form.Markerincrements->ItemIndex(), 0);
  EXPECT_EQ(form.CreateMarkerCommentsFileTypeBox->ItemIndex(), 0);
  // The two escaped bytes are the UTF-8 form of the micro sign. The s can follow directly because
  // it is not a hex digit and so ends the escape.
  EXPECT_EQ(form.RadioModellingDataPicksTimeDimension->ItemText(1), QString::fromUtf8("\xC2\xB5s"));
  EXPECT_TRUE(form.ExportLayerShowVorlenwFile->isChecked());
  EXPECT_TRUE(form.ExportLayerShowHorizontalExtrapolation->isChecked());
  EXPECT_FALSE(form.ExportLayerShowPinchedOutLayers->isChecked());
  // A chosen item is read back by index.
  ShowPanel(form, form.CreateMarkerCommentsFileType);
  QTest::mouseClick(form.CreateMarkerCommentsFileTypeBox->Item(1), Qt::LeftButton);
  form.CreateMarkerCommentsFileTypeCloseClick();
  // ItemIndex counts from 0, so the second item gives 1 and the sum is 2. The choice must still be
  // readable after the close handler has run.
  EXPECT_EQ(form.CreateMarkerCommentsFileTypeBox->ItemIndex() + 1, 2);
}
