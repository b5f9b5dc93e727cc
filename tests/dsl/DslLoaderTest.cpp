// The DSL layer against real libraries on disk: the stand-in the project
// builds, a library that lacks the functions, and no library at all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dsl/DslLibrary.h"

namespace orvalis {
namespace {

// The environment variable and the configured path belong to the whole process, so both are
// cleared after each test to keep them from steering the next one.
class DslLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv(kDslLibraryVariable);
    setDslLibraryConfiguredPath({});
  }
  static void useLibrary(const char* path) {
    setenv(kDslLibraryVariable, path, 1);
    // Without this, a library loaded earlier could go on answering in place of the one at the new
    // path.
    unloadDslLibrary();
  }
};

// The label takes bytes 0 to 40, a pad byte follows at 41, and ten 16-bit values fill bytes 42 to
// 61. Value 0 is -999, which is 0xFC19, so 0x19 comes first. Decoding keeps all 41 label
// characters, NULs included, so only the first 10 are compared with the original.
TEST(DslCurveWireTest, RecordIsSixtyTwoBytesWithLatinOneLabelAndPackedValues) {
  DSLCurve curve;
  curve.Label = std::string("Caf\xE9 curve");  // shorter than 41: padded with NULs
  for (int i = 0; i < 10; ++i) curve.Values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 100 - 999);
  const dsl::DslCurveWire wire = toWire(curve);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&wire);
  EXPECT_EQ(bytes[3], 0xE9);
  EXPECT_EQ(bytes[40], 0);
  EXPECT_EQ(bytes[41], 0);  // pad
  // Value 0 (-999) little-endian at byte 42.
  EXPECT_EQ(bytes[42], 0x19);
  EXPECT_EQ(bytes[43], 0xFC);
  const DSLCurve back = fromWire(wire);
  EXPECT_EQ(back.Label.size(), 41u);
  EXPECT_EQ(back.Label.substr(0, 10), curve.Label);
  EXPECT_EQ(back.Values, curve.Values);
}

// The upper half of a slot stays zero even for negative numbers. Decoding reads the low half as
// signed: 0xFC19 is 64537, and 64537 - 65536 = -999.
TEST(DslCurveWireTest, IntegersAreZeroExtendedSixteenBitSlots) {
  EXPECT_EQ(dsl::toDslInt(-1), 0x0000FFFFu);
  EXPECT_EQ(dsl::toDslInt(-999), 0x0000FC19u);
  EXPECT_EQ(dsl::fromDslInt(0x0000FC19u), -999);
  EXPECT_EQ(dsl::toDslInt(90), 90u);
}

TEST_F(DslLoaderTest, StandInFromEnvironmentAnswersAndShowsItsAbout) {
  useLibrary(DSL_STANDIN_LIBRARY);
  DSLCurve level, transform, recd, outRE, outCoup;
  for (auto* c : {&level, &transform, &recd}) c->Values.fill(-999);
  level.Values[3] = 500;  // 50 dB HL at 1000 Hz, adult, no transform
  callDslFunction(DslFunction::CalcThreshold, {100, 1, 0, 0, 0}, {&level, &transform, &recd, &outRE, &outCoup});
  // Values are tenths of a dB: 500 + 90 = 590 here and 500 + 49 = 549 below. Index 0 had no level,
  // so it stays at -999.
  EXPECT_EQ(outRE.Values[3], 590);    // + 9.0 dB (adult real ear)
  EXPECT_EQ(outCoup.Values[3], 549);  // + 4.9 dB (coupler)
  EXPECT_EQ(outRE.Values[0], -999);
  EXPECT_NE(dslAboutText().find("not a clinical prescription"), std::string::npos);
}

TEST_F(DslLoaderTest, SettingsPathIsUsedWithoutTheEnvironmentVariable) {
  unsetenv(kDslLibraryVariable);
  setDslLibraryConfiguredPath([] { return std::string(DSL_STANDIN_LIBRARY); });
  EXPECT_NE(dslAboutText().find("DSL i/o method"), std::string::npos);
}

// Both failures carry number 440, and the text tells them apart: a missing library has a fixed
// message, a missing function is named. The about text comes back empty instead of throwing.
TEST_F(DslLoaderTest, MissingLibraryOrFunctionFailsEachCallWith440) {
  useLibrary("/nonexistent/libDSL32v42.so");
  DSLCurve a, b, c;
  try {
    callDslFunction(DslFunction::CalcLtass, {0, 0, 0, 0}, {&a, &b, &c});
    // FAIL returns from the test, so the second half does not run if this call fails to throw.
    FAIL() << "no library must fail";
  } catch (const DslCallError& e) {
    EXPECT_EQ(e.number(), 440);
    EXPECT_STREQ(e.what(), "DSL library not found");
  }
  EXPECT_EQ(dslAboutText(), "");

  // A real library without the DSL functions.
  useLibrary(OTHER_LIBRARY);
  try {
    callDslFunction(DslFunction::CalcLtass, {0, 0, 0, 0}, {&a, &b, &c});
    FAIL() << "a missing function must fail";
  } catch (const DslCallError& e) {
    EXPECT_EQ(e.number(), 440);
    EXPECT_NE(std::string(e.what()).find("CalcLtass"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvalis
