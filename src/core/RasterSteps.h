#pragma once
// Whole steps of a raster step in a span, for counts and cell indices. Steps
// are typed as decimals and kept in single precision, so 9 / 0.05 comes out
// just below 180: truncating it loses the last line, column or sample.

// Whole steps of Step in Span, toward zero, where a span within a thousandth
// of a step of the next whole step counts as reaching it.
double WholeRasterSteps(double Span, double Step);
