// Test data blocks of finished IEC 118-7 and JIS tests, written word by word
// from their layout, for the simulated analyzer to answer cmdReadTestData
// with: three curve blocks (headers at words 9, 97 and 187, points from
// 17, 105 and 195; 80 points, or 64 points and 16 distortion values at 400
// to 1900 Hz), the parameter words of each kind, its input/output outputs and
// its attack and release times.
//
// A KL86 sends a JIS test's curves in reverse block order (the response
// curve in block 1, the OSPL90 curve in block 3); `jisFixtureBlock` writes
// either order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvalis::sim {

class IecJisBlockWriter {
 public:
  static constexpr int kWords = 1001;
  static constexpr int kHeader[3] = {9, 97, 187};
  static constexpr int kPoints[3] = {17, 105, 195};

  // 289 or 277: IEC; 291 or 279: JIS.
  explicit IecJisBlockWriter(std::int16_t testId) : words_(kWords, 0) { words_[2] = testId; }

  bool jis() const { return words_[2] == 291 || words_[2] == 279; }

  IecJisBlockWriter& set(int word, std::int16_t value) {
    words_.at(static_cast<std::size_t>(word)) = value;
    return *this;
  }

  // An 80-point curve in `block` (0 to 2): point j at (j + 1) x 100 Hz with
  // the level `levelAt(frequency)` in hundredths of a dB; `source` is its
  // source level (header word 4, hundredths).
  IecJisBlockWriter& curve80(int block, const std::function<std::int16_t(int)>& levelAt, std::int16_t source) {
    set(kHeader[block], 0x0400);
    set(kHeader[block] + 4, source);
    for (int j = 0; j < 80; ++j) set(kPoints[block] + j, levelAt((j + 1) * 100));
    return *this;
  }

  // A 64-point curve in `block` with its 16 distortion values (hundredths of
  // a percent) at 400 to 1900 Hz in the block's last 16 words.
  IecJisBlockWriter& curve64(int block, const std::function<std::int16_t(int)>& levelAt, std::int16_t source,
                             const std::array<std::int16_t, 16>& distortion) {
    static constexpr int tail[] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
    set(kHeader[block], 0);
    set(kHeader[block] + 4, source);
    for (int j = 0; j < 64; ++j) set(kPoints[block] + j, levelAt(j <= 54 ? (j + 2) * 100 : tail[j - 55]));
    for (int k = 0; k < 16; ++k) set(kPoints[block] + 64 + k, distortion[static_cast<std::size_t>(k)]);
    return *this;
  }

  // The outputs (hundredths of a dB SPL) for the inputs 50 to 90 dB SPL.
  IecJisBlockWriter& io(const std::array<std::int16_t, 9>& outputs) {
    const int first = jis() ? 280 : 278;
    for (int k = 0; k < 9; ++k) set(first + k, outputs[static_cast<std::size_t>(k)]);
    return *this;
  }

  IecJisBlockWriter& attackRelease(std::int16_t attack, std::int16_t release) {
    const int first = jis() ? 289 : 287;
    return set(first, attack).set(first + 1, release);
  }

  const std::vector<std::int16_t>& words() const { return words_; }

 private:
  std::vector<std::int16_t> words_;
};

// Rising input/output outputs, 10 dB above the input up to a 95 dB knee.
inline std::array<std::int16_t, 9> iecJisIOOutputs() {
  std::array<std::int16_t, 9> out{};
  for (int k = 0; k < 9; ++k) out[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k < 7 ? 6000 + 500 * k : 9500);
  return out;
}

// An IEC test: reference and distortion frequency 1600 Hz, FOG source 60 dB,
// no analyzer gain (word 7 absent), 1.5 % distortion; an 80-point OSPL90
// curve peaking at 112 dB at 1600 Hz (block 1), a 64-point full-on gain
// curve of 88 dB at 1600 Hz with distortion values (block 2), an 80-point
// response curve (block 3).
inline IecJisBlockWriter iecFixtureBlock(std::int16_t testId = 289) {
  IecJisBlockWriter b(testId);
  b.set(3, 1600).set(4, 1600).set(5, 1).set(6, 6000).set(7, -32768).set(8, 2600);
  b.set(185, 120).set(186, 10).set(275, 150).set(276, 2250);
  b.curve80(0, [](int f) { return static_cast<std::int16_t>(f == 1600 ? 11200 : 10000 + (f < 1600 ? f : 1600) / 2); }, 9000);
  std::array<std::int16_t, 16> distortion{};
  for (int k = 0; k < 16; ++k) distortion[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(100 + 25 * k);
  b.curve64(1, [](int f) { return static_cast<std::int16_t>(f == 1600 ? 8800 : 7000); }, 6000, distortion);
  b.curve80(2, [](int f) { return static_cast<std::int16_t>(f == 1600 ? 8000 : 6500); }, 6000);
  b.io(iecJisIOOutputs()).attackRelease(5, 50);
  return b;
}

// A JIS test with reference frequency 500 Hz: the response curve is 72, 80
// and 75 dB at 400, 500 and 600 Hz and 50 dB elsewhere (limit 65 dB, F1 400
// and F2 600 Hz); OSPL90 110 dB with 100 dB at 500 Hz, full-on gain 40 dB.
// `kl86Order` puts the response curve in block 1 and the OSPL90 curve in block 3.
inline IecJisBlockWriter jisFixtureBlock(bool kl86Order, std::int16_t testId = 291) {
  IecJisBlockWriter b(testId);
  b.set(3, 500).set(5, 0).set(6, 6000).set(7, 2537).set(8, 0);
  b.set(185, 90).set(186, 10).set(275, 120).set(276, 150).set(277, 1225).set(278, 2000);
  const int ospl = kl86Order ? 2 : 0, response = kl86Order ? 0 : 2;
  b.curve80(ospl, [](int f) { return static_cast<std::int16_t>(f == 500 ? 10000 : 11000); }, 9000);
  b.curve80(1, [](int) { return static_cast<std::int16_t>(4000); }, 6000);
  b.curve80(response, [](int f) {
    return static_cast<std::int16_t>(f == 400 ? 7200 : f == 500 ? 8000 : f == 600 ? 7500 : 5000);
  }, 6000);
  b.io(iecJisIOOutputs()).attackRelease(5, 60);
  return b;
}

}  // namespace orvalis::sim
