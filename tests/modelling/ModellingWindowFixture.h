#pragma once
// The modelling window opened over a model area, and the window's printout on
// an A4 page recorded at 100 dpi, for the window-level tests.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QRect>
#include <QTest>

#include "modelling/window/ModelPrinting.h"
#include "modelling/window/ModellingForm.h"
#include "platform/PrintDevice.h"

namespace mtest {

// The window's menu item with that caption (a failure when there is none).
inline QAction* MenuItem(QWidget* window, const char* caption) {
  for (QAction* a : window->findChildren<QAction*>())
    if (a->text() == caption) return a;
  ADD_FAILURE() << "no menu item " << caption;
  static QAction none;
  return &none;
}

// The window at 900 x 600 showing x 0..xMax and z 0..zMax.
inline TModellingForm* OpenModellingFormOver(const char* xMax, const char* zMax) {
  TModellingForm* form = ShowModellingForm(nullptr);
  form->resize(900, 600);
  QTest::qWait(1);
  form->XMinEdit->setText("0");
  form->XMaxEdit->setText(xMax);
  form->ZMinEdit->setText("0");
  form->ZMaxEdit->setText(zMax);
  form->ResetPlotButton->click();
  return form;
}

inline TPrinterCaps A4PrinterCaps() {
  TPrinterCaps caps;
  caps.DotsPerInchX = caps.DotsPerInchY = 100;
  caps.HorzRes = caps.PhysicalWidth = 827;
  caps.VertRes = caps.PhysicalHeight = 1169;
  return caps;
}

// The first printed page (null when nothing was printed); plot gets the
// model's plot area on it.
inline QImage PrintModelPage(const TModelPrintOptions& options, QRect& plot) {
  RecordingPrintDevice device(A4PrinterCaps());
  TModelPrintResult result;
  EXPECT_TRUE(PrintModel(device, &result, options));
  plot = result.Plot;
  return device.Pages().empty() ? QImage() : device.Pages()[0];
}

}  // namespace mtest
