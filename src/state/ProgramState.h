#pragma once
// Every program-wide variable back to the value the program starts with, so
// that each test (and each start) begins from the same state.
void ResetProgramState();
