#pragma once
// The text pick layouts of the pick loader (format codes 2 to 8). Used by
// LoadPickFile only.
#include <cstdint>
#include <string>

#include "state/PickState.h"

// Reads the text file Name in layout Format into List and settles the units
// and trace numbers afterwards. Error is set, after its message, when the
// file cannot be read.
void ReadTextPickFile(int32_t& Count, TPickList& List, bool& Error, const std::string& Name, bool ResetCount,
                      int32_t Format, bool DataLoaded);

// Code 3 or 4: a first line of fewer than eight numbers is a 2D tomography
// file. False, after "error during assing datafile ", when the file cannot be
// opened.
bool TomographyLayoutOfFile(const std::string& Name, int32_t& Format);

// Reads "FreeAsciiFormat.txt" of the settings folder into the pick save
// dialog's free layout; a file that cannot be opened leaves the layout empty.
void LoadFreeAsciiLayout();
