/*
 * Turns packets into wire bytes and back. Encoding lays out code, count and data as words, appends
 * their checksum, then splits each word into bytes; parsing regroups the bytes and recomputes the
 * same sum to judge the packet. No state is kept between calls, so a caller passes an incomplete
 * packet again from its first byte.
 */
#include "driver/QpakWire.h"

namespace orvalis::qpak {

std::uint16_t checksumOf(std::span<const std::uint16_t> words) {
  std::uint16_t sum = 0;
  for (std::uint16_t w : words) sum = static_cast<std::uint16_t>(sum + w);
  // ~ works on a promoted int, so the cast keeps the low 16 bits: words 0x7FFF, 0 give 0x8000.
  return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint16_t> wordsOf(const QpakPacket& packet) {
  std::vector<std::uint16_t> words;
  words.reserve(packet.data.size() + 2);
  words.push_back(packet.code);
  words.push_back(static_cast<std::uint16_t>(packet.data.size()));
  words.insert(words.end(), packet.data.begin(), packet.data.end());
  return words;
}

std::vector<std::uint8_t> bytesOfWords(std::span<const std::uint16_t> words) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(words.size() * 2);
  for (std::uint16_t w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return bytes;
}

std::vector<std::uint8_t> encodeWords(std::span<const std::uint16_t> words) {
  std::vector<std::uint16_t> all(words.begin(), words.end());
  all.push_back(checksumOf(words));
  return bytesOfWords(all);
}

std::vector<std::uint8_t> encode(const QpakPacket& packet) { return encodeWords(wordsOf(packet)); }

ParseResult parse(std::span<const std::uint8_t> bytes, std::size_t maxDataWords) {
  ParseResult result;
  // Checks no bounds; the size tests must come before each use.
  auto wordAt = [&](std::size_t i) {
    return static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  };
  if (bytes.size() < 4) return result;
  const std::uint16_t count = wordAt(1);
  // Judged before the data arrives, so an oversized count never leaves the reader waiting.
  if (count > maxDataWords) {
    result.status = ParseStatus::TooLong;
    return result;
  }
  // Code, count and checksum add three words: count 2 takes 10 bytes.
  const std::size_t total = 2 * (std::size_t{count} + 3);
  if (bytes.size() < total) return result;
  std::vector<std::uint16_t> words;
  words.reserve(count + 2);
  for (std::size_t i = 0; i < std::size_t{count} + 2; ++i) words.push_back(wordAt(i));
  result.checksum = wordAt(count + 2);
  result.packet.code = words[0];
  result.packet.data.assign(words.begin() + 2, words.end());
  result.consumed = total;
  // A bad checksum still leaves packet and consumed filled in.
  result.status = result.checksum == checksumOf(words) ? ParseStatus::Complete : ParseStatus::BadChecksum;
  return result;
}

}  // namespace orvalis::qpak
