#pragma once
// The "BITMAP" export: a profile plotted with the display engine into an
// image of a chosen or automatic size, saved as BMP, JPEG, TIFF or PCX, with
// an optional world file that places the data area in profile coordinates.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "state/ProfileState.h"

// Largest image side, axes included.
constexpr int32_t kMaxBitmapSide = 32768;
constexpr char kBitmapTooBigMessage[] = "image size too big - max. size incl. axis in pixels 32768";

struct TBitmapSizeInputs {
  int32_t Width = 0, Height = 0;  // typed sizes; Height is the y relation with ScaleRelationship
  bool AutoSize = true, ScaleRelationship = false;
  int32_t Traces = 0, Samples = 0;
  float TraceIncrement = 0, TimeIncrement = 0;
  float XRange = 0, YRange = 0;  // plotted ranges of line slot 1
  float DepthPerTime = 1;        // 0.5 x velocity x velocity factor, used when time is the vertical axis
  bool TimeAxisIsTime = true, DepthAxis = false;
  int32_t MarginLeft = 0, MarginTop = 0, MarginRight = 0;
};

struct TBitmapSize {
  int32_t Width = 0, Height = 0;                // data area
  int32_t SurfaceWidth = 0, SurfaceHeight = 0;  // drawing surface, axes and 4 pixels included
  bool TooBig = false;
  bool NeedsInterpolation = false;  // the picture cannot hold one pixel per trace or sample
  int32_t FactorX = 1, FactorY = 1;
  float NewTraceIncrement = 0, NewTimeIncrement = 0;
};
TBitmapSize ComputeBitmapSize(const TBitmapSizeInputs& In);

// The three steps that resample a profile to the image size.
TProcessingFlow BitmapResamplingFlow(const TBitmapSize& Size);

// The world file beside an image: ".bpw", ".jgw", ".tfw" or ".wld" (PCX)
// for the bitmap formats 0..3.
std::string WorldFileName(const std::string& ImageFileName, int32_t BitmapFormat);
// Six lines, pixel sizes and the centre of the upper left pixel.
std::string WorldFileText(double PixelSizeX, double PixelSizeY, double UpperLeftX, double UpperLeftY);

// Runs the resampling flow before a bitmap export.
class BitmapResamplingService {
 public:
  virtual ~BitmapResamplingService() = default;
  // Runs Flow on InputFileName; the result's data file name on success.
  virtual bool Run(const TProcessingFlow& Flow, const std::string& InputFileName, std::string& OutputFileName) = 0;
  // Removes the result profile of Run.
  virtual void DeleteResult(const std::string& OutputFileName) = 0;
};
BitmapResamplingService& CurrentBitmapResamplingService();
BitmapResamplingService* SetBitmapResamplingService(BitmapResamplingService* Service);

// Installs the bitmap export as the export run's "BITMAP" writer.
void InstallBitmapExport();
