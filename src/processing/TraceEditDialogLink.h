#pragma once
// Lets the sequence processing dialog read and reopen the 2D step dialog's
// steps. nullptr takes the link back.
class TTraceInterpolationProcessing;

void InstallTraceEditDialogLink(TTraceInterpolationProcessing* Dialog);
