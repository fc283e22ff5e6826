// "pick surfaces for 3D-cube": the chosen pick files become the pick-surface
// cube that the cube view colours.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractButton>

#include "core/TextRoutines.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/Interpretation3DState.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/PickSurfaces.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/Use3DInterpolationForm.h"
#include "volume3d/window/Vor3DAnalysis.h"

// Loads pick files chosen by the user and turns them into Cube3DData4, the pick cube beside the
// data cube. The checked menu item carries the state: unchecking it empties that cube and replots.
// Switching it on asks for the files, then for codes if codes are in use, then for the
// interpolation choices, and fills the cube from the lists that could be read. A data cube must be
// loaded first.
void TVor3DAnalysis::Picksfor3Dfile1Click() {
  Volume3DState& v = Volume3D;
  if (!v.Data3DLoaded) {
    Picksfor3Dfile1->setChecked(false);
    return;
  }
  Window3D.PickFileCount3D = 0;
  // Empties the pick cube when the item has ended up unchecked, and replots in both cases.
  auto finish = [&] {
    if (!Picksfor3Dfile1->isChecked()) v.Cube3DData4 = TCube3D{};
    PlotButtonClick(T3DSender::None);
  };
  if (!Picksfor3Dfile1->isChecked()) return finish();
  FileDialogRequest request;
  request.Title = "multi pickfile choice";
  request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
  request.Filter = "pick data (*.PCK,*.TRV)|*.PCK;*.TRV";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) {
    Picksfor3Dfile1->setChecked(false);
    return finish();
  }
  TPickSurfaceRequest rq;
  rq.UsePickCode = UsePickCode->isChecked();
  if (rq.UsePickCode) {
    std::string text;
    if (!InputText("codes to be displayed", "enter the numbers - e.g 1-4 or 1,2,4", text)) return;
    int32_t count = 0, step = 1;
    std::vector<int32_t> items;
    try {
      ParseNumberList(text, count, items, step);
    } catch (...) {
      count = 0;
    }
    if (count <= 0) return;
    // The parsed numbers start at index 1; "1-4" puts the codes 1, 2, 3 and 4 into the request.
    for (int32_t i = 1; i <= count; ++i) rq.Codes.insert(items[size_t(i)]);
    if (rq.Codes.count(0)) ShowWarning("picks with code 0 found - these will not be displayed - please change code");
    // Codes that have a colour keep it. The table is shared, so a colour given here also shows
    // wherever else the codes are drawn.
    for (int32_t code = 1; code <= kLayerCodes; ++code)
      if (LayerCodes.LayerColors[size_t(code)] == 0) LayerCodes.LayerColors[size_t(code)] = 0x800000;
  }
  {
    TUse3DInterpolationForm form(this, "3D-picks");
    CurrentInterpretation3DServices().RunUse3DInterpolation(form);
  }
  // Read after the form has run, so that the request holds the choices as the form leaves them.
  rq.ChoiceX = v.Interpol3DXChoice, rq.ChoiceY = v.Interpol3DYChoice, rq.ChoiceZ = v.Interpol3DZChoice;
  rq.FromTop = v.Cube3DFileKinds[1] == 1;
  rq.ZTop = v.Cube3DZTop[1];
  std::vector<TPickList> lists;
  for (std::string file : chosen.Files) {
    TPickList list;
    int32_t count = 0;
    bool error = false;
    LoadPickFile(count, list, error, file, true, false, false, 0, false);
    // A file that cannot be read is left out and the others still count.
    if (error) continue;
    // Cut to the number of picks reported, so that entries beyond it do not reach the cube; a
    // negative count gives an empty list.
    list.Picks.resize(size_t(std::max(count, 0)));
    lists.push_back(std::move(list));
  }
  Window3D.PickFileCount3D = int32_t(lists.size());
  const int32_t beyond = FillPickSurfaceCube(lists, rq, v.Cube3DData4);
  if (beyond > 0)
    ShowWarning(std::to_string(beyond) + " picks have codes beyond 16 bits - they are not shown");
  Cube3DOptions->Cube3DShading->setChecked(true);
  if (QAbstractButton* b = Cube3DOptions->Cube3DFullColorBox->button(1)) b->setChecked(true);
  finish();
}
