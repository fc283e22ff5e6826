#pragma once
// Temporary paths private to the running test process, so parallel runs of
// several checkouts never share a folder.
#include <filesystem>
#include <string>

std::filesystem::path UniqueTempPath(const std::string& stem);
