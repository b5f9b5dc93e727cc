// The project's own DSL library, shipped as libDSL32v42.so so the fitting
// screens work without an outside library. It answers every call the program
// makes with a documented, deterministic approximation (StandInRules.h); it is
// not a clinical prescription and says so in its about text.
//
// Values travel in tenths of a dB; only frequencies 0 to 8 (250 to 6000 Hz)
// are computed; a -999 among the values a rule uses gives -999 there.
#include <cstring>

#include "StandInRules.h"
#include "dsl/DslCurveWire.h"

using orvalis::dsl::DslCurveWire;
using orvalis::dsl::DslInt;
using orvalis::dsl::fromDslInt;
namespace rules = orvalis::dslstandin;

namespace {

constexpr int kComputed = 9;

rules::Tenths at(const DslCurveWire* curve, int i) { return rules::fromTenths(curve->values[i]); }

void put(DslCurveWire* curve, int i, rules::Tenths value) { curve->values[i] = rules::toTenths(value); }

constexpr const char* kAboutText =
    "Orvalis stand-in DSL library 4.2: an approximation of the DSL i/o method, "
    "not a clinical prescription. Targets lie between the threshold and the upper "
    "limit of comfort, placed by the input level.";

}  // namespace

#define DSL_EXPORT extern "C" __attribute__((visibility("default")))

DSL_EXPORT void CalcThreshold(DslInt age, DslInt /*transducer*/, DslInt transformKind, DslInt /*aidStyle*/,
                              DslInt /*recdMode*/, DslCurveWire* level, DslCurveWire* transform, DslCurveWire* recd,
                              DslCurveWire* outRealEar, DslCurveWire* outCoupler) {
  const int months = fromDslInt(age);
  const int kind = fromDslInt(transformKind);
  for (int i = 0; i < kComputed; ++i) {
    const rules::Tenths realEar = rules::thresholdRealEar(i, months, kind, at(level, i), at(transform, i));
    put(outRealEar, i, realEar);
    put(outCoupler, i, rules::thresholdCoupler(i, realEar, at(level, i), at(recd, i)));
  }
}

DSL_EXPORT void CalcOutput(DslInt age, DslInt /*aidStyle*/, DslInt /*recdMode*/, DslInt circuit, DslInt /*spectrum*/,
                           DslInt /*variable*/, DslInt /*thresholdIndex*/, DslCurveWire* input,
                           DslCurveWire* /*loudness*/, DslCurveWire* recd, DslCurveWire* threshold,
                           DslCurveWire* upperLimit, DslCurveWire* /*predictedLimit*/, DslCurveWire* outRealEar,
                           DslCurveWire* outCoupler) {
  const int months = fromDslInt(age);
  const int kind = fromDslInt(circuit);
  for (int i = 0; i < kComputed; ++i) {
    const rules::Tenths realEar = rules::outputRealEar(kind, at(input, i), at(threshold, i), at(upperLimit, i));
    put(outRealEar, i, realEar);
    put(outCoupler, i, rules::outputCoupler(i, months, realEar, at(recd, i)));
  }
}

DSL_EXPORT void CalcAidedSF(DslInt /*age*/, DslInt /*aidStyle*/, DslInt /*recdMode*/, DslInt circuit,
                            DslInt /*spectrum*/, DslInt /*variable*/, DslInt /*thresholdIndex*/, DslInt /*azimuth*/,
                            DslCurveWire* /*loudness*/, DslCurveWire* /*recd*/, DslCurveWire* threshold,
                            DslCurveWire* upperLimit, DslCurveWire* /*predictedLimit*/, DslCurveWire* out) {
  const int kind = fromDslInt(circuit);
  for (int i = 0; i < kComputed; ++i) put(out, i, rules::aidedSoundField(kind, at(threshold, i), at(upperLimit, i)));
}

DSL_EXPORT void CalcCompRatio(DslInt /*age*/, DslInt /*aidStyle*/, DslInt /*recdMode*/, DslInt /*circuit*/,
                              DslInt /*spectrum*/, DslInt /*variable*/, DslCurveWire* /*recd*/,
                              DslCurveWire* threshold, DslCurveWire* upperLimit, DslCurveWire* /*predictedLimit*/,
                              DslCurveWire* outA, DslCurveWire* outB) {
  for (int i = 0; i < kComputed; ++i) {
    const rules::Tenths ratio = rules::compressionRatio(at(threshold, i), at(upperLimit, i));
    put(outA, i, ratio);
    put(outB, i, ratio);
  }
}

// Nothing in the program reads these two; they answer "no value".
DSL_EXPORT void CalcLtass(DslInt, DslInt, DslInt, DslInt, DslCurveWire* /*recd*/, DslCurveWire* outA,
                          DslCurveWire* outB) {
  for (int i = 0; i < kComputed; ++i) outA->values[i] = outB->values[i] = -999;
}

DSL_EXPORT void GetRETo2cc(DslInt, DslInt, DslInt, DslCurveWire* /*level*/, DslCurveWire* /*recd*/,
                           DslCurveWire* out) {
  for (int i = 0; i < kComputed; ++i) out->values[i] = -999;
}

// Fills the caller's 16-byte variant with a text: type 8 in the first word,
// the address of the text at byte 8. The text is the library's own and lives
// as long as the library.
DSL_EXPORT void ShowDSLDLLAbout(void* variant) {
  if (!variant) return;
  auto* bytes = static_cast<unsigned char*>(variant);
  std::memset(bytes, 0, 16);
  const std::uint16_t type = orvalis::dsl::kVariantText;
  std::memcpy(bytes, &type, sizeof type);
  const char* text = kAboutText;
  std::memcpy(bytes + 8, &text, sizeof text);
}
