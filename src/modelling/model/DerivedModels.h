#pragma once
// Models and data derived from the current layer model: one-dimensional
// velocity models cut from it and a layer model built from them, the model
// filled into a profile, vertical two-way times to every layer change as a
// pick file, and layers joined into one.
#include <QImage>
#include <string>
#include <vector>

#include "state/VelocityModelState.h"

// The step profile of CurrentModel at x: rows 1..n of (depth, value), values
// as velocities (radar models hold permittivities and are converted).
void BuildVelocityModel1D(float x, TVelocityModelArray& depths, TVelocityModelArray& values, int32_t& n);

// Writes `count` ".VEL" files <project>/ROHDATA/<name>_NNN.VEL over the
// plotted range. Nothing for a count below 2.
void CreateSeveral1DModels(int32_t count, const std::string& name);

// Replaces CurrentModel by the layers the ".VEL" files describe.
void Create2DModelFrom1DModels(const std::vector<std::string>& files);

// CurrentModel rastered into the profile data file `fileName` of nx + 1
// traces and nz + 1 samples over the plotted range (the parameter the model
// table selects). False after a raster error.
bool FillModelIntoProfile(const std::string& fileName, int32_t nx, int32_t nz, QImage* canvas);

// Line slot 7's raster mixed with the model: where the model's lowest layer
// reaches a column's bottom its values replace the raster's. The result is
// <project>/ROHDATA/<rasterName>.DAT in slot 7. False after the size messages
// when the plotted model does not match slot 7's grid, or on a raster error.
bool MixAdditionalRasterWithModel(const std::string& rasterName, QImage* canvas);

// Two-way vertical times from the top of the plotted range to every layer
// change of nx raster columns, saved as <project>/LINEDATA/<pickName>.PCK.
// The raster files are named after `modelName`. Nothing is written after a
// raster or file error.
bool GenerateTwoWayTimePicks(const std::string& pickName, const std::string& modelName, int32_t nx, QImage* canvas);

// Joins the listed layers into the first of the list ("1,3,5-9"), then moves
// the non-empty layers together. Repeated numbers count once.
void CombineLayers(const std::vector<int32_t>& layers);
