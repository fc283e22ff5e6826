// The mouse over the cube view: the point painted under the pixel is read from
// the point map the last drawing left, instead of inverting the projection.
#include <algorithm>

#include "state/CubeViewState.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CubeViewOverlays.h"
#include "volume3d/window/CutWindowLayout.h"
#include "volume3d/window/MouseMapping.h"

bool MouseToCubePoint(TMousePoint& pt) {
  const Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  const CubeViewState& view = CubeViewOfWindow(pt.Window);
  pt.Mapped = false;
  pt.HitWindow = pt.Window;
  pt.Amplitude = 0;
  int32_t column = 0, row = 0;
  // Outside the picture, or where nothing was painted, the read-outs stay.
  if (!CubeMapCellAt(view, pt.X, pt.Y, column, row) || !view.MapPainted(column, row)) return false;
  const TCubeMapPoint m = view.MapAt(column, row);
  double z = m.T;
  if (v.Cube3DFileKinds[1] == 1) z = v.Cube3DZTop[1] - z;
  pt.Horizontal = m.X;
  pt.Vertical = m.Y;
  pt.Amplitude = float(pt.Window == 2 ? m.V2 : m.V1);
  c.ActualXCutPosition = m.X;
  c.ActualYCutPosition = m.Y;
  c.ActualSliceTime = z;
  c.CurrentCutWindow = std::max(1, pt.Window);
  pt.Coordinates[0] = "x: " + FormatReadoutNumber(m.X);
  pt.Coordinates[1] = "y: " + FormatReadoutNumber(m.Y);
  pt.Coordinates[2] = "z: " + FormatReadoutNumber(z);
  pt.Coordinates[3] = "A: " + FormatReadoutNumber(pt.Amplitude);
  pt.Mapped = true;
  return true;
}
