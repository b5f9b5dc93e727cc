// The writer and the reader of format-200 action data, on actions of the
// in-memory platform.
#include <gtest/gtest.h>

#include "MappingFixture.h"
#include "mapping/ActionData.h"
#include "noah/MemoryNoah.h"
#include "noah/NoahConv.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

// Gives each word a value that depends on its position. The product is cut to 16 bits, so word 0
// is 13 and word 5 is 39608 - 65536 = -25928. As 7919 is odd, pattern words do not repeat within
// 65536 positions, and a value read from the wrong place shows up.
std::vector<std::uint8_t> patternBlock() {
  std::vector<std::uint8_t> bytes(kActionDataBytes);
  for (std::size_t n = 0; n < kActionDataWords; ++n) {
    std::int16_t word = static_cast<std::int16_t>(n * 7919 + 13);
    // These 3622 words, both ends included, stay zero in place of the pattern.
    if (n >= 6690 && n <= 10311) word = 0;
    // A word is stored high byte first, so 13 becomes 00 0D.
    const auto [first, second] = noah::intToByte(word);
    bytes[2 * n] = first;
    bytes[2 * n + 1] = second;
  }
  return bytes;
}

// The defaults, type 1 and format 200, are the pair the reader accepts; the refusal cases change
// one of them at a time.
std::shared_ptr<noah::MemoryAction> audiogramAction(std::vector<std::uint8_t> data, std::int16_t code = 1,
                                                    std::int16_t format = 200) {
  auto action = std::make_shared<noah::MemoryAction>();
  action->dataType()->setCode(code);
  action->dataType()->setFormat(format);
  action->setData(std::move(data));
  return action;
}

class ActionDataTest : public ::testing::Test {
 protected:
  // The clock in use is a pointer to a member of this fixture, so the one before it is kept and
  // put back in TearDown, before the member is destroyed.
  void SetUp() override { previous = setClock(&clock); }
  void TearDown() override { setClock(previous); }
  ManualClock clock{LocalDateTime{2024, 5, 6, 15, 45, 12, 0}};
  Clock* previous = nullptr;
  ScriptedMessageBoxes boxes;
};

TEST_F(ActionDataTest, APatternBlockReadAndWrittenAgainGivesTheSameBytes) {
  const auto block = patternBlock();
  auto action = audiogramAction(block);
  auto record = std::make_unique<TAudioSession200>();
  ASSERT_TRUE(READAud200_fromNOAH(*record, *action));
  // A wrong offset shared by reader and writer could cancel out in the round trip; finding word 0
  // in the first field ties the layout down.
  EXPECT_EQ(record->ToneTHRAudiogram[0].measCond.SignalType1, 13);
  auto written = std::make_shared<noah::MemoryAction>();
  ASSERT_TRUE(WRITEAud200_ToNOAH(*record, *written));
  EXPECT_EQ(written->data(), block);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ActionDataTest, TheReaderRefusesOtherActionsAndTakesEveryWordOfAnAudiogram) {
  auto allOnes = patternBlock();
  // These are word indexes, doubled below for bytes. An audiogram takes 223 words: 103 of
  // conditions, then 24 points of 5. The last status of audiogram 17 is therefore at 17 * 223 +
  // 103 + 23 * 5 + 4 = 4013.
  const std::size_t status = 4013, leftEar1 = 18060;
  allOnes[2 * status] = 0xFF;
  allOnes[2 * status + 1] = 0xFF;
  allOnes[2 * leftEar1] = 0x80;
  allOnes[2 * leftEar1 + 1] = 0x00;
  // Data longer than the block is accepted, and the added bytes are filled with AB.
  std::vector<std::uint8_t> long40000 = patternBlock();
  long40000.resize(40000, 0xAB);
  std::vector<std::uint8_t> short36126 = patternBlock();
  // 36126 bytes hold words 0 to 18062, so word 18063, rightEar2, is cut off.
  short36126.resize(36126);

  struct Case {
    const char* what;
    std::shared_ptr<noah::MemoryAction> action;
    bool result;
    std::string box;
  };
  const Case cases[] = {
      {"another data type", audiogramAction(patternBlock(), 2), false, "Action(Test) Is not an Audiogram format"},
      {"format 100", audiogramAction(patternBlock(), 1, 100), false,
       "Action(Test) is not an Aud200 Format. This module can only read 'NOAH standard Format:200'  audiograms."},
      {"36126 bytes", audiogramAction(short36126), false, "READAud200_fromNOAH_ERROR: Subscript out of range. 9"},
      {"40000 bytes", audiogramAction(long40000), true, ""},
      {"FFFF and 8000", audiogramAction(allOnes), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    auto record = clearedRecord();
    // The 99 is a mark: a refused read must leave it and the rest of the record as they were, and
    // an accepted one must overwrite it.
    record->toneNotes.lenSerialNo = 99;
    const auto before = *record;
    EXPECT_EQ(READAud200_fromNOAH(*record, *c.action), c.result);
    if (!c.result) {
      EXPECT_EQ(*record, before);
      // This check ends the test when no box was shown, since last() is read next.
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, c.box);
      EXPECT_EQ(boxes.last().style.buttons, BoxButtons::OK);
    } else {
      EXPECT_EQ(boxes.count(), 0u);
      EXPECT_NE(record->toneNotes.lenSerialNo, 99);
    }
  }
  auto record = clearedRecord();
  ASSERT_TRUE(READAud200_fromNOAH(*record, *audiogramAction(allOnes)));
  // Words are signed, so FFFF arrives as -1 and not as 65535.
  EXPECT_EQ(record->ToneTHRAudiogram[17].Curve[23].Status, -1);
  EXPECT_EQ(record->toneAvgCalcValues.leftEar1, -32768);
  // The value is negative, but bit 15 is still set in it, so testing the set for a single flag
  // keeps working.
  EXPECT_NE(record->toneAvgCalcValues.leftEar1 & pta_User3, 0);
}

TEST_F(ActionDataTest, TheWriterFillsTheActionOrRefusesAnAverageSetOutsideAWord) {
  auto record = clearedRecord();
  record->ToneTHRAudiogram[0].Curve[0] = TTonePoint{1000, 400, 0, kNoValue, ps_AlwaysResponse};
  record->toneAvgCalcValues.rightEar2 = static_cast<EnTToneAvg>(-32768);  // as the reader gives bit 15

  noah::MemoryAction action;
  ASSERT_TRUE(WRITEAud200_ToNOAH(*record, action));
  EXPECT_EQ(action.code(), 1);
  EXPECT_EQ(action.format(), 200);
  // The clock stands at 15:45:12, but the action gets the day alone.
  EXPECT_EQ(action.createDate(), (noah::NoahDate{2024, 5, 6, 0, 0, 0}));
  EXPECT_EQ(action.tag(), 42);
  EXPECT_EQ(action.description(), "Audiometric Test from Orvalis");
  const auto data = action.data();
  ASSERT_EQ(data.size(), kActionDataBytes);
  // Byte 206 is word 103, the first frequency of the first curve, right after the 103 words of its
  // conditions.
  EXPECT_EQ(noah::byteToInt(data[206], data[207]), 1000);
  EXPECT_EQ(noah::byteToInt(data[2 * 18063], data[2 * 18063 + 1]), -32768);

  // 32768 is one past the largest signed word. The same bit is accepted above as -32768, so the
  // writer checks the number, not the bit pattern.
  for (std::int32_t bad : {32768, 40000}) {
    boxes.clear();
    record->toneAvgCalcValues.leftEar1 = static_cast<EnTToneAvg>(bad);
    // A fresh action with a description of its own shows that a refusal comes before anything is
    // set: the description, data and code all stay as they were.
    noah::MemoryAction untouched;
    untouched.setDescription("as it was");
    EXPECT_FALSE(WRITEAud200_ToNOAH(*record, untouched));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "WRITEAud200_ToNOAH_ERROR: Overflow. 6");
    EXPECT_EQ(untouched.description(), "as it was");
    EXPECT_TRUE(untouched.data().empty());
    EXPECT_EQ(untouched.code(), 0);
  }
}

}  // namespace
}  // namespace orvalis::testing
