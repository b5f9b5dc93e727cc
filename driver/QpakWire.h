// The QPAK wire format in one place: 16-bit words sent low byte first; a
// packet is code, count N, N data words and a checksum that is the complement
// of the 16-bit sum of the words before it. Polls and the null packet follow
// the same rule. Used by the driver for its checksums and by the instrument
// simulator and the tests to build and read packets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvalis::qpak {

struct QpakPacket {
  std::uint16_t code = 0;
  std::vector<std::uint16_t> data;
  bool operator==(const QpakPacket&) const = default;
};

// Complement of the 16-bit sum (carries dropped) of the words.
std::uint16_t checksumOf(std::span<const std::uint16_t> words);

// The words of a packet before its checksum: code, N, data.
std::vector<std::uint16_t> wordsOf(const QpakPacket& packet);
// Bytes on the wire, checksum included.
std::vector<std::uint8_t> encode(const QpakPacket& packet);
// Bytes of the given words followed by their checksum.
std::vector<std::uint8_t> encodeWords(std::span<const std::uint16_t> words);
// Bytes of the given words as they stand (no checksum added).
std::vector<std::uint8_t> bytesOfWords(std::span<const std::uint16_t> words);

enum class ParseStatus {
  Incomplete,   // more bytes are needed
  Complete,     // a whole packet with a good checksum
  BadChecksum,  // a whole packet whose checksum does not match
  TooLong,      // the count word is larger than the reader accepts
};

struct ParseResult {
  ParseStatus status = ParseStatus::Incomplete;
  QpakPacket packet;
  std::uint16_t checksum = 0;  // as received
  std::size_t consumed = 0;    // bytes the packet took (0 unless complete or bad)
};

// Reads one packet from the start of bytes.
ParseResult parse(std::span<const std::uint8_t> bytes, std::size_t maxDataWords);

inline constexpr std::array<std::uint8_t, 6> pollBytes = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
inline constexpr std::array<std::uint8_t, 6> altPollBytes = {0xFA, 0xFF, 0x00, 0x00, 0x05, 0x00};
inline constexpr std::array<std::uint8_t, 6> nullPacketBytes = {0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80};
inline constexpr std::uint16_t nullCommand = 0x7FFF;
inline constexpr std::uint16_t nakCode = 0xFFFB;

}  // namespace orvalis::qpak
