// Decoding what the analyzer reports of an ANSI test: its settings of the
// sequence (the `cmdReadTestSettings` and `cmdReadParameter` replies), the
// 1001-word result block of `cmdReadTestData` and the battery reply of
// `cmdQuery179`. Plain functions over words, so a read can decode into a copy
// of the session and hand it over only when every exchange succeeded.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ansisession/AnsiSession.h"

namespace orvalis::ansi {

// Word 0 of the settings reply: the noise reduction factor as a setting.
std::int32_t noiseReductionFromFactor(std::int16_t factor);

// The parameter words of the sequence (element 0 the sequence state) into the
// settings, by edition; fields an edition does not report keep their values.
void decodeAnsiTestSettings(std::int32_t ansiType, const std::array<std::int16_t, 16>& words, AnsiTestSettings& settings);

// The block's words this decoding reads reach up to word 361.
inline constexpr int resultBlockWordsNeeded = 362;

// Decodes the curves, input/output points and parameters of a result block
// into `values` (and the HFA/SPA choice into `settings`). `model` is the
// analyzer's model code, which decides how F1 and F2 are reported.
void decodeAnsiResultBlock(std::span<const std::int16_t> block, std::int32_t ansiType, std::int16_t model,
                           AnsiMeasuredValues& values, AnsiTestSettings& settings);

// The battery reply words into the battery type code and the battery option.
void decodeBatteryReply(std::int16_t model, std::int16_t word0, std::int16_t word1, AnsiTestSettings& settings);

// word / 100 taken to one decimal, halves to even.
float hundredths(std::int16_t word);

}  // namespace orvalis::ansi
