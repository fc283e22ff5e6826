// Commands of the modelling window that stand apart from the editing and the
// runs: the layer combination from additional models, the project folder,
// the interpolated-parameter view, the x-y exchange of the data travel
// times, and the "&Global" and "&Plot" menus.
#include <QAction>
#include <QGridLayout>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "core/ProjectDirectoryDialog.h"
#include "display/PlotOptionsService.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModelWindowCommands.h"
#include "modelling/window/ModellingForm.h"
#include "output/WindowGlobalMenu.h"
#include "platform/FlowLayout.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"

// The shared "&Global" items; while the window lives the plot options reach
// it as the modelling window.
class TModellingForm::GlobalMenu : public TWindowGlobalMenu, public PlotOptionsService {
 public:
  // The callback handed to the base measures the label space before it replots, because the plot
  // is laid out with that space.
  explicit GlobalMenu(TModellingForm* form)
      : TWindowGlobalMenu(form, 3, PlotOptionsCaller::Modelling,
                          [form] {
                            // A font chosen, or its dialog cancelled: the axes take their room anew.
                            form->MeasureAxisLabelSpace();
                            form->PlotModelWindow(false, false, false, true);
                          }),
        form_(form) {
    // Remembers who served the modelling caller before, so that the destructor can hand the place
    // back.
    previous_ = RegisterPlotOptionsWindow(PlotOptionsCaller::Modelling, this);
  }
  // Gives the place back only if this object still holds it. If another service has registered
  // since, that one stays in force.
  ~GlobalMenu() override {
    if (PlotOptionsWindow(PlotOptionsCaller::Modelling) == this)
      RegisterPlotOptionsWindow(PlotOptionsCaller::Modelling, previous_);
  }
  void RebuildPalette() override { form_->CreateAppPalette(); }
  void Replot() override { form_->PlotModelWindow(false, false, false, true); }
  bool ShowsColorBars() const override { return ModellingWindow.ShowColorBars; }
  bool IsVisible() const override { return form_->isVisible(); }

 private:
  TModellingForm* form_;
  PlotOptionsService* previous_ = nullptr;
};

namespace {

// Looks at the bar's own entries only, not at submenus, and compares the text with its ampersand.
// A menu that another builder has already made is thus extended instead of doubled.
QMenu* ModellingMenu(QMenuBar* bar, const QString& title) {
  for (QAction* a : bar->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return bar->addMenu(title);
}

}  // namespace

// LoadButton must already sit in its layout, as the new buttons are placed next to it. The
// ShowVelocities action made here is also read by the cursor readout of the travel-time panel, so
// this has to run before the mouse can reach that panel.
void TModellingForm::BuildWindowCommands() {
  ProjectDirSpeedButton = new QToolButton;
  ProjectDirSpeedButton->setObjectName("ProjectDirSpeedButton");
  ProjectDirSpeedButton->setText("ProjectDir");
  PrintButton = new QToolButton;
  PrintButton->setObjectName("PrintButton");
  PrintButton->setText("print");
  PrintButton->setToolTip("print model");
  CopyToClipboardButton = new QToolButton;
  CopyToClipboardButton->setObjectName("CopyToClipboardButton");
  CopyToClipboardButton->setText("clipboard");
  CopyToClipboardButton->setToolTip("copy model to clipboard");
  // The first entry of that layout can be of any kind, hence the checked cast. The buttons are
  // created without a parent and receive one when they are added.
  if (auto* top = dynamic_cast<FlowLayout*>(LoadButton->parentWidget()->layout()->itemAt(0)->layout()))
    for (QToolButton* b : {ProjectDirSpeedButton, CopyToClipboardButton, PrintButton}) top->addWidget(b);
  connect(ProjectDirSpeedButton, &QToolButton::clicked, this, [this] { ProjectDirSpeedButtonClick(); });
  connect(PrintButton, &QToolButton::clicked, this, [this] { print1Click(); });
  connect(CopyToClipboardButton, &QToolButton::clicked, this, [this] { CopyToClipboardButtonClick(); });

  QMenuBar* bar = menuBar();
  QMenu* file = ModellingMenu(bar, "&File");
  // The model commands of the buttons, also as menu items.
  const std::pair<const char*, const char*> items[] = {
      {"loadmodel1", "&load model"}, {"savemodel1", "&save model"}, {"resetmodel1", "&reset model"}};
  // The order matters: the connections below pick the actions by index, 0 for load, 1 for save and
  // 2 for reset.
  QList<QAction*> commands;
  for (const auto& [name, caption] : items) {
    QAction* a = new QAction(caption, file);
    a->setObjectName(name);
    commands << a;
  }
  // Puts the three commands ahead of entries that other builders have added. For an empty menu the
  // null position makes insertActions append them.
  file->insertActions(file->actions().isEmpty() ? nullptr : file->actions().front(), commands);
  connect(commands[0], &QAction::triggered, this, [this] { loadmodel1Click(); });
  connect(commands[1], &QAction::triggered, this, [this] { savemodel1Click(); });
  connect(commands[2], &QAction::triggered, this, [this] { ResetButtonClick(); });
  ProjectDir1 = file->addAction("&ProjectDir");
  ProjectDir1->setObjectName("ProjectDir1");
  connect(ProjectDir1, &QAction::triggered, this, [this] { ProjectDirSpeedButtonClick(); });
  QAction* exit1 = file->addAction("E&xit");
  exit1->setObjectName("exit1");
  // Takes the same route as the window's own close button, so a close event handler is asked here
  // too.
  connect(exit1, &QAction::triggered, this, [this] { close(); });

  QMenu* edit = ModellingMenu(bar, "&Edit");
  exchangexycoordinatesfromdatatraveltimes1 = edit->addAction("exchange x-y coordinates from datatraveltimes");
  exchangexycoordinatesfromdatatraveltimes1->setObjectName("exchangexycoordinatesfromdatatraveltimes1");
  connect(exchangexycoordinatesfromdatatraveltimes1, &QAction::triggered, this,
          [this] { exchangexycoordinatesfromdatatraveltimes1Click(); });

  QMenu* view = ModellingMenu(bar, "&View");
  ShowVelocities = view->addAction("&interpolated physical parameters");
  ShowVelocities->setObjectName("ShowVelocities");
  ShowVelocities->setCheckable(true);
  // The tick starts from the stored state, so a rebuilt window shows what was chosen before.
  ShowVelocities->setChecked(ModellingWindow.ShowVelocities);
  connect(ShowVelocities, &QAction::triggered, this, [this] { ShowVelocitiesClick(); });

  QMenu* plot = ModellingMenu(bar, "&Plot");
  QAction* reset = plot->addAction("&Reset");
  reset->setObjectName("Reset1");
  connect(reset, &QAction::triggered, this, [this] { ResetPlotButtonClick(TModellingCaller::Window); });
  QAction* zoom = plot->addAction("&ManualZoom");
  zoom->setObjectName("ManualZoom1");
  // Switches manual zoom on and never off; choosing the item again while the button is down
  // changes nothing.
  connect(zoom, &QAction::triggered, this, [this] { ManualZoomButton->setChecked(true); });

  // Must be created before the lines below, which hang its actions into the menus. Creating it
  // also registers this window for the plot options.
  Global = new GlobalMenu(this);
  plot->addAction(Global->Options1);
  QMenu* global = ModellingMenu(bar, "&Global");
  global->addAction(Global->printer1);
  QMenu* fonts = global->addMenu("fonts");
  fonts->addActions({Global->Textfont1, Global->Numberfont1, Global->SymbolFont1});
  QMenu* language = global->addMenu("language");
  language->addActions({Global->english1, Global->german1});
  global->addAction(Global->GlobalSettings1);
  QAction* info = global->addAction("info");
  info->setObjectName("info1");
  // Triggers the About action instead of having a handler of its own, so both entries do the same.
  connect(info, &QAction::triggered, this, [this] { Global->About->trigger(); });
  global->addAction(Global->About);
}

// Runs in a fixed order. The table is read first, and the command ends there if that fails; then
// the layer near the point becomes the current one, since the combination works on CurrentLayer.
// Table and controls are refreshed before the replot, so that they show the combined layer.
void TModellingForm::CombineFromAdditionalModels(float x, float z) {
  ModellingWindowState& w = ModellingWindow;
  if (!GetParametersFromStringGrid1(false)) return;
  SelectLayerNearPoint(x, z, w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, true, 1);
  // Lives until the end of the method, so the busy state covers the combination, the refresh and
  // the replot.
  BusyCommands busy(this);
  CombineLayerFromModelFiles(LayerModels.CurrentLayer, w.AdditionalModelFiles);
  ActualizeStringGrid1(true);
  ActualizeControls();
  PlotModelWindow(false, true, false, true);
}

void TModellingForm::ProjectDirSpeedButtonClick() {
  // Modal, and the result of exec is not looked at: this window does nothing further after the
  // dialog, whichever way it was closed.
  TProjectdirectory dialog(this);
  dialog.exec();
}

// Only stores the tick in the shared window state; no replot is started from here.
void TModellingForm::ShowVelocitiesClick() { ModellingWindow.ShowVelocities = ShowVelocities->isChecked(); }

// Works on the picks held in memory, up to the loaded count, and starts no redraw itself.
void TModellingForm::exchangexycoordinatesfromdatatraveltimes1Click() {
  ExchangeTraveltimeXY(RayRuns.DataTraveltimePicks, ModellingWindow.DataTraveltimeCount);
}
