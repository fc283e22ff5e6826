#pragma once
// The interactive line choice's calls on the 2D window and the folders above
// geometry: loading the chosen lines, pick files, the map print, and the
// controls released when the choice closes. Installed at start-up.
void InstallAnalysisLineChoice(bool On);

// After the line choice showed: "0 values for traceheadercoordinates found"
// when its map met receivers at 0, 0.
void WarnOfZeroTraceHeaderCoordinates();

class TDataAnalysis;
// The trace under the 2D window's cursor (CurrentTraceHeader) marked on the
// line-choice map: while picking with "show current picks" ticked, and while
// "profile line (trace header coord.)" is ticked. ContinuousPickDown: the
// current picks are drawn there as well.
void MarkCursorOnLineChoiceMap(TDataAnalysis& Window, bool ContinuousPickDown);
// After a press on the 2D window's data while picking: the current picks
// marked on the open line-choice map while its "show current picks" is ticked.
void MarkCurrentPicksOnLineChoiceMap(TDataAnalysis& Window);
// The GPS position followed on image 1 (trace position X, Y) marked on the
// line-choice map while "profile line (trace header coord.)" is ticked; the
// cursor's marks stay off the map while the synchronisation runs.
void MarkGpsPositionOnLineChoiceMap(TDataAnalysis& Window, double X, double Y);
