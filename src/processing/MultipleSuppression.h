#pragma once
// Surface multiples of a picked primary: per order m the profile is
// flattened along (m + 1) times the picked time, a running average over
// neighbouring traces is subtracted in a window around the flattened event,
// and the traces are shifted back and cut to the input's length. Each order
// is a four-step flow run on a working copy of the profile.
#include <string>

#include "processing/WholeFileFrame.h"

// Step "suppress multiples": Param1 1 suppresses the primary as well, Value1
// the window length, Value2 the lag of its start before the event, Value3
// the highest order, Value4 the traces of the average. Stop is set when the
// step was refused, an order failed or was cancelled; the output is then
// left as it was.
void SuppressMultiples(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
