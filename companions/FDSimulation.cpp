/*
 * Simulates a 2D scalar wave field on a raster and writes receiver traces or snapshots of it. Run
 * reads the file names, fills an FDTask through ParseTask, checks it with CheckTask, and then
 * derives the velocity grid, the borders, the time step and the sources. The output type selects a
 * pair of closures, record and finish, so that one time loop serves all outputs: record runs for
 * the start state and after each time step, finish once at the end. Input that cannot be run is
 * refused by throwing CompanionRefusal.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>

#include "FDSimulation.h"
#include "ExchangeText.h"
#include "ProfileOutput.h"
#include "WaveSimulator.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "kestrova";
constexpr double kPi = std::numbers::pi;
constexpr double kLightSpeed = 0.3;     // m/ns
constexpr double kEpsilon0 = 8.854187817e-12;
constexpr int64_t kMaxNodes = 200000000;  // raster nodes of one plane held in memory
// Bounds both sides so that the node counts fit an int and their product cannot overflow int64_t.
// Two sides near this limit would still exceed kMaxNodes, so both tests are needed.
constexpr int64_t kMaxRasterSide = 32000;

// In the default rounding mode a tie goes to the even number: 2.5 gives 2 and 3.5 gives 4.
int64_t Nearest(double v) { return int64_t(std::nearbyint(v)); }

// -------------------------------------------------------------- parameters

FDTask ParseTask(const std::vector<std::string>& lines, const std::string& name) {
  // The order in which targets are pushed is the line order of the parameter file, so moving or
  // adding an entry shifts the meaning of every later line. The lists add up to 49 lines.
  FDTask t;
  enum Kind { Real, Integer };
  struct Field {
    Kind kind;
    // Points to a double or an int64_t as kind says; the parse loop casts it back by that kind.
    void* target;
  };
  std::vector<Field> fields;
  for (double* r : {&t.XStart, &t.XEnd, &t.ZStart, &t.ZEnd, &t.YStart, &t.YEnd, &t.DeltaX}) fields.push_back({Real, r});
  for (int64_t* i : {&t.NX, &t.NZ, &t.NY}) fields.push_back({Integer, i});
  // Values read only to keep the line positions. They still have to parse as numbers, and are then
  // dropped.
  double reserved[4];
  for (double* r : {&t.SourceX, &t.SourceZ, &t.CutY, &t.ReceiverXStart, &t.ReceiverZStart, &reserved[0],
                    &t.ReceiverXEnd, &t.ReceiverZEnd, &reserved[1], &reserved[2], &t.TMax, &t.DeltaT,
                    &t.NominalPeriod})
    fields.push_back({Real, r});
  int64_t reserved124 = 0;
  for (int64_t* i : {&t.XZScaling, &t.TimeScaling, &t.SourceType, &t.SignalType, &t.BoundaryCondition,
                     &t.FreeSurface, &t.WaveType, &t.ModelDimension, &reserved124, &t.OutputType})
    fields.push_back({Integer, i});
  for (int64_t& e : t.Excitation) fields.push_back({Integer, &e});
  for (int64_t& r : t.Registration) fields.push_back({Integer, &r});
  for (double* r : {&t.DeltaZ, &t.DeltaY, &t.MinFrequency, &t.MaxFrequency}) fields.push_back({Real, r});

  if (lines.size() < fields.size())
    throw CompanionRefusal("parameter file " + name + " has " + std::to_string(lines.size()) + " lines, " +
                           std::to_string(fields.size()) + " needed");
  for (size_t k = 0; k < fields.size(); ++k) {
    const bool ok = fields[k].kind == Real ? ParseExchangeReal(lines[k], *static_cast<double*>(fields[k].target))
                                           : ParseExchangeInteger(lines[k], *static_cast<int64_t*>(fields[k].target));
    if (!ok)
      throw CompanionRefusal("parameter file " + name + ", line " + std::to_string(k + 1) + ": \"" + lines[k] +
                             "\" is not " + (fields[k].kind == Real ? "a number" : "an integer"));
  }
  if (t.SignalType == 3) {
    int64_t n = 0;
    if (lines.size() <= fields.size() || !ParseExchangeInteger(lines[fields.size()], n) || n < 1 ||
        size_t(n) > lines.size() - fields.size() - 1)
      throw CompanionRefusal("parameter file " + name + ": the digitized signal is missing or short");
    for (int64_t k = 0; k < n; ++k) {
      double v = 0;
      if (!ParseExchangeReal(lines[fields.size() + 1 + size_t(k)], v))
        throw CompanionRefusal("parameter file " + name + ": wavelet sample " + std::to_string(k + 1) +
                               " is not a number");
      t.Wavelet.push_back(v);
    }
  }
  return t;
}

void CheckTask(const FDTask& t) {
  auto refuse = [](const std::string& why) { throw CompanionRefusal(why); };
  // Written as !(x > 0) so that NaN is refused too; x <= 0 would let it through.
  if (!(t.DeltaX > 0) || !std::isfinite(t.DeltaX)) refuse("raster increment DeltaX must be above 0");
  if (t.NX < 2 || t.NZ < 2 || t.NX >= kMaxRasterSide || t.NZ + 2 > kMaxRasterSide || t.NY < 0 ||
      t.NY >= kMaxRasterSide)
    refuse("impossible raster counts NX " + std::to_string(t.NX) + ", NZ " + std::to_string(t.NZ) + ", NY " +
           std::to_string(t.NY));
  if ((t.NX + 1) * (t.NZ + 1) > kMaxNodes) refuse("raster of " + std::to_string((t.NX + 1) * (t.NZ + 1)) + " nodes is too large");
  if (!(t.DeltaT > 0) || !std::isfinite(t.DeltaT)) refuse("time increment DeltaT must be above 0");
  if (!(t.TMax > 0) || !std::isfinite(t.TMax)) refuse("simulated time TMax must be above 0");
  const int64_t waveTypes[] = {0, 5, 10, 11, 12};
  if (std::find(std::begin(waveTypes), std::end(waveTypes), t.WaveType) == std::end(waveTypes))
    refuse("unknown wave type " + std::to_string(t.WaveType));
  if (t.SourceType < 0 || t.SourceType > 2) refuse("unknown source type " + std::to_string(t.SourceType));
  if (t.SignalType < 0 || t.SignalType > 7) refuse("unknown signal type " + std::to_string(t.SignalType));
  if (!((t.BoundaryCondition >= 0 && t.BoundaryCondition <= 4) || t.BoundaryCondition == 10))
    refuse("unknown boundary code " + std::to_string(t.BoundaryCondition));
  // Type 7 takes its band from the two frequencies and type 3 its shape from the samples. The
  // other types are built on NominalPeriod, and type 2 divides by the frequency derived from it,
  // so a zero period must not get past here.
  if (t.SignalType == 7) {
    if (!(t.MaxFrequency > t.MinFrequency && t.MinFrequency >= 0)) refuse("Klauder sweep needs max. frequency above min. frequency");
  } else if (t.SignalType != 3 && !(t.NominalPeriod > 0)) {
    refuse("nominal frequency must be above 0");
  }
}

// ------------------------------------------------------------------ signals

// Kuepper wavelet of m + 1 half periods over `duration`.
double Kuepper(double t, double duration, int m) {
  if (t < 0 || t > duration) return 0;
  // The factor m / (m + 2) gives both sines the same slope at the two ends, so their difference
  // starts and stops with value and slope zero.
  const double x = kPi * t / duration;
  return std::sin(m * x) - double(m) / (m + 2) * std::sin((m + 2) * x);
}

// -------------------------------------------------------------- raster input

struct Raster {
  std::vector<float> values;  // [row * columns + column] of the run's plane
};

Raster ReadRasterPlane(const std::string& stored, const FDTask& t, int64_t plane) {
  const fs::path file = ExchangePath(stored);
  RasterTextFile raster(file);
  const int64_t columns = t.NX + 1, rows = t.NZ + 1;
  // Each plane has one block per column: with NX = 100, plane 2 begins after 2 * 101 = 202 blocks.
  raster.SkipBlocks(plane * columns, rows);
  Raster r;
  r.values.assign(size_t(columns * rows), 0.0f);
  std::vector<float> column(static_cast<size_t>(rows));
  for (int64_t i = 0; i < columns; ++i) {
    raster.ReadBlock(column.data(), rows);
    // The file runs down the columns while the model runs along the rows, so each column is spread
    // with a stride of `columns`.
    for (int64_t k = 0; k < rows; ++k) r.values[size_t(k * columns + i)] = column[size_t(k)];
  }
  return r;
}

// ------------------------------------------------------------- components

enum class Quantity { Field, DerivativeX, DerivativeZ, NegativeDerivativeZ, Zero };

// Ties one result file to the quantity sampled for it; Run adds 6 to file to find the name in the
// communication file.
struct Component {
  int file;  // 0..5: line 7..12 of "FDEM.DAT"
  std::string name;
  Quantity quantity;
};

std::vector<Component> Components(const FDTask& t, bool sSource, const fs::path& folder) {
  // Wave type 10 looks only at the first two registrations, and types 11 and 12 have a single
  // output whatever is registered. For the remaining types only EY is the simulated field; other
  // registered components still get their file, filled with zeros.
  std::vector<Component> out;
  if (t.WaveType == 10) {
    // Displacement of a P potential is its gradient; of an S potential its curl.
    if (t.Registration[0] >= 1) out.push_back({0, "WZ", sSource ? Quantity::DerivativeX : Quantity::DerivativeZ});
    if (t.Registration[1] >= 1)
      out.push_back({1, "UX", sSource ? Quantity::NegativeDerivativeZ : Quantity::DerivativeX});
  } else if (t.WaveType == 11) {
    out.push_back({0, "PT", Quantity::Field});
  } else if (t.WaveType == 12) {
    out.push_back({0, "SH", Quantity::Field});
  } else {
    static const char* names[6] = {"EX", "EY", "EZ", "HX", "HY", "HZ"};
    for (int k = 0; k < 6; ++k) {
      if (t.Registration[size_t(k)] < 1) continue;
      out.push_back({k, names[k], k == 1 ? Quantity::Field : Quantity::Zero});
      if (k != 1)
        AppendCompanionLog(folder, kProgram,
                           std::string("component ") + names[k] + " is not carried by a 2D scalar field: zero traces");
    }
  }
  if (out.empty()) throw CompanionRefusal("no output component registered");
  return out;
}

float Sample(const WaveSimulator& sim, Quantity q, int i, int k, int columns, int rows, double h) {
  // The divisor counts the nodes between the two points, so the same formula serves inside and at
  // the rim. With h = 0.1 an inner node divides by 0.2; at i = 0 the index is clamped and the
  // divisor is 0.1. CheckTask demands at least three nodes a side, so the points never coincide.
  auto derivative = [&](int i0, int k0, int i1, int k1) {
    return float((sim.At(i1, k1) - sim.At(i0, k0)) / (double(std::abs(i1 - i0) + std::abs(k1 - k0)) * h));
  };
  switch (q) {
    case Quantity::Field: return sim.At(i, k);
    case Quantity::Zero: return 0.0f;
    case Quantity::DerivativeX: return derivative(std::max(i - 1, 0), k, std::min(i + 1, columns - 1), k);
    case Quantity::DerivativeZ: return derivative(i, std::max(k - 1, 0), i, std::min(k + 1, rows - 1));
    case Quantity::NegativeDerivativeZ: return -derivative(i, std::max(k - 1, 0), i, std::min(k + 1, rows - 1));
  }
  return 0.0f;
}

// --------------------------------------------------------------------- run

int Run(const fs::path& folder) {
  const std::vector<std::string> names = ReadExchangeLines(folder / "FDEM.DAT", "communication file");
  // Index 0 is the parameter file, 1 to 5 are rasters, and 6 to 11 are the results in component
  // order.
  if (names.size() < 12) throw CompanionRefusal("FDEM.DAT holds " + std::to_string(names.size()) + " lines, 12 needed");
  const std::string fdr = names[0];
  FDTask t = ParseTask(ReadExchangeLines(ExchangePath(fdr), "parameter file"), fdr);
  CheckTask(t);

  const int columns = int(t.NX + 1), rows = int(t.NZ + 1);
  const double h = t.DeltaX;
  int64_t plane = 0;
  if (t.NY > 0) {
    // With YStart 0, CutY 1.26 and a spacing of 0.5, the quotient 2.52 rounds to plane 3 at y =
    // 1.5. A CutY beyond the raster falls to its first or last plane.
    plane = std::clamp<int64_t>(Nearest((t.CutY - t.YStart) / h), 0, t.NY);
    AppendCompanionLog(folder, kProgram,
                       "3D task: run in the plane y = " + std::to_string(t.YStart + double(plane) * h) +
                           " nearest CutY " + std::to_string(t.CutY));
  }

  // Velocity (distance per time unit: m/ns below wave type 10, m/ms above) and loss.
  const bool seismic = t.WaveType >= 10;
  // Wave type 10 simulates a single potential: S only if the second excitation is on and the first
  // is off, otherwise P. The choice decides both the velocity raster and the derivatives that are
  // written.
  const bool sSource = t.WaveType == 10 && t.Excitation[1] >= 1 && t.Excitation[0] < 1;
  WaveModel model;
  model.Columns = columns;
  model.Rows = rows;
  model.Spacing = h;
  model.Velocity.assign(size_t(columns) * size_t(rows), 0.0f);
  if (t.WaveType == 0) {
    const Raster eps = ReadRasterPlane(names[1], t, plane), mu = ReadRasterPlane(names[2], t, plane),
                 sigma = ReadRasterPlane(names[3], t, plane);
    model.Loss.assign(model.Velocity.size(), 0.0f);
    for (size_t n = 0; n < model.Velocity.size(); ++n) {
      const double em = double(eps.values[n]) * mu.values[n];
      // The product alone would accept two negative values, so the permittivity is tested as well.
      if (!(em > 0) || !(eps.values[n] > 0)) throw CompanionRefusal("a raster cell has permittivity x permeability <= 0");
      // For example, permittivity 9 and permeability 1 give 0.3 / 3 = 0.1 m/ns.
      model.Velocity[n] = float(kLightSpeed / std::sqrt(em));
      // Conductivity over absolute permittivity is a rate per second, and 1e-9 turns it into one
      // per ns: 0.001 S/m at permittivity 9 gives about 0.0125. Negative conductivity counts as 0.
      model.Loss[n] = float(std::max(0.0f, sigma.values[n]) / (kEpsilon0 * eps.values[n]) * 1e-9);
    }
  } else {
    const bool shear = t.WaveType == 12 || sSource;
    // Shear waves take their velocity from the second raster, all others from the first.
    const Raster v = ReadRasterPlane(names[shear ? 2 : 1], t, plane);
    // Seismic rasters hold m/s and time runs in ms, so 2000 becomes 2 m/ms.
    const double scale = seismic ? 0.001 : 1.0;
    for (size_t n = 0; n < model.Velocity.size(); ++n) {
      const double value = double(v.values[n]) * scale;
      if (!(value > 0) || !std::isfinite(value)) throw CompanionRefusal("a raster cell has no velocity above 0");
      model.Velocity[n] = float(value);
    }
  }
  // The fastest cell sets the stability limit for the whole grid.
  const float vmax = *std::max_element(model.Velocity.begin(), model.Velocity.end());

  // Borders.
  WaveBorders borders;
  if (t.BoundaryCondition != 0) {
    // Border width in cells. Non-seismic codes 3, 4 and 10 double it to 60; seismic runs stay at
    // 30 but lose the top border with a free surface or code 4. Code 0 leaves the borders at their
    // defaults.
    int cells = 30;
    if (!seismic && t.BoundaryCondition >= 3) cells = 60;
    borders.Left = borders.Right = borders.Bottom = borders.Top = cells;
    borders.Exponential = !seismic && (t.BoundaryCondition == 2 || t.BoundaryCondition == 4);
    if (seismic && (t.FreeSurface == 1 || t.BoundaryCondition == 4)) borders.Top = 0;
  }

  // Time: an exploding reflector runs half the time at twice the frequency,
  // so that its samples stand for two-way times.
  const bool exploding = t.SourceType == 2;
  const double simulated = exploding ? t.TMax / 2 : t.TMax;
  const double frequencyFactor = exploding ? 2.0 : 1.0;
  // The extra sample is the state at time 0: 100 time units at a DeltaT of 0.1 make 1001 samples.
  const int64_t ns = Nearest(simulated / t.DeltaT) + 1;
  // Splits DeltaT until the step is stable: DeltaT 0.1 with a limit of 0.04 gives 2.5, so 3
  // sub-steps. The small subtraction keeps rounding noise just above a whole ratio from adding
  // another one. Output stays at DeltaT whatever the count.
  const int64_t substeps = std::max<int64_t>(1, int64_t(std::ceil(t.DeltaT / StableTimeStep(vmax, h) - 1e-9)));
  if (substeps > 1)
    AppendCompanionLog(folder, kProgram,
                       "DeltaT breaks stability: " + std::to_string(substeps) + " sub-steps per time step");
  // Multiplied as doubles, since the product of node updates could overflow int64_t.
  if (double(ns) * double(substeps) * double(columns) * double(rows) > 1e14)
    throw CompanionRefusal("the run is too long: " + std::to_string(ns) + " time steps of " + std::to_string(substeps) + " sub-steps");
  const double dt = t.DeltaT / double(substeps);
  WaveSimulator sim(model, borders, dt);

  // Sources.
  auto nodeColumn = [&](double x) { return Nearest((x - t.XStart) / h); };
  auto nodeRow = [&](double z) { return Nearest((z - t.ZStart) / h); };
  if (t.SourceType == 0) {
    const int64_t i = nodeColumn(t.SourceX), k = nodeRow(t.SourceZ);
    if (i < 0 || i >= columns || k < 0 || k >= rows) throw CompanionRefusal("source outside model");
    sim.AddPointSource(int(i), int(k), 1.0f);
  } else if (t.SourceType == 1) {
    const int64_t k = nodeRow(t.SourceZ);
    if (k < 0 || k >= rows) throw CompanionRefusal("source outside model");
    sim.AddLineSource(int(k), 1.0f);
  } else {
    // An exploding reflector makes every node with a non-zero strength a source of its own.
    const Raster strength = ReadRasterPlane(names[4], t, plane);
    Raster phase;
    if (!seismic) phase = ReadRasterPlane(names[5], t, plane);
    int64_t count = 0;
    for (int k = 0; k < rows; ++k)
      for (int i = 0; i < columns; ++i) {
        const size_t n = size_t(k) * size_t(columns) + size_t(i);
        double s = strength.values[n];
        // The phase, in radians, only scales the amplitude: a phase of pi turns strength 1 into
        // -1. Nodes that end as zero or as a non-finite value are left out.
        if (!seismic) s *= std::cos(double(phase.values[n]));
        if (s != 0 && std::isfinite(s)) {
          sim.AddPointSource(i, k, float(s));
          ++count;
        }
      }
    if (count == 0) AppendCompanionLog(folder, kProgram, "exploding reflector without any source strength");
  }
  // Refuses an unknown signal before anything is written.
  SourceSignal(t, 0, frequencyFactor);

  const std::vector<Component> components = Components(t, sSource, folder);
  const std::string timeUnit = seismic ? "ms" : "ns";
  // Half the simulated time written at twice the increment covers TMax again: with TMax 100 and
  // DeltaT 0.1, 501 samples at 0.2 end at 100.
  const double outputIncrement = exploding ? 2 * t.DeltaT : t.DeltaT;

  // Recording.
  std::function<void(int64_t)> record;
  std::function<void()> finish;
  // Writers stand in the order of components, because record uses one index for both. Only one of
  // the two vectors is filled, and the closures hold them by reference.
  std::vector<std::unique_ptr<CompanionProfileWriter>> profiles;
  std::vector<std::unique_ptr<WavefieldTextWriter>> texts;

  if (t.OutputType == 3) {
    const int64_t cs = nodeColumn(t.ReceiverXStart), ce = nodeColumn(t.ReceiverXEnd);
    const int64_t rs = nodeRow(t.ReceiverZStart), re = nodeRow(t.ReceiverZEnd);
    for (int64_t v : {cs, ce})
      if (v < 0 || v >= columns) throw CompanionRefusal("receiver line outside model");
    for (int64_t v : {rs, re})
      if (v < 0 || v >= rows) throw CompanionRefusal("receiver line outside model");
    // One receiver per node along the longer axis: from node (10, 5) to (30, 10) there are 20 + 1
    // = 21. Receiver 10 has f = 0.5 and lands on (20, 8), as 7.5 rounds to the even 8.
    const int64_t count = std::max(std::abs(ce - cs), std::abs(re - rs)) + 1;
    if (ns > 65000) throw CompanionRefusal(std::to_string(ns) + " samples per trace exceed 65000");
    struct Receiver {
      int i, k;
    };
    auto receivers = std::make_shared<std::vector<Receiver>>();
    for (int64_t j = 0; j < count; ++j) {
      const double f = count > 1 ? double(j) / double(count - 1) : 0.0;
      receivers->push_back({int(Nearest(double(cs) + f * double(ce - cs))), int(Nearest(double(rs) + f * double(re - rs)))});
    }
    // Samples arrive time by time but are written trace by trace, so all traces stay in memory
    // until finish. The shared pointer gives record and finish the same buffer, where copies
    // captured by value would part them. Traces lie component by component, then receiver by
    // receiver.
    auto traces = std::make_shared<std::vector<std::vector<float>>>(components.size() * size_t(count),
                                                                    std::vector<float>(size_t(ns), 0.0f));
    record = [=, &sim](int64_t n) {
      for (size_t c = 0; c < components.size(); ++c)
        for (size_t r = 0; r < receivers->size(); ++r)
          (*traces)[c * receivers->size() + r][size_t(n)] =
              Sample(sim, components[c].quantity, (*receivers)[r].i, (*receivers)[r].k, columns, rows, h);
    };
    const double lineLength = std::hypot(t.ReceiverXEnd - t.ReceiverXStart, t.ReceiverZEnd - t.ReceiverZStart);
    // The writers are first constructed here, after the last time step.
    finish = [=, &t]() {
      for (size_t c = 0; c < components.size(); ++c) {
        CompanionProfileLayout layout;
        layout.Traces = int32_t(count);
        layout.Samples = int32_t(ns);
        layout.TimeIncrement = float(outputIncrement);
        // Uses the length of the requested line rather than that of the snapped nodes; a single
        // receiver has no spacing, so the raster increment stands in.
        layout.TraceIncrement = count > 1 ? float(lineLength / double(count - 1)) : float(h);
        layout.StartX = t.ReceiverXStart;
        layout.EndX = t.ReceiverXEnd;
        layout.DataContent = "FD-synthetic";
        layout.TimeDimension = timeUnit;
        CompanionProfileWriter writer(ExchangePath(names[6 + size_t(components[c].file)]), layout);
        for (size_t r = 0; r < receivers->size(); ++r) {
          CompanionTraceHead head;
          head.Ensemble = 1;
          // The position is that of the snapped node, while Distance is measured from the
          // requested start of the line.
          head.ReceiverX = t.XStart + (*receivers)[r].i * h;
          head.ReceiverZ = t.ZStart + (*receivers)[r].k * h;
          head.Distance = std::hypot(head.ReceiverX - t.ReceiverXStart, head.ReceiverZ - t.ReceiverZStart);
          head.ShotX = t.SourceX;
          head.ShotZ = t.SourceZ;
          writer.Write(head, (*traces)[c * receivers->size() + r].data());
        }
        writer.Finish();
      }
    };
  } else {
    // Scalings below 1 are raised to 1, as both serve as divisors.
    const int64_t xz = std::max<int64_t>(1, t.XZScaling), ts = std::max<int64_t>(1, t.TimeScaling);
    // The first node always counts, the last only if the scaling reaches it: 101 columns at
    // scaling 4 give 26 traces ending on node 100, and 102 columns give the same 26.
    const int64_t perLine = (columns - 1) / xz + 1, samples = (rows - 1) / xz + 1, snapshots = (ns - 1) / ts + 1;
    if (samples > 65000) throw CompanionRefusal(std::to_string(samples) + " samples per snapshot trace exceed 65000");
    // This limit also keeps the product within the int32_t trace count of the layout.
    if (perLine * snapshots > 1048576)
      throw CompanionRefusal("total number of traces " + std::to_string(perLine * snapshots) + " exceeds 1048576");
    const double spacing = h * double(xz), lineDistance = outputIncrement * double(ts);
    const bool asProfile = t.OutputType == 2;
    for (const Component& c : components) {
      const fs::path file = ExchangePath(names[6 + size_t(c.file)]);
      if (asProfile) {
        CompanionProfileLayout layout;
        layout.Traces = int32_t(perLine * snapshots);
        layout.Samples = int32_t(samples);
        // A snapshot trace runs down in depth, so the time fields carry metres: the increment is
        // the node spacing and StartTime is ZStart. Simulated time takes the Y axis instead, with
        // one line per snapshot.
        layout.TimeIncrement = float(spacing);
        layout.TraceIncrement = float(spacing);
        layout.LineIncrement = float(lineDistance);
        layout.StartTime = t.ZStart;
        layout.StartX = t.XStart;
        layout.EndX = t.XStart + double(perLine - 1) * spacing;
        layout.StartY = 0;
        layout.EndY = double(snapshots - 1) * lineDistance;
        layout.ProfileDataType = 3;
        layout.DataContent = "FD-Snapshots";
        layout.TimeDimension = "METER";
        profiles.push_back(std::make_unique<CompanionProfileWriter>(file, layout));
      } else {
        texts.push_back(std::make_unique<WavefieldTextWriter>(file, int32_t(perLine), int32_t(samples),
                                                              int32_t(snapshots), t.XStart,
                                                              t.XStart + double(perLine - 1) * spacing, t.ZStart,
                                                              spacing, 0.0, lineDistance));
      }
    }
    // One scratch column reused for every trace. It sits behind a shared pointer because the
    // closure's own copies are const.
    auto column = std::make_shared<std::vector<float>>(size_t(samples));
    record = [=, &sim, &profiles, &texts, &t](int64_t n) {
      // Step 0 passes as well, so the calls that write match the snapshot count computed above.
      if (n % ts != 0) return;
      // The nesting fixes the order in each file: snapshot after snapshot, and within one the
      // traces from left to right.
      for (size_t c = 0; c < components.size(); ++c)
        for (int64_t a = 0; a < perLine; ++a) {
          const int i = int(a * xz);
          for (int64_t b = 0; b < samples; ++b)
            (*column)[size_t(b)] = Sample(sim, components[c].quantity, i, int(b * xz), columns, rows, h);
          if (asProfile) {
            CompanionTraceHead head;
            head.Ensemble = int32_t(n / ts + 1);
            head.ReceiverX = t.XStart + i * h;
            head.Distance = head.ReceiverX - t.XStart;
            head.ShotX = t.SourceX;
            head.ShotZ = t.SourceZ;
            profiles[c]->Write(head, column->data());
          } else {
            texts[c]->Write(column->data());
          }
        }
    };
    finish = [&profiles, &texts]() {
      for (auto& p : profiles) p->Finish();
      for (auto& w : texts) w->Finish();
    };
  }

  // Stores the state before the first step, so sample 0 belongs to time 0 and the loop below
  // starts at 1.
  record(0);
  // A line source sends its integral along; a plane wave fed with the
  // signal's derivative carries the signal's own shape.
  const bool planeWave = t.SourceType == 1;
  // A sine of period T has a derivative of amplitude 2 * pi / T, so this factor brings the
  // derivative back to about the signal's own size. Without a period DeltaT is used.
  const double scale = t.NominalPeriod > 0 ? t.NominalPeriod / (2 * kPi) : t.DeltaT;
  auto drive = [&](double time) {
    if (!planeWave) return SourceSignal(t, time, frequencyFactor);
    // A central difference across one sub-step, which works for every signal type without a
    // formula for its derivative.
    return (SourceSignal(t, time + dt / 2, frequencyFactor) - SourceSignal(t, time - dt / 2, frequencyFactor)) / dt *
           scale;
  };
  for (int64_t n = 1; n < ns; ++n) {
    // The source is evaluated at the simulator's own time before each sub-step, so it follows the
    // finer step and not DeltaT.
    for (int64_t s = 0; s < substeps; ++s) sim.Step(float(drive(sim.Time())));
    record(n);
  }
  finish();
  return 0;
}

}  // namespace

double SourceSignal(const FDTask& t, double time, double factor) {
  // Frequency per time unit, scaled by factor; without a period it is 0, which several cases below
  // test for before using it.
  const double f = t.NominalPeriod > 0 ? factor / t.NominalPeriod : 0.0;
  switch (t.SignalType) {
    // 1.5 / f is three half periods, matching the m + 1 of Kuepper for m = 2.
    case 0: return f > 0 ? Kuepper(time, 1.5 / f, 2) : 0.0;
    // Exactly one period of a sine, then zero.
    case 1: return time >= 0 && time * f <= 1 ? std::sin(2 * kPi * f * time) : 0.0;
    case 2: {
      if (time < 0) return 0.0;
      // The delay of 1.2 / f puts the peak late enough for a quiet start: at time 0, a is about
      // -3.77 and the value only about -0.00002.
      const double a = kPi * f * (time - 1.2 / f);
      return (1 - 2 * a * a) * std::exp(-a * a);
    }
    case 3: {
      if (t.Wavelet.empty() || !(t.DeltaT > 0)) return 0.0;
      const double x = time / t.DeltaT;
      const int64_t k = int64_t(std::floor(x));
      if (k < 0 || k >= int64_t(t.Wavelet.size())) return 0.0;
      // Interpolates linearly and lets the last sample run out to 0 over one more DeltaT. Samples
      // 0, 4, 2 at 0.5 give x = 1.5 at time 0.75, hence 4 + (2 - 4) * 0.5 = 3.
      const double next = k + 1 < int64_t(t.Wavelet.size()) ? t.Wavelet[size_t(k + 1)] : 0.0;
      return t.Wavelet[size_t(k)] + (next - t.Wavelet[size_t(k)]) * (x - double(k));
    }
    case 4:
    case 5: {
      // Kuepper wavelets of four and six extrema, damped towards their end.
      const int m = t.SignalType == 4 ? 3 : 5;
      // Two periods for m = 3 and three for m = 5; the damping falls to exp(-2), about 0.14, at
      // the end. With f = 0 this is infinite, but the test below then returns 0.
      const double duration = (m + 1) / (2 * f);
      return f > 0 ? Kuepper(time, duration, m) * std::exp(-2 * time / duration) : 0.0;
    }
    case 6: return time >= 0 ? std::sin(2 * kPi * f * time) : 0.0;
    case 7: {
      // Klauder wavelet: the autocorrelation of a linear sweep, tapered.
      const double f1 = factor * t.MinFrequency / 1000, f2 = factor * t.MaxFrequency / 1000;
      const double band = f2 - f1, centre = (f1 + f2) / 2;
      // The pulse is centred at `half` so that it starts at time 0. A sweep from 50 to 150 has a
      // band of 0.1, so half is 30 and the signal lasts 60 time units.
      const double half = 3 / band, tau = time - half;
      if (std::fabs(tau) > half) return 0.0;
      const double x = kPi * band * tau;
      // Avoids 0 / 0 at the centre, where the limit is 1.
      const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(x) / x;
      // The cosine taper is 1 at the centre and 0 at both ends of the window, so the cut at `half`
      // leaves no jump.
      return sinc * std::cos(2 * kPi * centre * tau) * 0.5 * (1 + std::cos(kPi * tau / half));
    }
  }
  throw CompanionRefusal("unknown signal type " + std::to_string(t.SignalType));
}

int RunFDSimulation(const fs::path& folder) { return Run(folder); }
