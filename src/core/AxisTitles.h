#pragma once
// Title texts of the axes.
#include <string>

// Window kind 1 is the export preview (it may show an elevation axis); 2 is
// used when a header is unpacked.
void BuildDepthAxisTitle(std::string& Title, bool ShowVelocity, int WindowKind);
void AppendReductionVelocityText(std::string& Title);
