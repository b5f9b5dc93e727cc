// A buffer of 16-bit words that the caller's thread and the receiver thread
// both touch. Each word is an atomic with the layout of a plain word, so the
// address the driver hands out still shows ordinary 16-bit words, and reading
// a reply while the receiver stores one is never a data race.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

namespace orvalis::tovrex::detail {

class WordBuffer {
 public:
  // Replaces the buffer by one of `words` words (contents undefined). Returns
  // false when the memory cannot be had; the buffer is then missing.
  bool allocate(int words) {
    release();
    if (words <= 0) return true;
    words_.reset(new (std::nothrow) std::atomic<std::uint16_t>[static_cast<std::size_t>(words)]);
    if (!words_) return false;
    size_ = words;
    return true;
  }
  void release() {
    words_.reset();
    size_ = 0;
  }
  bool present() const { return words_ != nullptr; }
  int size() const { return size_; }

  std::uint16_t get(int i) const { return words_[i].load(std::memory_order_relaxed); }
  void set(int i, std::uint16_t v) { words_[i].store(v, std::memory_order_relaxed); }

  // The same memory taken as bytes (little-endian words), for the raw ring.
  std::uint8_t byteAt(int i) const {
    const std::uint16_t w = get(i / 2);
    return static_cast<std::uint8_t>((i % 2) ? (w >> 8) : (w & 0xFF));
  }
  void setByte(int i, std::uint8_t b) {
    const std::uint16_t w = get(i / 2);
    set(i / 2, static_cast<std::uint16_t>((i % 2) ? ((w & 0x00FF) | (b << 8)) : ((w & 0xFF00) | b)));
  }

  std::int64_t address() const { return reinterpret_cast<std::int64_t>(words_.get()); }

 private:
  std::unique_ptr<std::atomic<std::uint16_t>[]> words_;
  int size_ = 0;
};

static_assert(sizeof(std::atomic<std::uint16_t>) == sizeof(std::uint16_t));

}  // namespace orvalis::tovrex::detail
