#pragma once
// The exchange files of the companion network raytracer: its control file,
// the sources and receivers it reads, and the ray listing it leaves behind,
// read back into a pick file. Coordinates are written depth, x, y.
#include <cstdint>
#include <string>
#include <vector>

#include "state/ModelParameters.h"
#include "state/PickState.h"

constexpr int32_t kMaxNetworkReceivers = 10000;

// "PALLIT.DAT" in this running copy's exchange folder.
std::string NetworkControlFileName();

bool WriteNetworkRaytracingControlFile(const std::string& controlName, const std::string& sourcesName,
                                       const std::string& receiversName, const std::string& listingName,
                                       const std::string& velocityName, const std::string& indexName,
                                       const std::string& travelTimeName, const std::string& extraName,
                                       const TRayRasterParameters& params);

// SourceRows / ReceiverRows: entry c for raster column c; a column without an
// entry (outside the raster) has no interface.
bool WriteNetworkRaytracingSources(const std::string& sourcesName, const TRayRasterParameters& params,
                                   const std::vector<int32_t>& SourceRows);

bool WriteNetworkRaytracingReceivers(const std::string& receiversName, TRayRasterParameters& params,
                                     std::vector<int32_t>& ReceiverRows, int32_t pickCount, const TPickList& picks);

// The first line of every ray of the listing becomes a pick. False when no
// pick file was written.
bool ReadNetworkRaytracingTraveltimes(const std::string& listingName, const std::string& travelTimeName,
                                      const std::string& pickFileName, bool twoDimensions,
                                      const TRayRasterParameters& params, const std::vector<int32_t>& SourceRows,
                                      const std::vector<int32_t>& ReceiverRows, int32_t shotNumber,
                                      int32_t secondCoordinate);
