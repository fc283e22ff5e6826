/*
 * Turns the name of a processing step into the whole-file routine that computes it plus one extra
 * argument, and keeps the slot through which the installed services object is reached. The lookup
 * reads and changes no shared state; the row it fills is the one a WholeFileCall carries to the
 * Run of the current services.
 */
#include <initializer_list>

#include "processing/WholeFileRoutines.h"
#include "platform/ServiceSlot.h"

namespace {

ServiceSlot<WholeFileServices> g_slot("WholeFileServices");

// The name lists do not own their storage: the arrays behind them live as long as kRows because
// its entries are brace-initialised aggregates of static lifetime. Giving Entry a constructor
// would end that and leave the lists dangling.
struct Entry {
  std::initializer_list<const char*> names;
  WholeFileRoutine routine;
  int32_t extra;
};

}  // namespace

bool FilterExecutorWholeFileRow(const std::string& StepName, int32_t Param1, WholeFileRow& Row) {
  using R = WholeFileRoutine;
  // Decided ahead of the table because the routine depends on Param1: 2 gives XYFilter, while 0, 1
  // or 3 give RunningAverageFilter.
  if (StepName == "subtracting average") {
    Row = {Param1 == 2 ? R::XYFilter : R::RunningAverageFilter, -1};
    return true;
  }
  // Rows may share a routine and differ in the extra argument: "Kirchhoff migration" passes 0 and
  // "diffraction stack" 1 to KirchhoffMigration2D.
  static const Entry kRows[] = {
      {{"mov.window spectrum"}, R::MovingWindowSpectrum, -1},
      {{"extract wavelet"}, R::ExtractWavelet, -1},
      {{"running average"}, R::RunningAverageFilter, -1},
      {{"average xy-filter", "median xy-filter", "dilation xy-filter", "erosion xy-filter", "sharpen edges xy"},
       R::XYFilter,
       -1},
      {{"constrain borders"}, R::ConstrainBorders, -1},
      {{"compress", "compress 3D-file", "expand", "stack traces", "subtract traces"}, R::CompressFile, -1},
      {{"expand 3D-file"}, R::Expand3DFile, -1},
      {{"Kirchhoff migration", "Kirchhoff 2D-veloc", "topography migration"}, R::KirchhoffMigration2D, 0},
      {{"diffraction stack", "diffraction 2D-veloc"}, R::KirchhoffMigration2D, 1},
      {{"FD-migration"}, R::FDMigration, 1},
      {{"timedepth conversion"}, R::TimeDepthConversion, 0},
      {{"prestack migration"}, R::PrestackMigration, -1},
      {{"3D-Kirchh. migration", "3D-Kirchh. 2D-vel."}, R::KirchhoffMigration3D, 0},
      {{"3D-diffraction stack"}, R::KirchhoffMigration3D, 1},
      {{"fk migration (Stolt)"}, R::StoltMigration, -1},
      {{"3D-fk migration"}, R::FKMigration3D, -1},
      {{"semblance", "3D-semblance"}, R::DiffractionSemblance, -1},
      {{"deconvolution/shap."}, R::DeconvolutionShaping, -1},
      {{"rotate 2 components"}, R::RotateTwoComponents, -1},
      {{"spectrum spikes"}, R::FilterSpectrumSpikes, -1},
  };
  // Names must match exactly, case and punctuation included; on a miss Row stays as the caller had
  // it.
  for (const Entry& e : kRows)
    for (const char* name : e.names)
      if (StepName == name) {
        Row = {e.routine, e.extra};
        return true;
      }
  return false;
}

WholeFileServices& CurrentWholeFileServices() { return g_slot.Get(); }

WholeFileServices* SetWholeFileServices(WholeFileServices* services) { return g_slot.Set(services); }
