#pragma once
// The FD simulation runs of the modelling window without its widgets: the
// listing of the solver's result files, the start of the solver (waited or in
// the background), the trace limit of a total-wavefield run, shot files and
// the run over the lines of a shot file, and the raster of a model set along y.
#include <QImage>
#include <string>
#include <vector>

#include "state/ModelParameters.h"

// Where a run writes its listing ("Memo1"). The window shows the lines.
class TFDRunMemo {
 public:
  virtual ~TFDRunMemo() = default;
  virtual void Show() {}
  virtual void Clear() { Lines.clear(); }
  virtual void Add(const std::string& line) { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

// The FD panel's boxes as a run reads them.
struct TFDRunOptions {
  std::string ModelName;  // "FileNameEdit"
  bool Background = false;         // "background"
  bool Use64Bit = false;           // "64Bit_mode"
  bool DeleteRasterFiles = false;  // "del. rasterfiles after FD"
  bool Raster = true;              // "raster"
  bool ThreeD = false;             // "3D-FD"
  bool VerDisplacement = false, HorDisplacement = false;
  bool FromBatch = false;  // started by "BatchStartFD"
  std::vector<std::string> Models3D;  // "FD3DListBox", names in the folder of ModelFileName
};

// The components a run lists for the wave type and the registration boxes.
std::vector<std::string> FDOutputComponents(const TModelParameters& p, bool verDisplacement, bool horDisplacement);
// The name, with " file already exists" when it can be opened (then `exists` is set).
std::string ListOutputFile(const std::string& name, bool& exists);

// "total wavefield": raises the scalings so no axis passes 2048 points and
// refuses (after its message) a run of more than 1,048,576 traces. `changed`
// tells whether a scaling was raised.
bool ApplyFDTraceLimit(TModelParameters& p, bool& changed);

// Lists the result files and starts the solver. False when nothing was
// started: the overwrite question was not answered Yes, the background
// solver could not start, or a waited solver failed (CancelFlag is then set
// and the user told).
bool StartFDProgram(bool shotRun, bool final, const std::string& outputName, const TFDRunOptions& options,
                    TFDRunMemo& memo);

// A solver started in the background on `modelName` is still working.
bool BackgroundSolverRunning(const std::string& modelName);
// True (after its message) when the model may not be rastered or run now.
bool RefuseWhileBackgroundSolver(const std::string& modelName);

// --- shot files "fdshots.<ext>" ---
struct TShotLine {
  float SourceX = 0, SourceZ = 0, ReceiverXStart = 0, ReceiverXEnd = 0, ReceiverZStart = 0, ReceiverZEnd = 0;
  std::string OutputName;
};
// Six numbers and the rest of the line as the name (blanks, tabs and NULs
// removed). False when the line has fewer than six numbers.
bool ParseShotLine(const std::string& line, TShotLine& shot);
// An output name that stays in its project folder: no separators, "..", root or drive.
bool SafeOutputName(const std::string& name);

struct TShotGeneration {
  float ShotXStart = 0, ShotXEnd = 0, ShotZStart = 0, ShotZEnd = 0, Increment = 0;
  float RecXStart = 0, RecXEnd = 0, RecZStart = 0, RecZEnd = 0;
  bool MovingLine = false;
  std::string FileName;  // "filename: "
  int Extension = 0;     // "file extension"
};
std::string ShotFileName(const std::string& extension);
// Writes the shot file; false after its message.
bool GenerateShotFile(const TShotGeneration& g);

// The shot run over `shotFile`: lists it, asks unless batched, then one
// solver run per line. False when the file cannot be read or the user said no.
bool RunShotFile(const std::string& shotFile, const TFDRunOptions& options, TFDRunMemo& memo);

// Rasters the current model in file mode, one plane or (ThreeD) the planes
// along y of the model list, onto `canvas`. The in-memory model is kept.
void RasterizeFDModel(QImage* canvas, const TFDRunOptions& options, bool& error);
