#pragma once
// The figures the about box shows: memory, disk space and display colours.
#include <cstdint>
#include <string>

struct AboutFigureTexts {
  std::string PhysMem, FreeRes, AvailMem, TotalVirt, AvailVirt, FreeDiskSpace, TotalMemoryAllocated,
      ColorsAvailable;
};

// Bytes as kilobytes with thousands grouping and " KB"; below 1 KB the number
// is empty (" KB").
std::string FormatKilobytes(uint64_t bytes);
// "16", "256", "High Color" or "True Color" for a display depth.
std::string ColorsAvailableText(int32_t bitsPerPixel);
// Collects the figures now, the disk space of ProjectDirectory's file system
// and the colours of MachineCaps.ScreenBitsPerPixel.
AboutFigureTexts CollectAboutFigures();

// Edition names and version texts.
extern const char* const kFullEditionText;       // "Vorlen-Win  " + version
extern const char* const kLumox2DEditionText;    // "Vorlen2DLumox " + version
extern const char* const kCrossholeEditionText;  // "tervala testing " + version
