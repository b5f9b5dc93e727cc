// The header of a curve read while the response window follows the analyzer
// live: the label with its curve type, subtype, data points, signal type,
// kind of values and source level of the slot, and the eight header words
// themselves, so a stored live curve keeps its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "link/InstrumentIdentity.h"
#include "shell/graph/CurveTables.h"

namespace orvalis::realear {

struct RtDecodeContext {
  CurveTables& tables;
  int slot = 1;  // 1 to 12
  std::int32_t testState = 3;
  InstrumentModelCode model = -1;
  // The analyzer's level setting for ANSI S3.42-1992 labels (40, 50, 60).
  std::function<std::optional<int>()> levelSetting;
};

// `reply` laid out like the reply buffer: header word k is reply word k + 1.
void decodeRtCurveHeader(RtDecodeContext& context, std::span<const std::int16_t> reply, std::uint8_t captureMode,
                         std::uint8_t curveNumber);

}  // namespace orvalis::realear
