/*
 * Tells a picture's kind from its first bytes, not from the file's extension, and takes the size
 * from the header fields of that kind. readPictureSize loads the whole file into memory and hands
 * it to the matching function, which checks the length before it reads a field. An unknown kind, a
 * header cut short or a size that is not positive gives nullopt.
 */
#include "print/PictureFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "jet/FilesInUse.h"

namespace orvalis::print {

namespace {

// Sizes are read from the header fields of each kind; numbers are big-endian
// in PNG and JPEG, little-endian in BMP and GIF.
std::uint32_t be16(const std::vector<unsigned char>& b, std::size_t at) {
  // None of these four helpers checks bounds: the caller makes sure that the last byte, at + 1 or
  // at + 3, is inside the buffer.
  return (std::uint32_t(b[at]) << 8) | b[at + 1];
}
std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
  return (be16(b, at) << 16) | be16(b, at + 2);
}
std::uint32_t le16(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8);
}
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}

std::optional<PictureSize> fromPng(const std::vector<unsigned char>& b) {
  if (b.size() < 24) return std::nullopt;
  return PictureSize{int(be32(b, 16)), int(be32(b, 20))};
}

std::optional<PictureSize> fromGif(const std::vector<unsigned char>& b) {
  if (b.size() < 10) return std::nullopt;
  return PictureSize{int(le16(b, 6)), int(le16(b, 8))};
}

std::optional<PictureSize> fromBmp(const std::vector<unsigned char>& b) {
  if (b.size() < 26) return std::nullopt;
  std::uint32_t headerSize = le32(b, 14);
  // The 12-byte header holds 16-bit sizes. The longer ones hold signed 32-bit sizes, where a
  // negative height means rows stored from the top down, hence the absolute value.
  if (headerSize == 12) return PictureSize{int(le16(b, 18)), int(le16(b, 20))};
  int width = int(std::int32_t(le32(b, 18)));
  int height = int(std::int32_t(le32(b, 22)));
  return PictureSize{std::abs(width), std::abs(height)};
}

std::optional<PictureSize> fromJpeg(const std::vector<unsigned char>& b) {
  std::size_t at = 2;
  // The furthest byte a pass reads is at + 8, the low byte of a frame's width.
  while (at + 9 < b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    unsigned char marker = b[at + 1];
    // Extra 0xFF bytes may fill the space before a marker; step over them one at a time.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // C4, C8 and CC lie among the frame markers but carry no picture size.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return PictureSize{int(be16(b, at + 7)), int(be16(b, at + 5))};
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
    // Even a length of 0 moves on by 2, so the loop ends.
    at += 2 + be16(b, at + 2);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> readPictureSize(const std::string& path) {
  // A database file this process holds is no picture, and is never opened
  // beside the connection (jet/FilesInUse.h).
  if (path.empty() || jet::heldByThisProcess(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 4) return std::nullopt;
  std::optional<PictureSize> size;
  if (bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
    size = fromPng(bytes);
  } else if (bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F') {
    size = fromGif(bytes);
  } else if (bytes[0] == 'B' && bytes[1] == 'M') {
    size = fromBmp(bytes);
  } else if (bytes[0] == 0xFF && bytes[1] == 0xD8) {
    size = fromJpeg(bytes);
  }
  // A PNG size above 2147483647 turns negative as an int and is dropped here as well.
  if (size && (size->width <= 0 || size->height <= 0)) return std::nullopt;
  return size;
}

}  // namespace orvalis::print
