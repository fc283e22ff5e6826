// The large-cross cursor and the horizontal autoscroll of window 1.
#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "volume3d/window/Vor3DAnalysis.h"
#include "state/AnalysisState.h"

void TVor3DAnalysis::ShowLargeCross(int x, int y) {
  Analysis.MouseMoveCount = 0;
  // Drawn over the picture, so the picture itself (copies, exports) stays clean.
  Image[1]->LargeCross = QPoint(x, y);
  Image[1]->update();
}

void TVor3DAnalysis::Autoscroll1Click() {
  QScrollArea* box = ScrollBox[1];
  if (!box || !Image[1]) return;
  QScrollBar* bar = box->horizontalScrollBar();
  bool moved = true;
  while (moved && Image[1]->x() + Image[1]->width() >= box->viewport()->width() - 32) {
    const int before = bar->value();
    bar->setValue(before + std::max(1, bar->singleStep()));
    moved = bar->value() != before;
    Image[1]->repaint();
  }
}
