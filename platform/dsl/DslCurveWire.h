// The form in which a curve crosses into the DSL library: 62 bytes, a label of
// 41 bytes of 8-bit (Latin-1) text with no terminator, one pad byte, then ten
// signed 16-bit values in tenths of a dB, little-endian and packed on two
// bytes. The loader and the stand-in library both use this one definition, so
// the two sides cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalis::dsl {

inline constexpr int kLabelBytes = 41;
inline constexpr int kCurvePoints = 10;
inline constexpr std::int16_t kNoValue = -999;

#pragma pack(push, 2)
struct DslCurveWire {
  char label[kLabelBytes];
  char pad;
  std::int16_t values[kCurvePoints];
};
#pragma pack(pop)

static_assert(sizeof(DslCurveWire) == 62, "the library's curve record is 62 bytes");
static_assert(offsetof(DslCurveWire, values) == 42, "values start at byte 42");

// Every integer argument travels as a 16-bit value zero-extended into a 32-bit
// slot, the way the library was always called.
using DslInt = std::uint32_t;

inline DslInt toDslInt(std::int16_t value) { return static_cast<DslInt>(static_cast<std::uint16_t>(value)); }
inline std::int16_t fromDslInt(DslInt slot) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(slot & 0xFFFFu)); }

// The library's entry points, bound by name.
extern "C" {
using CalcThresholdFn = void (*)(DslInt, DslInt, DslInt, DslInt, DslInt, DslCurveWire*, DslCurveWire*, DslCurveWire*,
                                 DslCurveWire*, DslCurveWire*);
using CalcOutputFn = void (*)(DslInt, DslInt, DslInt, DslInt, DslInt, DslInt, DslInt, DslCurveWire*, DslCurveWire*,
                              DslCurveWire*, DslCurveWire*, DslCurveWire*, DslCurveWire*, DslCurveWire*, DslCurveWire*);
using CalcAidedSFFn = void (*)(DslInt, DslInt, DslInt, DslInt, DslInt, DslInt, DslInt, DslInt, DslCurveWire*,
                               DslCurveWire*, DslCurveWire*, DslCurveWire*, DslCurveWire*, DslCurveWire*);
using CalcCompRatioFn = void (*)(DslInt, DslInt, DslInt, DslInt, DslInt, DslInt, DslCurveWire*, DslCurveWire*,
                                 DslCurveWire*, DslCurveWire*, DslCurveWire*, DslCurveWire*);
using CalcLtassFn = void (*)(DslInt, DslInt, DslInt, DslInt, DslCurveWire*, DslCurveWire*, DslCurveWire*);
using GetRETo2ccFn = void (*)(DslInt, DslInt, DslInt, DslCurveWire*, DslCurveWire*, DslCurveWire*);
// The argument is the address of a 16-byte variant: a 16-bit type word at
// offset 0 and, for type 8 (text), a pointer to NUL-ended text at offset 8.
using ShowDSLDLLAboutFn = void (*)(void*);
}

inline constexpr std::uint16_t kVariantText = 8;

}  // namespace orvalis::dsl
