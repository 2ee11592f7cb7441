#pragma once
// PNG files of rendered pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace podium {

// Writes RGBA8 rows from the top as a PNG (through a temporary file, so a failed write leaves no
// half picture). Creates the folder when needed.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);
// Reads a PNG as RGBA8 rows from the top.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);

} // namespace podium
