#pragma once
// The print dialog and the profile printing as the 2D window's print command
// reaches them, and the print dialog, printer metrics and header boxes of the
// CMP velocity window's print. The 2D window's other services keep being
// answered by what was installed before.
class TVorlenPrint;

// Installs Dialog (made by the caller, kept by it); nullptr takes it back.
void InstallAnalysisPrinting(TVorlenPrint* Dialog);
