#pragma once
// The grid travel-time engine behind the curved-ray prestack migration.
// Installs itself as the migration's travel-time services.
void InstallPrestackGridTimes();
