// The scroll boxes around the window images: a click beside the image and a
// drag over a box shift the window's contents sideways.
#include <QDragMoveEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include "volume3d/window/Vor3DAnalysis.h"

namespace {

constexpr int kScrollBoxShift = 10;

// Sits on a box's viewport, which sees only what falls beside its image.
class ScrollBoxEvents : public QObject {
 public:
  ScrollBoxEvents(TVor3DAnalysis& window, int box) : QObject(&window), window_(window), box_(box) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) window_.ScrollBox1Click(box_);
        return false;
      case QEvent::DragEnter:
      case QEvent::DragMove:
        // Accepted only so that the moves keep coming; see the drop below.
        static_cast<QDragMoveEvent*>(e)->acceptProposedAction();
        window_.ScrollBox1DragOver(box_);
        return true;
      case QEvent::DragLeave:
        window_.ScrollBox1DragOver(box_);
        return true;
      case QEvent::Drop:
        // A drop does nothing here; refusing it keeps a moving source from
        // deleting what it offered.
        e->ignore();
        return true;
      default:
        return false;
    }
  }

 private:
  TVor3DAnalysis& window_;
  int box_;
};

}  // namespace

void TVor3DAnalysis::InstallScrollBoxHandlers() {
  for (int i = 1; i <= 3; ++i) {
    QWidget* viewport = ScrollBox[size_t(i)]->viewport();
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(new ScrollBoxEvents(*this, i));
  }
}

void TVor3DAnalysis::ScrollBox1Click(int) {
  if (QWidget* client = centralWidget()) client->scroll(kScrollBoxShift, 0);
}

void TVor3DAnalysis::ScrollBox1DragOver(int) {
  if (QWidget* client = centralWidget()) client->scroll(kScrollBoxShift, 0);
}
