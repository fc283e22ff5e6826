#pragma once
// A small dense linear-algebra kit (Crout LU with implicit row scaling and
// partial pivoting, back substitution, inversion) and the 8-parameter
// projective transform between four point pairs that it serves.
//
// Matrices are square with rows and columns numbered from 1 (row and column 0
// unused), rows held by reference so a row swap moves no elements; pivot lists
// and vectors are numbered from 1 as well.
#include <array>
#include <cstdint>
#include <vector>

#include "state/ProfileState.h"

using LuMatrix = FilterArray2DDouble;
using PivotList = std::vector<int32_t>;
using LuVector = std::vector<double>;
constexpr int32_t kMaxLuRows = 65000;

// Four values numbered from 1.
using PointQuad = std::array<double, 5>;
// H[1..3][1..3]; h33 = 1.
using ProjectiveMatrix = std::array<std::array<double, 4>, 4>;

// Singular when a row is all zeros (or the matrix is smaller than n x n, or n
// is outside 1 .. 65,000); the matrix is then left as it was. A zero pivot is
// replaced by 1e-20 and the decomposition goes on. The pivot list is sized here.
void LuDecompose(LuMatrix& a, int32_t n, PivotList& pivots, double& parity, bool& singular);
// Solves in place; a vector or matrix too small for n is left as it was.
void LuBackSubstitute(const LuMatrix& a, int32_t n, const PivotList& pivots, LuVector& b);
// Decomposes `a` in place and builds the inverse (sized here) column by
// column; a singular matrix leaves the inverse untouched.
void InvertMatrix(LuMatrix& a, LuMatrix& inverse, int32_t n, bool& singular);

// The transform taking each source point (x_i, y_i) to its target (u_i, v_i).
// Point sets that fix no unique transform (three collinear points, repeated
// points) set the singular flag and leave H as it was; the work matrices are
// sized here.
void FitProjectiveTransform(LuMatrix& work, LuMatrix& workInverse, const PointQuad& x, const PointQuad& y,
                            const PointQuad& u, const PointQuad& v, ProjectiveMatrix& H, bool& singular);
// u, v keep their values where the point maps to infinity.
void ApplyProjectiveTransform(const ProjectiveMatrix& H, double x, double y, double& u, double& v);
