/*
 * Converts an aid's optional colour to its stored number and back, keeping 24 bits.
 */
#include "office/aids/AidColor.h"

namespace orvalis::office {

std::int64_t storedAidColor(std::optional<AidRgb> color) {
  if (!color) return kNoAidColor;
  if (*color == 0) return 1;  // black, kept apart from "no colour"
  return static_cast<std::int64_t>(*color & 0xFFFFFF);
}

std::optional<AidRgb> aidColorFromStored(const jet::Value& stored) {
  if (stored.isNull()) return std::nullopt;
  const std::int64_t v = stored.asInteger(0);
  // Negatives must be caught before the mask below, which would turn -2147483644 into 4, a
  // near-black red.
  if (v == 0 || v == kNoAidColor || v < 0) return std::nullopt;
  if (v == 1) return AidRgb{0};
  return static_cast<AidRgb>(v & 0xFFFFFF);
}

}  // namespace orvalis::office
