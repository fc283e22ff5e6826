#pragma once
// Particle-motion analysis of two component traces over a sample
// window: covariance matrix, its eigen decomposition, degree of polarisation
// and the azimuth of the principal direction.
#include <array>
#include <cstdint>

#include "state/ProfileState.h"

// Matrices and vectors indexed from 1 (order at most 9); eigenvectors are columns.
using TPolarisationMatrix = std::array<std::array<float, 11>, 11>;
using TPolarisationVector = std::array<float, 11>;

// Population statistics over samples Start .. Start + Count (Start below 1
// counts as 1, the end at most 65,000); 0 when Count < 0 or Start > 65,000.
float VarianceOfSamples(const FilterArray& Values, int32_t Start, int32_t Count);
float CovarianceOfSamples(const FilterArray& Values1, const FilterArray& Values2, int32_t Start, int32_t Count);

// Cyclic Jacobi with threshold strategy: eigenvalues into D[1..n], vectors into
// the columns of V; A is destroyed above the diagonal. n outside 1..9: V the
// identity, D the diagonal, nothing more.
void JacobiEigen(TPolarisationMatrix& A, TPolarisationMatrix& V, TPolarisationVector& D, int32_t& Rotations,
                 int32_t& n);
// Descending order of D, columns of V moved along.
void SortEigenDescending(TPolarisationMatrix& V, TPolarisationVector& D, int32_t& n);
// 1 for linear motion, 0 for l1 = l2 = l3 (and for l1 = 0).
void DegreeOfPolarisation(float l1, float l2, float l3, float& Degree);

// Window From..To. Azimuth in radians: arctan of x over y of the principal vector.
void PolarisationAnalysis2C(const FilterArray& X, const FilterArray& Y, int32_t From, int32_t To, float& Degree,
                            float& Azimuth);
