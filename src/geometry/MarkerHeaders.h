#pragma once
// Marker traces of a profile take the headers of the marker traces of a
// second profile recorded along the same line.
#include <string>

// The k-th marker trace of FileName gets the header of the k-th marker trace
// of SecondFileName (with its own trace number, sample count, time delay and
// gain); marker traces without a partner keep their headers. Profiles of
// different data formats are refused. The current profile is FileName's
// afterwards. Error: the run stopped, its message shown, file unchanged.
void TakeMarkerHeadersFromSecondProfile(const std::string& FileName, const std::string& SecondFileName, bool& Error);
