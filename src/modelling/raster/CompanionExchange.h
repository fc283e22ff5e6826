#pragma once
// The folder through which this running copy talks to the companion programs:
// "FDEM.DAT" and the scratch files of random media live there. Every running
// copy has a folder of its own (inside SettingsDirectory), so two copies
// never read each other's files; it is removed when the program ends.
#include <string>

// The folder, created on first use; empty when it cannot be made.
std::string CompanionExchangeDirectory();
// The FD communication file "FDEM.DAT" of this running copy.
std::string FDCommunicationFileName();
// The random-medium scratch file "DUMMY" + n + ".STA" of this running copy.
std::string RandomMediumFileName(int n);

// A file of the project folder `folder` ("MODEL", "ROHDATA", "ASCII") as a
// native path; an existing folder or file of other letter case is used.
std::string ProjectFolderFile(const std::string& folder, const std::string& name);
