#pragma once
// Axis captions built from the profile's units, content and the caption
// language, and the format-dependent defaults of a new header.

void SetTimeAxisCaption();
void SetDistanceAxisCaption();
void SetFrequencyAxisCaption(bool OnX);
void SetTimeDimensionForFormat();
void SetDefaultColorScale();
