#pragma once
// One trace from every channel file of a multi-channel recording, gathered
// into a scratch profile for the wiggle window of the crosshole face.

// Writes trace TraceNumber (1-based) of every processed channel file of the
// slot's recording to ProjectDirectory "dummy.dat" (slot 1) or "dummyda1.dat"
// (other slots) with its header. The slot's file must be current. Returns
// false when the gather was abandoned (also, with the short-file message, for
// a channel file that lacks the trace its header promises); an earlier gather
// file then stays.
bool BuildChannelGather(int TraceNumber, int Slot);
