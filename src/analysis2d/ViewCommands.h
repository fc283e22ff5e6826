#pragma once
// The tick rules of the 2D window's view toggles and the exchange of its line
// slots, apart from the menus and buttons that show them.
#include <array>
#include <string>

// The "TraceHeader axis" item and its sub-items.
struct TTraceHeaderAxisTicks {
  bool Axis = false;        // traceheaderaxis1
  bool AtTheTop = false;    // traceheaderaxisatthetop
  bool Coordinates = false, TimeCollect = false;  // under "at the top"
  bool AtTheBottom = false, AtMinDistance = false;
  bool operator==(const TTraceHeaderAxisTicks&) const = default;
};
enum class TTraceHeaderAxisItem { Coordinates, TimeCollect, AtTheBottom, AtMinDistance };
void ApplyTraceHeaderAxisClick(TTraceHeaderAxisTicks& Ticks, TTraceHeaderAxisItem Clicked);

// "2.->1." with more than two lines: slot k takes the file of slot k + 1 and
// the last shown slot the former file of slot 1. DataFileNames [1..12].
void RotateShownLines(std::array<std::string, 13>& DataFileNames, int ShownLineCount);
