/*
 * Turns a finished raster into reflection strengths between vertically adjacent cells.
 * ComputeSourceStrengths finishes the raster files, then reads them back in step, one column of NZ
 * + 1 rows at a time. For wave types below 10 Propagation first reduces each cell to beta and
 * alpha, which ElectromagneticPair compares; from 10 on SeismicPair works on the raw values. The
 * pair functions leave their outputs untouched when there is nothing to report, so the caller
 * clears the buffers before each column.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "modelling/raster/SourceStrengths.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterOutputFiles.h"
#include "modelling/raster/RasterText.h"
#include "platform/Prompter.h"
#include "state/PaletteState.h"

namespace {

constexpr double kEpsilon0 = 8.854187817e-12;
constexpr double kHalfEpsilon0 = 4.4270939085e-12;
constexpr double kMu0 = 1.2566370614e-6;
constexpr double kPi = std::numbers::pi;

// Phase constant and attenuation of an electromagnetic cell; a conductivity
// above 5 S/m counts as 100 here only.
void Propagation(float permittivity, float permeability, float conductivity, float frequency, double& beta,
                 double& alpha) {
  if (conductivity > 5) conductivity = 100;
  const double omegaEpsilon = kEpsilon0 * permittivity * frequency * 1e6 * 2 * kPi;
  // A cell with zero permittivity gets a loss tangent of 0 instead of a division by zero; a is
  // then 0 too, so beta and alpha both come out as 0.
  const double lossTangent = omegaEpsilon > 0 ? conductivity / omegaEpsilon : 0;
  const double q = std::sqrt(1 + lossTangent * lossTangent);
  const double a = kHalfEpsilon0 * permittivity * kMu0 * permeability;
  // The 1e6 for MHz is left out of beta and alpha, while the loss tangent needs it. Both cells of
  // a pair lack the same factor, so it cancels in the quotient of ElectromagneticPair; a use of
  // beta by itself would have to restore it.
  beta = std::sqrt((q + 1) * a) * 2 * kPi * frequency;
  alpha = std::sqrt((q - 1) * a) * 2 * kPi * frequency;
}

void ElectromagneticPair(double beta0, double alpha0, double beta1, double alpha1, float mu0, float mu1,
                         float& strength, float& phase) {
  // A = mu1 (beta0 - i alpha0), B = mu0 (beta1 - i alpha1).
  const double aRe = mu1 * beta0, aIm = -mu1 * alpha0;
  const double bRe = mu0 * beta1, bIm = -mu0 * alpha1;
  const double nRe = aRe - bRe, nIm = aIm - bIm;
  const double dRe = aRe + bRe, dIm = aIm + bIm;
  // x + iy is the numerator times the conjugate of the denominator, so (x + iy) / d2 equals (A -
  // B) / (A + B). Permittivities 4 over 9 without loss and with equal permeabilities give betas in
  // the ratio 2 to 3, hence strength 1 / 5 = 0.2 and phase pi.
  const double x = dRe * nRe + dIm * nIm;
  const double y = dRe * nIm - dIm * nRe;
  const double d2 = dRe * dRe + dIm * dIm;
  const double m = d2 > 0 && (aRe != 0 || aIm != 0) ? std::sqrt(x * x + y * y) / d2 : 0;
  double phi = x != 0 ? std::atan(y / x) : double(float(kPi / 2));
  if (x >= 0 && y < 0) phi += 2 * kPi;
  if (x < 0) phi += kPi;
  if (m != 0) {
    strength = float(m);
    phase = float(phi);
  }
}

void SeismicPair(const float* v, const float* density, float& strength) {
  const double d = double(v[1]) * density[1] - double(v[0]) * density[0];
  const double s = double(v[1]) * density[1] + double(v[0]) * density[0];
  // The sign stays in the strength here, so no phase is needed: products of 2 over 3 give 0.2, 3
  // over 2 give -0.2.
  if (s != 0 && d != 0) strength = float(d / s);
}

}  // namespace

void ComputeSourceStrengths(const TModelParameters& params, float frequency, bool draw,
                            const TRasterPainting& painting, bool& error) {
  const int32_t wave = params.WaveType;
  const bool readP1 = wave != 12, readP2 = wave != 11;
  const int rows = params.NZ + 1;
  RasterBlockReader readers[3];
  const RasterFileKind kinds[3] = {RasterFileKind::FDP, RasterFileKind::FDS, RasterFileKind::FDD};
  const bool wanted[3] = {readP1, readP2, true};
  const int widths[3] = {12, 12, 12};
  for (int f = 0; f < 3; ++f) {
    if (!FinishRasterFile(kinds[f])) {
      error = true;
      return;
    }
    if (wanted[f] && !readers[f].Open(RasterScratchName(kinds[f]))) {
      ShowErrorAbort("error during reading rasterfile " + RasterFileName(kinds[f]));
      error = true;
      return;
    }
  }
  std::vector<float> p[3];
  for (auto& column : p) column.assign(size_t(rows) + 1, 0.0f);
  std::vector<float> strength(static_cast<size_t>(rows)), phase(static_cast<size_t>(rows));
  std::vector<double> beta(static_cast<size_t>(rows) + 1), alpha(static_cast<size_t>(rows) + 1);
  std::string text;
  const auto& table = Palettes.DisplayColorTable.Rows;
  // The readers are given no position, so the loops have to follow the order of the blocks in the
  // files: planes outside, columns inside.
  for (int plane = 0; plane <= params.NY; ++plane)
    for (int i = 0; i <= params.NX; ++i) {
      for (int f = 0; f < 3; ++f) {
        if (!wanted[f]) continue;
        if (!readers[f].ReadBlock(p[f].data(), rows, widths[f])) {
          ShowErrorAbort("error during reading rasterfile " + RasterFileName(kinds[f]));
          error = true;
          return;
        }
        p[f][size_t(rows)] = p[f][size_t(rows) - 1];
      }
      // The last row has no cell below it and keeps this zero, as does a pair without contrast.
      std::fill(strength.begin(), strength.end(), 0.0f);
      std::fill(phase.begin(), phase.end(), 0.0f);
      if (wave < 10)
        for (int k = 0; k < rows; ++k) Propagation(p[0][k], p[1][k], p[2][k], frequency, beta[k], alpha[k]);
      for (int k = 0; k + 1 < rows; ++k) {
        if (wave >= 10) {
          // Type 12 takes v from the second file, the other types from 10 on take it from the
          // first.
          const float v[2] = {p[wave == 12 ? 1 : 0][k], p[wave == 12 ? 1 : 0][k + 1]};
          const float density[2] = {p[2][k], p[2][k + 1]};
          SeismicPair(v, density, strength[k]);
        } else {
          ElectromagneticPair(beta[k], alpha[k], beta[k + 1], alpha[k + 1], p[1][k], p[1][k + 1], strength[k],
                              phase[k]);
        }
        if (draw && strength[k] != 0) {
          // Strengths map linearly to palette entries around 97: -0.5 gives 81 and 0.5 gives 113.
          // Entries outside 64 to 128 are painted black.
          const int e = 65 + NearestInt32((double(strength[k]) + 1) * 32);
          const QRgb color = e >= 64 && e <= 128 ? qRgb(table[2][e], table[1][e], table[0][e]) : qRgb(0, 0, 0);
          PaintRasterCell(painting, double(params.XStart) + double(i) * params.DeltaX,
                          double(params.ZStart) + double(k) * params.DeltaZ, 2, color);
        }
      }
      text.clear();
      AppendRasterBlock(text, strength.data(), rows, 12, 5);
      if (!AppendToRasterFile(RasterFileKind::FDQ, text)) {
        error = true;
        return;
      }
      if (wave < 10) {
        text.clear();
        AppendRasterBlock(text, phase.data(), rows, 12, 5);
        if (!AppendToRasterFile(RasterFileKind::FDI, text)) {
          error = true;
          return;
        }
      }
    }
}
