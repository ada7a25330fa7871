#pragma once
// Writing a frame to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// RGBA8 rows from the top; false (logged) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace Platform
