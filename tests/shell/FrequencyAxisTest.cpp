// Logarithmic frequency axes and the 80-slot curve helpers.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

#include "shell/FrequencyAxis.h"
#include "shell/ScriptedMessageBoxes.h"

using namespace orvalis;

namespace {

using Axis = std::optional<std::int16_t> (*)(std::int16_t, std::int16_t);

TEST(FrequencyAxis, Positions) {
  struct Case {
    const char* axis;
    Axis fn;
    std::int16_t width, hz;
    std::optional<std::int16_t> x;
  } cases[] = {
      {"125-8000", xFromFreqLog125_8000, 1000, 125, 0},
      {"125-8000", xFromFreqLog125_8000, 1000, 250, 167},
      {"125-8000", xFromFreqLog125_8000, 1000, 1000, 500},
      {"125-8000", xFromFreqLog125_8000, 1000, 8000, 1000},
      {"125-8000", xFromFreqLog125_8000, 1000, 100, std::nullopt},
      {"125-8000", xFromFreqLog125_8000, 1000, 16000, 1167},  // no upper clamp
      {"200-8000", xFromFreqLog200_8000, 1000, 200, 0},
      {"200-8000", xFromFreqLog200_8000, 1000, 1000, 436},
      {"200-8000", xFromFreqLog200_8000, 1000, 8000, 1000},
      {"200-8000", xFromFreqLog200_8000, 1000, 199, std::nullopt},
      {"125-16000", xFromFreqLog125_16000, 1000, 1000, 429},
      {"125-16000", xFromFreqLog125_16000, 1000, 16000, 1000},
      {"125-16000", xFromFreqLog125_16000, 700, 4000, 500},
      {"125-16000", xFromFreqLog125_16000, 1000, 124, std::nullopt},
      {"125-16000", xFromFreqLog125_16000, 0, 1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.width, c.hz), c.x) << c.axis << " " << c.width << " " << c.hz;
}

TEST(FrequencyAxis, ErrorsReachTheCaller) {
  EXPECT_THROW(xFromFreqLog125_8000(32767, 32767), std::overflow_error);
  EXPECT_THROW(orvalis::log10(0), std::domain_error);
  EXPECT_THROW(orvalis::log10(-5), std::domain_error);
  EXPECT_DOUBLE_EQ(orvalis::log10(1000), 3.0);
}

TEST(CurveSlots, SlotOfAFrequency) {
  struct Case {
    std::int16_t hz, slot;
  } cases[] = {{100, 0}, {150, 1},  {250, 1},   {350, 3},    {750, 7},   {1250, 11}, {3150, 31},
               {49, 0},  {0, 0},    {-300, 0},  {8000, 79},  {8049, 79}, {12000, 79}};
  for (const Case& c : cases) EXPECT_EQ(findNALMeasuredFREQUENCYIndex(c.hz), c.slot) << c.hz;
}

TEST(CurveSlots, HighestRealValue) {
  struct Case {
    std::vector<float> curve;
    float start;
    float expected;
  } cases[] = {
      {{10, 20, 30.5f}, 0, 30.5f},              // largest in the last slot
      {{-999, 999, -999}, 42, 42},              // markers only: output untouched
      {{-10000, -9999, -999}, 7, 7},            // nothing at or below -9999 counts
      {{-50, 999, -60}, 0, -50},                // negative levels count
  };
  for (const Case& c : cases) {
    float highest = c.start;
    EXPECT_TRUE(findHIGHESTVal(c.curve, highest));
    EXPECT_FLOAT_EQ(highest, c.expected);
  }
}

TEST(CurveSlots, ArrayNotSetUp) {
  ScriptedMessageBoxes boxes;
  float highest = 3;
  EXPECT_FALSE(findHIGHESTVal(std::span<const float>(), highest));
  EXPECT_FLOAT_EQ(highest, 3);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text.rfind("findHIGHESTVal_ERR: ", 0), 0u);
}

}  // namespace
