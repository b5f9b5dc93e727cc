// Small picture files for printer tests, written without any image library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace orvalis::testing {

// A 24-bit BMP of the given size, filled with one colour.
inline void writeBmp(const std::filesystem::path& file, int width, int height, std::uint8_t red = 200,
                     std::uint8_t green = 40, std::uint8_t blue = 40) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = std::uint32_t(rowBytes * height);
  std::vector<std::uint8_t> bytes(54 + pixelBytes, 0);
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, std::uint32_t(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(width));
  put32(22, std::uint32_t(height));
  bytes[26] = 1;   // planes
  bytes[28] = 24;  // bits per pixel
  put32(34, pixelBytes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::size_t at = 54 + std::size_t(y * rowBytes + x * 3);
      bytes[at] = blue;
      bytes[at + 1] = green;
      bytes[at + 2] = red;
    }
  }
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace orvalis::testing
