#pragma once
// The import's trace reordering served by the whole-file reordering: a new
// profile is reversed in place, and replaced only by a finished run. The
// import records the step in the profile's history itself, so the
// reordering appends none.

// Installs the reordering as the import's processing services.
void InstallImportReordering();
