#!/bin/sh
# Stands in for the FD solver: notes the folder it was started in, the task
# "FDEM.DAT" gave it and whether the raster named there exists; sleeps, writes
# an output file, says a line on its error output and exits as the test asks.
log="${FAKE_FD_LOG:?FAKE_FD_LOG not set}"
raster=$(sed -n 2p FDEM.DAT | tr -d '\r')
{
  echo "run $(pwd)"
  tr -d '\r' < FDEM.DAT
  if [ -f "$raster" ]; then echo "raster present"; else echo "raster missing"; fi
  echo "end"
} >> "$log"
if [ -n "$FAKE_FD_SLEEP" ]; then sleep "$FAKE_FD_SLEEP"; fi
if [ -n "$FAKE_FD_WRITE" ]; then : > "$FAKE_FD_WRITE"; fi
if [ -n "$FAKE_FD_SAY" ]; then echo "$FAKE_FD_SAY" >&2; fi
exit "${FAKE_FD_EXIT:-0}"
