// "&interactive choice" of the 3D window: the line choice map in its 2D-line
// mode, shown modally; the lines chosen there come back as a 2D-file set.
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include "geometry/IntChoiceForm.h"
#include "geometry/LineChoiceServices.h"
#include "geometry/LineMap.h"
#include "state/LineChoiceState.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// While the map is open for the 3D window, its hand-back goes to that window;
// everything else stays with the services installed before.
class Vor3DChoiceServices : public LineChoiceServices {
 public:
  Vor3DChoiceServices(TVor3DAnalysis& window, LineChoiceServices& outer) : window_(window), outer_(outer) {}
  void Load2DWindowLines() override { outer_.Load2DWindowLines(); }
  void Load3DWindowLines() override {
    if (HandChosenLinesTo3DWindow(LineChoice) > 0) window_.LoadDataClick(T3DSender::IntChoiceForm);
  }
  bool LoadPickFiles(const std::vector<std::string>& Files, TPickList& List, int32_t& Count) override {
    return outer_.LoadPickFiles(Files, List, Count);
  }
  void PrintLineMap() override { outer_.PrintLineMap(); }
  void LineChoiceClosed(int32_t Mode) override { outer_.LineChoiceClosed(Mode); }
  uint32_t CurrentPickColor() const override { return outer_.CurrentPickColor(); }
  bool PickSetButtonSelected() const override { return outer_.PickSetButtonSelected(); }
  std::vector<std::vector<int32_t>> ShotEnsembleTraces() const override { return outer_.ShotEnsembleTraces(); }

 private:
  TVor3DAnalysis& window_;
  LineChoiceServices& outer_;
};

// Ends the modal loop when the watched window is hidden or goes.
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

void TVor3DAnalysis::interactivechoice1Click() {
  SetButtonCaption("2D-int.");
  QPointer<TIntChoiceForm> form = EnsureIntChoiceForm(this);
  if (form->isVisible()) form->close();
  Vor3DChoiceServices services(*this, CurrentLineChoiceServices());
  LineChoiceServices* before = SetLineChoiceServices(&services);
  form->setWindowModality(Qt::ApplicationModal);
  // Shown first so that the map is sized to the laid-out window.
  form->show();
  form->FormShow(TLineChoiceSender::Vor3DAnalysis);
  form->raise();
  if (form->isVisible()) {
    QEventLoop loop;
    HideWatcher watcher(loop);
    form->installEventFilter(&watcher);
    loop.exec();
    if (form) form->removeEventFilter(&watcher);
  }
  if (form) form->setWindowModality(Qt::NonModal);
  SetLineChoiceServices(before);
}
