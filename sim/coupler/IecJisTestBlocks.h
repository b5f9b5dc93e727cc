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
#include <cmath>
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

// One aid's shape: highest at 1600 Hz, falling off an octave at a time on
// both sides, in hundredths of a dB per hundredth of an octave.
inline int hundredthsOfOctavesFrom1600(int frequency) {
  return static_cast<int>(std::lround(100.0 * std::fabs(std::log2(frequency / 1600.0))));
}

// The input/output outputs at the reference frequency, at the reference
// test setting, for 50 to 90 dB SPL: the input plus `gain` up to a 65 dB
// knee, 3:1 above.
inline std::array<std::int16_t, 9> iecJisIOOutputs(int gain) {
  std::array<std::int16_t, 9> out{};
  for (int k = 0; k < 9; ++k) {
    const int input = 5000 + 500 * k;
    out[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(input <= 6500 ? input + gain : 6500 + gain + (input - 6500) / 3);
  }
  return out;
}

// An IEC test of one aid: reference and distortion frequency 1600 Hz,
// gain measured at 60 dB SPL in, no analyzer gain (word 7 absent), 1.5 %
// distortion. Block 1 the OSPL90 curve (80 points, 112 dB at 1600 Hz),
// block 2 the full-on gain curve (64 points, 105 dB at 1600 Hz: 45 dB of
// gain, with distortion values), block 3 the response at the reference test
// setting (80 points), 8 dB under full on: its 97 dB at 1600 Hz make the
// measured reference test gain (word 8) 37 dB, the OSPL90 there less 75 dB,
// the gain the program works out from the two curves. The input/output
// curve meets the response curve at 60 dB SPL.
inline std::int16_t iecOspl90At(int f) { return static_cast<std::int16_t>(11200 - 6 * hundredthsOfOctavesFrom1600(f)); }
inline std::int16_t iecFullOnAt(int f) { return static_cast<std::int16_t>(10500 - 9 * hundredthsOfOctavesFrom1600(f)); }
inline std::int16_t iecResponseAt(int f) { return static_cast<std::int16_t>(iecFullOnAt(f) - 800); }
inline IecJisBlockWriter iecFixtureBlock(std::int16_t testId = 289) {
  IecJisBlockWriter b(testId);
  b.set(3, 1600).set(4, 1600).set(5, 1).set(6, 6000).set(7, -32768);
  b.set(8, static_cast<std::int16_t>(iecResponseAt(1600) - 6000));
  b.set(185, 120).set(186, 10).set(275, 150).set(276, 2250);
  b.curve80(0, [](int f) { return iecOspl90At(f); }, 9000);
  std::array<std::int16_t, 16> distortion{};
  for (int k = 0; k < 16; ++k) distortion[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(100 + 25 * k);
  b.curve64(1, [](int f) { return iecFullOnAt(f); }, 6000, distortion);
  b.curve80(2, [](int f) { return iecResponseAt(f); }, 6000);
  b.io(iecJisIOOutputs(iecResponseAt(1600) - 6000)).attackRelease(5, 50);
  return b;
}

// A JIS test of one aid with reference frequency 1000 Hz: the OSPL90 curve
// (110 dB at 1600 Hz, 105.92 dB at 1000 Hz), the full-on gain curve at 60 dB
// SPL in (40 dB of gain at 1600 Hz, 33.88 dB at 1000 Hz) and the response
// at the reference test setting, 5 dB under full on. The analyzer's
// reference test gain (word 7) is the OSPL90 at 1000 Hz less 77 dB (28.92
// dB); the measured one (word 8) the response's gain there (28.88 dB). The
// response limit, the response at 1000 Hz less 15 dB, is 73.88 dB, which
// the response reaches from 400 Hz (F1) to 8000 Hz (F2). The input/output
// curve meets the response curve at 60 dB SPL. `kl86Order` puts the
// response curve in block 1 and the OSPL90 curve in block 3.
inline std::int16_t jisOspl90At(int f) { return static_cast<std::int16_t>(11000 - 6 * hundredthsOfOctavesFrom1600(f)); }
inline std::int16_t jisFullOnAt(int f) { return static_cast<std::int16_t>(10000 - 9 * hundredthsOfOctavesFrom1600(f)); }
inline std::int16_t jisResponseAt(int f) { return static_cast<std::int16_t>(jisFullOnAt(f) - 500); }
inline IecJisBlockWriter jisFixtureBlock(bool kl86Order, std::int16_t testId = 291) {
  IecJisBlockWriter b(testId);
  // An AGC aid (word 5): its input/output curve compresses above its knee.
  b.set(3, 1000).set(5, 1).set(6, 6000);
  b.set(7, static_cast<std::int16_t>(jisOspl90At(1000) - 7700));
  b.set(8, static_cast<std::int16_t>(jisResponseAt(1000) - 6000));
  b.set(185, 90).set(186, 10).set(275, 120).set(276, 150).set(277, 1225).set(278, 2000);
  const int ospl = kl86Order ? 2 : 0, response = kl86Order ? 0 : 2;
  b.curve80(ospl, [](int f) { return jisOspl90At(f); }, 9000);
  b.curve80(1, [](int f) { return jisFullOnAt(f); }, 6000);
  b.curve80(response, [](int f) { return jisResponseAt(f); }, 6000);
  b.io(iecJisIOOutputs(jisResponseAt(1000) - 6000)).attackRelease(5, 60);
  return b;
}

}  // namespace orvalis::sim
