#pragma once
// Antenna positions of crosshole surveys: the trace table of a RAMAC borehole
// measurement (".tlf", with the deviation logs "F1.FOT" and "F2.FOT"), and
// borehole paths that turn depths along a hole into 3D positions.
#include <string>
#include <vector>

// Each ".tlf" line (first trace, last trace, transmitter depth at the start
// and at the end, receiver depth) gives traces first+1 .. last their depths:
// in the plane of the boreholes (shot x Borehole1X and y the transmitter
// depth, receiver x Borehole2X and y the receiver depth, z 0), or with
// UseDeviationLogs the logged 3D positions at those depths.
void ImportRamacBoreholeFiles(bool& Failed, const std::string& DataFileName, const std::string& TlfFileName,
                              float Borehole1X, float Borehole2X, bool UseDeviationLogs);

// Shot and receiver z of every trace are depths along the holes (negative
// downwards from the top point); shot and receiver x, y, z become the points
// at those depths on the paths of the two files.
void ApplyBoreholeDeviationFiles(bool& Failed, const std::string& DataFileName, const std::string& SourceBoreholeFile,
                                 const std::string& ReceiverBoreholeFile);

// A borehole path: points x, y, z, sorted by z, highest first.
struct BoreholePath {
  std::vector<double> X, Y, Z;
  size_t Count() const { return Z.size(); }
};
// Reads a deviation file (items x, y, z per line; lines whose x does not
// convert are left out; at most 65,000 points) and sorts it. False, after
// "error during opening borehole file " + name, when it cannot be opened.
bool ReadBoreholeFile(const std::string& FileName, BoreholePath& Path);

// The point at depth `Depth` (<= 0) along the path from its top point;
// below the last point the path goes straight down.
void BoreholePointAt(const BoreholePath& Path, const std::vector<double>& Levels, double Depth, double& X,
                     double& Y, double& Z);
// The level of each point as the walk down the path reaches it: z(1) minus
// the lengths of the segments passed, subtracted one after the other.
std::vector<double> BoreholeLevels(const BoreholePath& Path);
