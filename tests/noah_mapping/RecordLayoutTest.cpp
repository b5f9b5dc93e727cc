// The layout of the format-200 record as the action data carries it, computed
// from the record's own field lists, and the reset templates.
#include <gtest/gtest.h>

#include "MappingFixture.h"
#include "mapping/ActionData.h"
#include "noah/NoahConv.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

// Pins where each group of the record lies in the action data, and which values clearing and
// flattening leave there. Positions are counted in words of two bytes: the layout test finds them
// from field addresses, while the later tests flatten a record to bytes and read word n back from
// bytes 2n and 2n + 1. Because the groups follow one another without gaps, a field added or
// resized in one moves the start of those after it.
std::int16_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  return noah::byteToInt(bytes[2 * n], bytes[2 * n + 1]);
}

TEST(RecordLayout, GroupStartsAudiogramSizesAndPointsFollowTheDeclarations) {
  auto r = std::make_unique<TAudioSession200>();
  auto at = [&](const void* field) { return wordIndexOf(*r, field); };
  // The first three are word indexes measured in the record, the last three the expected numbers.
  // The size is the distance from first to second; ABLB and Stenger hold a single audiogram here,
  // so second is the start of the next group: 6690 + 1063 = 7753. A point1 of -1 marks a group
  // whose curve has no second point to measure.
  struct Group {
    const char* name;
    std::ptrdiff_t first, second, point1;
    std::ptrdiff_t start, size, pointSize;
  };
  const Group groups[] = {
      {"tone thresholds", at(&r->ToneTHRAudiogram[0]), at(&r->ToneTHRAudiogram[1]), at(&r->ToneTHRAudiogram[0].Curve[1]), 0, 223, 5},
      {"tone MCL", at(&r->ToneMCLAudiogram[0]), at(&r->ToneMCLAudiogram[1]), at(&r->ToneMCLAudiogram[0].Curve[1]), 4014, 223, 5},
      {"tone UCL", at(&r->ToneUCLAudiogram[0]), at(&r->ToneUCLAudiogram[1]), at(&r->ToneUCLAudiogram[0].Curve[1]), 5352, 223, 5},
      {"ABLB", at(&r->ABLBAudiogram[0]), at(&r->StengerAudiogram[0]), at(&r->ABLBAudiogram[0].Curve[1]), 6690, 1063, 5},
      {"Stenger", at(&r->StengerAudiogram[0]), at(&r->DLIAudiogram[0]), at(&r->StengerAudiogram[0].Curve[1]), 7753, 223, 5},
      {"DLI", at(&r->DLIAudiogram[0]), at(&r->DLIAudiogram[1]), at(&r->DLIAudiogram[0].Curve[1]), 7976, 247, 6},
      {"DLF", at(&r->DLFAudiogram[0]), at(&r->DLFAudiogram[1]), at(&r->DLFAudiogram[0].Curve[1]), 8470, 247, 6},
      {"SiSi", at(&r->SiSiAudiogram[0]), at(&r->SiSiAudiogram[1]), at(&r->SiSiAudiogram[0].Curve[1]), 8964, 271, 7},
      {"decay", at(&r->DecayAudiogram[0]), at(&r->DecayAudiogram[1]), at(&r->DecayAudiogram[0].Curve[1]), 9506, 403, 6},
      {"speech DL", at(&r->SpeechDLAudiogram[0]), at(&r->SpeechDLAudiogram[1]), at(&r->SpeechDLAudiogram[0].Curve[1]), 10312, 199, 4},
      {"SRT", at(&r->SpeechSRTAudiogram[0]), at(&r->SpeechSRTAudiogram[1]), at(&r->SpeechSRTAudiogram[0].Curve[1]), 12700, 199, 4},
      {"speech MCL", at(&r->SpeechMCLAudiogram[0]), at(&r->SpeechMCLAudiogram[1]), -1, 15088, 107, 4},
      {"speech UCL", at(&r->SpeechUCLAudiogram[0]), at(&r->SpeechUCLAudiogram[1]), -1, 16372, 107, 4},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(g.first, g.start);
    EXPECT_EQ(g.second - g.first, g.size);
    if (g.point1 >= 0) {
      // The measuring conditions take the first 103 words of an audiogram and the curve follows.
      // For the tone thresholds, point 1 is at 0 + 103 + 5 = 108.
      EXPECT_EQ(g.point1, g.start + 103 + g.pointSize);
    }
  }
  EXPECT_EQ(at(&r->SpeechMCLAudiogram[0].Curve[0]), 15088 + 103);
  EXPECT_EQ(at(&r->toneNotes), 17656);
  EXPECT_EQ(at(&r->speechNotes), 17858);
  EXPECT_EQ(at(&r->toneAvgCalcValues), 18060);
  EXPECT_EQ(at(&r->toneNotes.dateOfLastCalibration.lenDateAndTime), 17656 + 84);
  EXPECT_EQ(at(&r->toneNotes.lenTestReliability), 17656 + 160);
  EXPECT_EQ(at(&r->ToneTHRAudiogram[0].measCond.speechThresholdType), 34);
  EXPECT_EQ(at(&r->ToneTHRAudiogram[0].measCond.lenWordListName), 86);
  // The last word of the threshold group: 17 * 223 + 103 + 23 * 5 + 4 = 4013, just before tone MCL
  // starts at 4014.
  EXPECT_EQ(at(&r->ToneTHRAudiogram[17].Curve[23].Status), 4013);
  EXPECT_EQ(at(&r->toneAvgCalcValues.rightEar2), 18063);
  std::size_t words = 0;  // the record flattens to the action data's words
  r->visit([&](auto&) { ++words; });
  EXPECT_EQ(words, kActionDataWords);
  // Both ends are inclusive: from the start of ABLB to the end of the second decay audiogram, 9506
  // + 2 * 403 - 1 = 10311.
  EXPECT_EQ(wordsWrittenAsZero().first, 6690u);
  EXPECT_EQ(wordsWrittenAsZero().last, 10311u);
}

TEST(RecordLayout, ResetTemplatesHoldNoValueAndTheAbsentMembers) {
  createInitConditions();
  createInitConditions();  // a second call sets the same values
  EXPECT_EQ(initTonePoint, (TTonePoint{kNoValue, kNoValue, kNoValue, kNoValue, static_cast<EnTPointStatus>(kNoValue)}));
  EXPECT_EQ(initSpeechPoint, (TSpeechPoint{kNoValue, kNoValue, kNoValue, kNoValue}));
  EXPECT_EQ(initDecayPoint.EndTimeSec, kNoValue);
  EXPECT_EQ(initSiSiPoint.NOFIncrements, kNoValue);
  EXPECT_EQ(initDLIPoint.Status, kNoValue);
  EXPECT_EQ(initDLFPoint.ModSize, kNoValue);
  EXPECT_EQ(initMeasCond.speechThresholdType, th_Unknown);
  EXPECT_EQ(initMeasCond.SignalOuput2, so_NoSignalOutput);
  EXPECT_EQ(initMeasCond.Condition1, hc_NoCondition);
  EXPECT_EQ(initMeasCond.SiSiParm2, kNoValue);
  EXPECT_EQ(initMeasCond.lenHIDescr, 0);
  EXPECT_EQ(initMeasCond.wordListName[15], 0);
}

TEST(RecordLayout, AClearedRecordWritesTheResetWordsAndZerosWhereNothingIsCarried) {
  createInitConditions();
  auto record = clearedRecord();
  // This field and the decay one below lie between words 6690 and 10311, so the values set here
  // must come out as zeros.
  record->ABLBAudiogram[0].Curve[5].Freq1 = 1000;  // never carried
  record->DecayAudiogram[1].measCond.SignalOuput1 = so_ACL;
  const auto bytes = recordToActionData(*record);
  ASSERT_EQ(bytes.size(), kActionDataBytes);
  // The raw bytes are compared because wordAt decodes through byteToInt: a byte order swapped in
  // both writing and reading would go unnoticed there.
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x01);

  WordList condition(103);
  std::int32_t index = 0;
  writeMeasCondToNOAH(initMeasCond, condition, index);
  // The index is left on the last word written, not one past it, so 103 words end at 102.
  EXPECT_EQ(index, 102);
  // The 18 threshold, 6 MCL and 6 UCL tone audiograms lie end to end with 223 words each, so one
  // stride reaches all 30, and 30 * 223 = 6690 is where the zeros begin.
  for (std::size_t audiogram = 0; audiogram < 30; ++audiogram)
    for (std::size_t n = 0; n < 103; ++n)
      ASSERT_EQ(wordAt(bytes, audiogram * 223 + n), condition[n]) << "audiogram " << audiogram << " word " << n;
  EXPECT_EQ(wordAt(bytes, 103), kNoValue);
  EXPECT_EQ(wordAt(bytes, 4013), kNoValue);
  for (std::size_t n = 6690; n <= 10311; ++n) ASSERT_EQ(wordAt(bytes, n), 0) << n;
  // The first word after the zeros, where speech DL starts, carries the record's value again.
  EXPECT_EQ(wordAt(bytes, 10312), st_NoSignal);
}

// Values are set on both sides of the rule before clearing: the notes and averages must survive,
// the audiogram fields must go back to their templates.
TEST(RecordLayout, ClearingResetsEveryAudiogramAndKeepsNotesAndAverages) {
  auto record = std::make_unique<TAudioSession200>();
  record->toneNotes.lenMakeModel = 3;
  record->speechNotes.serialNO[40] = 'x';
  record->toneAvgCalcValues.rightEar1 = pta_1000;
  record->SpeechUCLAudiogram[11].Curve[0].Words = 12;
  record->ToneTHRAudiogram[3].measCond.SignalOuput1 = so_BCR;
  const auto notes = record->toneNotes;
  clearAudioSession(*record);
  auto twice = std::make_unique<TAudioSession200>(*record);
  // Clearing a copy that is already cleared must change nothing, so the two records stay equal.
  clearAudioSession(*twice);
  EXPECT_EQ(*record, *twice);
  EXPECT_EQ(record->toneNotes, notes);
  EXPECT_EQ(record->speechNotes.serialNO[40], 'x');
  EXPECT_EQ(record->toneAvgCalcValues.rightEar1, pta_1000);
  EXPECT_EQ(record->SpeechUCLAudiogram[11].Curve[0], initSpeechPoint);
  EXPECT_EQ(record->ToneTHRAudiogram[3].measCond, initMeasCond);
  // Index 49 is the last of 50 decay points and 23 the last of 24 SiSi points, so these two lines
  // look at the far ends of the curves.
  EXPECT_EQ(record->DecayAudiogram[1].Curve[49], initDecayPoint);
  EXPECT_EQ(record->SiSiAudiogram[0].Curve[23], initSiSiPoint);
}

}  // namespace
}  // namespace orvalis::testing
