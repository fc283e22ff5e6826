/*
 * Computes covariances of two traces over one sample window, decomposes the symmetric matrix built
 * from them, and derives a degree of polarisation and a direction from the result.
 * PolarisationAnalysis2C drives the chain: covariances, JacobiEigen, SortEigenDescending, then the
 * degree and the azimuth. The sort has to come before both results, because they read the
 * principal value and vector from column 1. Matrices, vectors and sample arrays are indexed from
 * 1, and element 0 is not used.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "processing/Polarisation.h"

namespace {

struct Window {
  // The default of 1..0 is the empty window, with a count of 0.
  int32_t first = 1, last = 0;
  int32_t count() const { return last - first + 1; }
};

Window SampleWindow(int32_t Start, int32_t Count) {
  Window w;
  if (Count < 0 || Start > kMaxSamples) return w;
  w.first = std::max(Start, 1);
  // The end is inclusive, so Count = 4 from Start = 10 covers the five samples 10 to 14.
  w.last = std::min(Start + Count, kMaxSamples);
  if (w.last < w.first) w.last = w.first - 1;
  return w;
}

float WindowMean(const FilterArray& v, const Window& w) {
  // Divides by the count, so the caller must have ruled out an empty window.
  float sum = 0;
  for (int32_t i = w.first; i <= w.last; ++i) sum += v[size_t(i)];
  return sum / float(w.count());
}

void Rotate(TPolarisationMatrix& a, int i, int j, int k, int l, float s, float tau) {
  // With tau = s / (1 + c), s * tau equals 1 - c. The two lines therefore give c * g - s * h and c
  // * h + s * g, written as small corrections to the old values to limit rounding error.
  const float g = a[i][j], h = a[k][l];
  a[i][j] = g - s * (h + g * tau);
  a[k][l] = h + s * (g - h * tau);
}

}  // namespace

float VarianceOfSamples(const FilterArray& Values, int32_t Start, int32_t Count) {
  return CovarianceOfSamples(Values, Values, Start, Count);
}

float CovarianceOfSamples(const FilterArray& Values1, const FilterArray& Values2, int32_t Start, int32_t Count) {
  const Window w = SampleWindow(Start, Count);
  if (w.count() <= 0) return 0.0f;
  const float m1 = WindowMean(Values1, w), m2 = WindowMean(Values2, w);
  float sum = 0;
  for (int32_t i = w.first; i <= w.last; ++i) sum += (Values1[size_t(i)] - m1) * (Values2[size_t(i)] - m2);
  return sum / float(w.count());
}

void JacobiEigen(TPolarisationMatrix& A, TPolarisationMatrix& V, TPolarisationVector& D, int32_t& Rotations,
                 int32_t& n) {
  const int32_t size = std::clamp(n, 0, 10);
  for (int p = 1; p <= 10; ++p) {
    for (int q = 1; q <= 10; ++q) V[p][q] = p == q ? 1.0f : 0.0f;
  }
  // b holds the diagonal as it stood at the start of a sweep, and z collects the sweep's
  // corrections to it.
  TPolarisationVector b{}, z{};
  for (int p = 1; p <= size; ++p) b[p] = D[p] = A[p][p];
  Rotations = 0;
  if (n < 1 || n > 9) return;
  for (int sweep = 1; sweep <= 50; ++sweep) {
    float sm = 0;
    for (int p = 1; p < n; ++p)
      for (int q = p + 1; q <= n; ++q) sm += std::fabs(A[p][q]);
    if (sm == 0.0f) return;
    // The first three sweeps rotate only elements above a fifth of the average size; later sweeps
    // take whatever is not zero.
    const float threshold = sweep < 4 ? 0.2f * sm / float(n * n) : 0.0f;
    for (int p = 1; p < n; ++p) {
      for (int q = p + 1; q <= n; ++q) {
        const float g = 100.0f * std::fabs(A[p][q]);
        if (sweep > 4 && std::fabs(D[p]) + g == std::fabs(D[p]) && std::fabs(D[q]) + g == std::fabs(D[q])) {
          A[p][q] = 0.0f;
        } else if (std::fabs(A[p][q]) > threshold) {
          // t is the tangent of the smaller rotation angle that zeroes A[p][q]. For D[p] = D[q] =
          // 2 and A[p][q] = 1, theta is 0 and t is 1, so D becomes 1 and 3.
          float h = D[q] - D[p];
          float t;
          if (std::fabs(h) + g == std::fabs(h)) {
            t = A[p][q] / h;
          } else {
            const float theta = 0.5f * h / A[p][q];
            t = 1.0f / (std::fabs(theta) + std::sqrt(1.0f + theta * theta));
            if (theta < 0.0f) t = -t;
          }
          const float c = 1.0f / std::sqrt(1.0f + t * t);
          const float s = t * c;
          const float tau = s / (1.0f + c);
          h = t * A[p][q];
          z[p] -= h;
          z[q] += h;
          D[p] -= h;
          D[q] += h;
          A[p][q] = 0.0f;
          // The three loops split the index range so that each access stays above the diagonal.
          for (int j = 1; j < p; ++j) Rotate(A, j, p, j, q, s, tau);
          for (int j = p + 1; j < q; ++j) Rotate(A, p, j, j, q, s, tau);
          for (int j = q + 1; j <= n; ++j) Rotate(A, p, j, q, j, s, tau);
          for (int j = 1; j <= n; ++j) Rotate(V, j, p, j, q, s, tau);
          ++Rotations;
        }
      }
    }
    for (int p = 1; p <= n; ++p) {
      b[p] += z[p];
      D[p] = b[p];
      z[p] = 0.0f;
    }
  }
}

void SortEigenDescending(TPolarisationMatrix& V, TPolarisationVector& D, int32_t& n) {
  const int32_t size = std::clamp(n, 0, 10);
  for (int i = 1; i < size; ++i) {
    int k = i;
    for (int j = i + 1; j <= size; ++j)
      if (D[j] >= D[k]) k = j;
    if (k != i) {
      std::swap(D[i], D[k]);
      for (int j = 1; j <= size; ++j) std::swap(V[j][i], V[j][k]);
    }
  }
}

void DegreeOfPolarisation(float l1, float l2, float l3, float& Degree) {
  Degree = 0.0f;
  if (l1 == 0.0f) return;
  // Two equal values with the third at 0 give a = 1, b = 0 and a degree of 2 / 8 = 0.25.
  const float a = l2 / l1, b = l3 / l1;
  const float c = 2.0f * (1.0f + a + b) * (1.0f + a + b);
  if (c != 0.0f) Degree = ((1.0f - a) * (1.0f - a) + (1.0f - b) * (1.0f - b) + (a - b) * (a - b)) / c;
}

void PolarisationAnalysis2C(const FilterArray& X, const FilterArray& Y, int32_t From, int32_t To, float& Degree,
                            float& Azimuth) {
  const int32_t count = To - From;
  TPolarisationMatrix a{}, v{};
  TPolarisationVector d{};
  a[1][1] = VarianceOfSamples(X, From, count);
  a[1][2] = a[2][1] = CovarianceOfSamples(X, Y, From, count);
  a[2][2] = VarianceOfSamples(Y, From, count);
  int32_t n = 2, rotations = 0;
  JacobiEigen(a, v, d, rotations, n);
  SortEigenDescending(v, d, n);
  DegreeOfPolarisation(d[1], d[2], 0.0f, Degree);
  // The sign of an eigenvector is arbitrary but cancels in the quotient. Equal motion on x and y
  // gives atan(1), a quarter of pi.
  Azimuth = v[2][1] != 0.0f ? std::atan(v[1][1] / v[2][1]) : 0.0f;
}
