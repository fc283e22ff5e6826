/*
 * Defines the header-table and geometry-panel states, which share one reset.
 */
#include "state/ProjectHeaderState.h"

ProjectHeaderTableState ProjectHeaderTable;
GeometryPanelState GeometryPanel;

void ResetProjectHeaderState() {
  ProjectHeaderTable = ProjectHeaderTableState{};
  GeometryPanel = GeometryPanelState{};
}
