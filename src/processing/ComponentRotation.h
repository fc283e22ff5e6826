#pragma once
// Three-component profiles: components 2 and 3 of every group of three
// consecutive traces turned in their plane by the angle the group carries.
#include <string>

#include "processing/WholeFileFrame.h"

// Step "rotate 2 components": the angle (degrees) is the CMP x of the group's
// third trace; it is 0 in every written header. A last group of one or two
// traces is not written.
void RotateTwoComponents(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// Samples 1..Count of A and B turned by (360 - Angle) degrees:
// (a, b) := (c a + s b, -s a + c b).
void RotateComponents(FilterArray& A, FilterArray& B, int32_t Count, float Angle);
