#pragma once
// A 2D scalar wave field, second order in time and space:
//   u_tt + loss * u_t = v^2 (u_xx + u_zz) + source,
// on a raster of square cells, advanced by leapfrog steps. Absorbing sides are
// damping zones added outside the raster; the outermost ring is held at zero,
// so a side without a zone is a reflecting wall.
#include <cstdint>
#include <functional>
#include <vector>

struct WaveModel {
  int Columns = 0, Rows = 0;  // raster nodes in x and depth
  double Spacing = 1;         // node distance
  std::vector<float> Velocity;  // [row * Columns + column], distance per time unit
  std::vector<float> Loss;      // same layout, 1 / time unit; empty: none
};

struct WaveBorders {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;  // damping cells outside the raster
  bool Exponential = false;                      // exponential instead of quadratic damping profile
};

class WaveSimulator {
 public:
  WaveSimulator(const WaveModel& model, const WaveBorders& borders, double timeStep);

  // The field of raster node (column, row) after the last step.
  float At(int column, int row) const { return u_[Index(column, row)]; }
  double TimeStep() const { return dt_; }
  double Time() const { return double(steps_) * dt_; }

  // Sources act during the next step with strength w (the field gains
  // (v dt / h)^2 w at the node, as if w were a Laplacian).
  void AddPointSource(int column, int row, float strength);
  // A row of nodes across the whole width, damping zones included.
  void AddLineSource(int row, float strength);
  // One leapfrog step with the sources multiplied by w.
  void Step(float w);

 private:
  size_t Index(int column, int row) const {
    return size_t(row + borders_.Top) * size_t(width_) + size_t(column + borders_.Left);
  }
  WaveBorders borders_;
  int columns_, rows_, width_, height_;
  double dt_;
  int64_t steps_ = 0;
  std::vector<float> u_, previous_, courant_, a_, b_;
  struct Source {
    size_t index;
    float weight;
  };
  std::vector<Source> sources_;
};

// The largest stable step for velocity vmax and spacing h, with a margin.
double StableTimeStep(double vmax, double h);
