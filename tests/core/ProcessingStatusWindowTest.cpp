/*
 * Checks the progress window by itself and then as the target of a long operation. Cancelling is
 * cooperative: the button only sets a shared flag, and the working loop sees it when a progress
 * report lets waiting events run. The second test follows that path from the queued click to the
 * loop's early end.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/LongOperation.h"
#include "core/ProcessingStatusWindow.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

TEST(ProcessingStatusWindow, DesignStateSizeAndCancelButton) {
  // Qt needs its application object before the first widget is made.
  TestApplication();
  ResetProgramState();
  TProcessingStatus window;
  EXPECT_EQ(window.windowTitle(), "processing status");
  EXPECT_EQ(window.Memo1->toPlainText(), "Memo\n1");
  EXPECT_EQ(window.lineCount(), 2);
  EXPECT_EQ(window.CancelButton->text(), "Cancel");
  EXPECT_EQ(window.ProgressBar1->minimum(), 0);
  EXPECT_EQ(window.ProgressBar1->maximum(), 100);
  EXPECT_EQ(window.width(), window.Memo1->x() + window.Memo1->width() + 2);
  EXPECT_EQ(window.height(), window.CancelButton->y() + window.CancelButton->height() + 2);

  // Cancel only sets the flag: the window stays as it is.
  window.QWidget::show();
  QTest::mouseClick(window.CancelButton, Qt::LeftButton);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_TRUE(window.isVisible());

  // A disabled Cancel takes no click.
  Flags.CancelFlag = false;
  window.setCancelEnabled(false);
  QTest::mouseClick(window.CancelButton, Qt::LeftButton);
  EXPECT_FALSE(Flags.CancelFlag);
  window.setCancelEnabled(true);
  QTest::mouseClick(window.CancelButton, Qt::LeftButton);
  EXPECT_TRUE(Flags.CancelFlag);
}

TEST(ProcessingStatusWindow, ClickQueuedMidLoopIsHandledAtTheNextProgressPoint) {
  TestApplication();
  ResetProgramState();
  TProcessingStatus window;
  // The window lives on the stack of this test, so the previous target is kept and put back at the
  // end; otherwise later reports would go to a destroyed window.
  Progress* previous = SetProgress(&window);
  BeginLongOperation();
  EXPECT_TRUE(window.isVisible());
  StartStatusReport();
  AddStatusLine("input file: A.DAT");
  SetProgressBar(300, 50);
  std::vector<int> written;
  for (int k = 1; k <= 300; ++k) {
    written.push_back(k);
    // The user clicks while trace 120 is processed; the click waits in the queue.
    if (k == 120) QMetaObject::invokeMethod(window.CancelButton, "click", Qt::QueuedConnection);
    // Reports come in steps of 50, so the click queued at trace 120 is handled at 150 and ends the
    // loop there. Trace 150 is already in the list, which gives 150 entries.
    if (ReportProgress(k, 50, ProcessTraceText(k, 300), Flags.CancelFlag)) break;
    EXPECT_FALSE(Flags.CancelFlag) << k;
  }
  EXPECT_EQ(written.size(), 150u);
  // The reports at 50, 100 and 150 leave a single progress line, since each new one replaces the
  // last, while the line with the input file stays.
  EXPECT_EQ(window.Memo1->toPlainText(), "input file: A.DAT\nprocess trace no: 150 of 300");
  EXPECT_EQ(window.ProgressBar1->value(), 150);
  EXPECT_FALSE(EndLongOperation());
  EXPECT_FALSE(window.isVisible());
  SetProgress(previous);
}
