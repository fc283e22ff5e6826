#pragma once
// A step dialog (1D or 2D) and the sequence window driven as a user drives
// them: a step chosen by its button, a parameter row typed, an item of an
// option group clicked, the dialog's step added to the flow and a flow row
// double-clicked to show it again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "processing/OneDProcessingControls.h"
#include "processing/SequenceProcessingWindow.h"
#include "state/CurrentStep.h"

namespace stepdialog {

template <class Dialog>
void Choose(Dialog& D, const std::string& Step) {
  QRadioButton* b = D.Button(Step);
  ASSERT_NE(b, nullptr) << Step;
  b->click();
  ASSERT_EQ(CurrentStep.CurStepName, Step);
}

template <class Dialog>
void Type(Dialog& D, int Row, const std::string& Text) {
  QLineEdit* e = D.FilterEdit[size_t(Row)];
  e->selectAll();
  QTest::keyClicks(e, QString::fromStdString(Text));
}

inline void ClickItem(TOptionRadioGroup* Group, const char* Text) {
  for (QRadioButton* b : Group->findChildren<QRadioButton*>())
    if (b->text() == Text) {
      b->click();
      return;
    }
  ADD_FAILURE() << "no item " << Text;
}

inline std::string Chosen(const TOptionRadioGroup* Group) { return Group->ItemText(Group->ItemIndex()); }

// The step in the dialog goes to the end of the flow.
template <class Dialog>
void Add(Dialog& D, TSequenceProcessing& Sequence) {
  if (!Sequence.isVisible()) D.SequenceProcessingCheck->click();
  ASSERT_TRUE(Sequence.isVisible());
  Sequence.AddFilter->click();
}

// Row Row of the flow (from 1), holding Step, double-clicked in the sequence
// list; D shows it with its button checked.
template <class Dialog>
void Present(Dialog& D, TSequenceProcessing& Sequence, int Row, const std::string& Step) {
  QListWidget* list = Sequence.SequenceListBox;
  QListWidgetItem* item = list->item(Row);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(CurrentStep.ProcessingFlow[size_t(Row - 1)].Name(), Step);
  list->scrollToItem(item);
  // A double click begins with a click.
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(D.isVisible());
  ASSERT_TRUE(D.Button(Step)->isChecked()) << Step;
  ASSERT_EQ(CurrentStep.CurStepName, Step);
}

// The lines of a list shown over the sequence window's step list (a report,
// a batch file), without the blanks that fill them.
inline std::vector<std::string> ShownLines(const QListWidget* List) {
  std::vector<std::string> lines;
  for (int i = 0; i < List->count(); ++i) {
    std::string line = List->item(i)->text().toStdString();
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace stepdialog
