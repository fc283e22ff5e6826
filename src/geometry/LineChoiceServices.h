#pragma once
// What the interactive line choice needs of the windows that open it and of
// the folders above this one: loading the chosen lines, the pick files of
// "show picks", the print dialog and printing, and the controls of the
// opening windows that it releases when it closes. The 2D window installs its
// own through the program's composition, the 3D window its own while it opens
// the choice. Without one the getters give the start values, nothing is
// released, and loading or printing throws.
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

class LineChoiceServices {
 public:
  virtual ~LineChoiceServices() = default;
  // Mode 1: the 2D window loads DataFileNames[1..ShownLineCount].
  virtual void Load2DWindowLines();
  // Mode 2: the 3D window loads TimeSliceFileNames[1..Loaded2DFileCount].
  virtual void Load3DWindowLines();
  // "show picks": pick files into List (the first resets the count).
  virtual bool LoadPickFiles(const std::vector<std::string>& Files, TPickList& List, int32_t& Count);
  // The print settings dialog, then the map print; nothing unless confirmed.
  virtual void PrintLineMap();
  // The window closed in Mode: the opening window's check marks and buttons.
  virtual void LineChoiceClosed(int32_t /*Mode*/) {}
  // The 2D window's pick colour and whether its "set" pick button is chosen.
  virtual uint32_t CurrentPickColor() const { return 0x0000FF; }
  virtual bool PickSetButtonSelected() const { return true; }
  // Mode 5: for shot numbers 1, 2, ... of the CMP geometry (CmpGeometry) the
  // shot's traces (numbers from 1) in ensemble order. The default has no
  // CMP geometry and gives none.
  virtual std::vector<std::vector<int32_t>> ShotEnsembleTraces() const { return {}; }
};

LineChoiceServices& CurrentLineChoiceServices();
// Returns the one installed before (nullptr: none).
LineChoiceServices* SetLineChoiceServices(LineChoiceServices* Services);
