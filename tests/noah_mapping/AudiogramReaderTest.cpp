// Reading an office audiometric test into the format-200 record, and a record
// stored and read back.
#include <gtest/gtest.h>

#include "MappingFixture.h"
#include "mapping/AudiogramReader.h"
#include "mapping/AudiogramStore.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

class AudiogramReaderTest : public MappingFixture {
 protected:
  std::int64_t addTest(const jet::Value& comment = jet::Value(), const jet::Value& date = jet::Value()) {
    return db()->insert("Test", {{"CliCode", 7}, {"TstTypeNo", 1}, {"TstComment", comment}, {"TstDate", date}});
  }
  std::int64_t addCurve(std::int64_t test, int type, const std::vector<std::pair<double, double>>& points,
                        const std::vector<int>& noResponse = {}) {
    const std::int64_t curve = db()->insert("CurveParam", {{"TstCode", test}, {"CurType", type}});
    for (std::size_t n = 0; n < points.size(); ++n) {
      std::vector<jet::Field> fields{{"CurCode", curve}, {"CurDatXVal", points[n].first}, {"CurDatYVal", points[n].second}};
      for (int z : noResponse)
        if (static_cast<std::size_t>(z) == n) fields.push_back({"CurDatZVal", 1});
      db()->insert("CurveData", fields);
    }
    return curve;
  }
  std::int64_t addSpeech(std::int64_t test, const std::vector<std::vector<jet::Field>>& lines) {
    const std::int64_t aud = db()->insert("AudioTest", {{"TstCode", test}});
    for (auto fields : lines) {
      fields.push_back({"AudCode", aud});
      db()->insert("AudioParam", fields);
    }
    return aud;
  }
  bool read(std::int64_t test, TAudioSession200& record) {
    comment.clear();
    date.reset();
    return ReadAudiogramFromOrvalis(shellState().currentDatabasePath, static_cast<std::int32_t>(test), record,
                                    comment, date);
  }
  std::string comment;
  std::optional<LocalDateTime> date;
};

TEST_F(AudiogramReaderTest, CurveTypesGiveTheirConditionsAndSlots) {
  struct Case {
    int type;
    int kind;
    EnTSignalOutput out1, out2;
    EnTCondition condition;
  };
  const Case cases[] = {
      {21, 1, so_FFBin, so_FFBin, hc_UnAided}, {22, 1, so_FFL, so_FFR, hc_UnAided}, {23, 1, so_FFR, so_FFL, hc_UnAided},
      {24, 1, so_FFBin, so_FFBin, hc_Aided},   {25, 1, so_FFL, so_FFR, hc_Aided},   {26, 1, so_FFR, so_FFL, hc_Aided},
      {27, 1, so_FFBin, so_FFBin, hc_Unknown}, {28, 1, so_FFL, so_FFR, hc_Unknown}, {29, 1, so_FFR, so_FFL, hc_Unknown},
      {30, 1, so_ACR, so_NoSignalOutput, hc_UnAided}, {31, 1, so_ACR, so_ACL, hc_UnAided},
      {32, 3, so_ACR, so_NoSignalOutput, hc_UnAided}, {33, 1, so_BCR, so_NoSignalOutput, hc_UnAided},
      {34, 1, so_BCR, so_BCL, hc_UnAided},            {35, 1, so_ACL, so_NoSignalOutput, hc_UnAided},
      {36, 1, so_ACL, so_ACR, hc_UnAided},            {37, 3, so_ACL, so_NoSignalOutput, hc_UnAided},
      {38, 1, so_BCL, so_NoSignalOutput, hc_UnAided}, {39, 1, so_BCL, so_BCR, hc_UnAided},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::int64_t test = addTest();
    addCurve(test, 50, {{500, 30}});  // a curve of another kind is not carried
    addCurve(test, c.type, {{1000, 40}});
    auto record = clearedRecord();
    ASSERT_TRUE(read(test, *record));
    const TToneTHRAudiogram& slot = c.kind == 1 ? record->ToneTHRAudiogram[0] : record->ToneUCLAudiogram[0];
    EXPECT_EQ(slot.measCond.SignalOuput1, c.out1);
    EXPECT_EQ(slot.measCond.SignalOuput2, c.out2);
    EXPECT_EQ(slot.measCond.Condition1, c.condition);
    EXPECT_EQ(slot.measCond.SignalType1, st_Tone);
    EXPECT_EQ(slot.measCond.dBWeighting1, dw_HTL);
    EXPECT_EQ(slot.Curve[0], (TTonePoint{1000, 400, 0, kNoValue, ps_AlwaysResponse}));
    EXPECT_EQ(record->ToneTHRAudiogram[c.kind == 1 ? 1 : 0].measCond, initMeasCond);
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AudiogramReaderTest, RejectedRowsLeaveGapsAndOnly24RowsAreRead) {
  const std::int64_t test = addTest("Left ear only", "2004-03-15 14:30:00");
  std::vector<std::pair<double, double>> rows{{1000, 40}, {1000, -50}, {0, 40}, {2000, -49}, {3000, 42.5}};
  while (rows.size() < 30) rows.push_back({4000, 10});
  addCurve(test, 35, rows, {3});
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  const auto& curve = record->ToneTHRAudiogram[0].Curve;
  EXPECT_EQ(curve[0].Intensity1, 400);
  EXPECT_EQ(curve[1], initTonePoint);
  EXPECT_EQ(curve[2], initTonePoint);
  EXPECT_EQ(curve[3], (TTonePoint{2000, -490, 0, kNoValue, ps_NoResponse}));
  EXPECT_EQ(curve[4].Intensity1, 420);  // 42.5 to even
  EXPECT_EQ(curve[23].Freq1, 4000);
  EXPECT_EQ(comment, "Left ear only");
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(*date, (LocalDateTime{2004, 3, 15, 0, 0, 0, 0}));
}

TEST_F(AudiogramReaderTest, AMaskedCurveTakesItsMaskLevelsInTenthsOfADecibel) {
  const std::int64_t test = addTest();
  addCurve(test, 31, {{1000, 30}, {0, 10}, {4000, 45}});
  addCurve(test, 40, {{1000, 50}, {2000, 55}});
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  const TToneTHRAudiogram& a = record->ToneTHRAudiogram[0];
  EXPECT_EQ(a.measCond.SignalOuput2, so_ACL);
  EXPECT_EQ(a.measCond.SignalType2, st_Tone);
  EXPECT_EQ(a.Curve[0], (TTonePoint{1000, 300, 1000, 500, ps_AlwaysResponse}));
  // The mask row at a rejected threshold row still gives its masking part.
  EXPECT_EQ(a.Curve[1], (TTonePoint{kNoValue, kNoValue, 2000, 550, ps_AlwaysResponse}));
  EXPECT_EQ(a.Curve[2], (TTonePoint{4000, 450, 0, kNoValue, ps_AlwaysResponse}));
}

TEST_F(AudiogramReaderTest, SpeechLinesFillTheirSlots) {
  const std::int64_t test = addTest();
  addSpeech(test, {
                      {{"AudLineNo", 1}, {"AudEar", 1}, {"AudSRTHtl", 35}, {"AudSRTML", 40}, {"AudUCL", 95},
                       {"AudMCL", 70}, {"AudDiscr1Scr", 92}, {"AudDiscr1HTL", 60}, {"AudDiscr2Scr", 76},
                       {"AudDiscr2Mask", 30}},
                      {{"AudLineNo", 0}, {"AudEar", 2}, {"AudSRTHtl", 20}},
                      {{"AudLineNo", 4}, {"AudEar", 0}, {"AudMCL", 65}, {"AudDiscr1Scr", 92.5}},
                  });
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  // Line 0 sorts first and is not read, but uses up slot 0.
  EXPECT_EQ(record->SpeechSRTAudiogram[0].measCond, initMeasCond);
  EXPECT_EQ(record->SpeechSRTAudiogram[0].Curve[0].ScorePct, kNoValue);
  const TSpeechSRTAudiogram& srt = record->SpeechSRTAudiogram[1];
  EXPECT_EQ(srt.Curve[0], (TSpeechPoint{350, 400, 3500, kNoValue}));
  EXPECT_EQ(srt.measCond.SignalOuput1, so_ACL);
  EXPECT_EQ(srt.measCond.SignalOuput2, so_ACR);
  EXPECT_EQ(srt.measCond.SignalType1, st_AUX);
  EXPECT_EQ(srt.measCond.SignalType2, st_SN);
  EXPECT_EQ(srt.measCond.dBWeighting2, dw_HTL);
  EXPECT_EQ(srt.measCond.Condition1, hc_NoCondition);
  EXPECT_EQ(record->SpeechUCLAudiogram[1].Curve[0].Intensity1, 950);
  EXPECT_EQ(record->SpeechMCLAudiogram[1].Curve[0].Intensity1, 700);
  const auto& dl = record->SpeechDLAudiogram;
  EXPECT_EQ(dl[0].Curve[0], (TSpeechPoint{600, kNoValue, 9200, kNoValue}));
  EXPECT_EQ(dl[0].measCond.Condition1, hc_Unknown);
  // A mask without a level is still the second result's mask.
  EXPECT_EQ(dl[1].Curve[0], (TSpeechPoint{kNoValue, 300, 7600, kNoValue}));
  EXPECT_EQ(dl[1].measCond.Condition1, hc_UnAided);
  EXPECT_EQ(dl[1].measCond.SignalOuput2, so_ACR);
  // The aided line comes third and takes slot 2; its discrimination result the next free one.
  EXPECT_EQ(record->SpeechMCLAudiogram[2].Curve[0].Intensity1, 650);
  EXPECT_EQ(record->SpeechMCLAudiogram[2].measCond.SignalOuput1, so_FFBin);
  EXPECT_EQ(record->SpeechMCLAudiogram[2].measCond.Condition1, hc_Aided);
  EXPECT_EQ(dl[2].Curve[0].ScorePct, 9200);
  EXPECT_EQ(dl[2].measCond.SignalOuput1, so_FFBin);
  EXPECT_EQ(record->SpeechSRTAudiogram[2].Curve[0].ScorePct, kNoValue);
}

TEST_F(AudiogramReaderTest, ValidityOfStoredSpeechValues) {
  struct Case {
    jet::Value value;
    const char* kind;
    bool valid;
  };
  const Case cases[] = {
      {100, "DISCRSCR", true},  {100.5, "DISCRSCR", false}, {0, "DISCRSCR", true},   {0, "DISCRLEVEL", false},
      {200, "discrmask", true}, {-99, "SRTHTL", false},     {-98, "SRTML", true},    {999.5, "SRTUCL", true},
      {"12", "SRTMCL", true},   {"abc", "SRTMCL", false},   {jet::Value(), "SRTHTL", false}, {50, "OTHER", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAudSRTDataValid(c.value, c.kind), c.valid) << c.value.asText() << " " << c.kind;
}

TEST_F(AudiogramReaderTest, FailuresSayWhyAndReturnFalse) {
  auto record = clearedRecord();
  const auto cleared = *record;
  EXPECT_FALSE(read(99, *record));
  EXPECT_EQ(boxes.last().text, "Test with: 99 code number is not found.");
  EXPECT_EQ(*record, cleared);

  const std::int64_t loud = addTest();
  addCurve(loud, 30, {{1000, 3277}});
  EXPECT_FALSE(read(loud, *record));
  EXPECT_EQ(boxes.last().text, "ReadAudiogramFromOrvalis_ERROR: Overflow. 6");

  const std::int64_t highSrt = addTest();
  addSpeech(highSrt, {{{"AudLineNo", 1}, {"AudEar", 1}, {"AudSRTHtl", 328}}});
  EXPECT_FALSE(read(highSrt, *record));
  EXPECT_EQ(boxes.last().text, "ReadAudiogramFromOrvalis_ERROR: Overflow. 6");

  const std::int64_t many = addTest();
  std::vector<std::vector<jet::Field>> lines;
  for (int n = 0; n < 7; ++n)
    lines.push_back({{"AudLineNo", 1}, {"AudEar", 1}, {"AudDiscr1Scr", 50}, {"AudDiscr2Scr", 60}});
  addSpeech(many, lines);
  EXPECT_FALSE(read(many, *record));
  EXPECT_EQ(boxes.last().text, "ReadAudiogramFromOrvalis_ERROR: Subscript out of range. 9");
}

TEST_F(AudiogramReaderTest, ARecordStoredAndReadBackGivesWhatWentIn) {
  auto record = clearedRecord();
  TToneTHRAudiogram& left = record->ToneTHRAudiogram[0];
  left.measCond.SignalOuput1 = so_ACL;
  left.measCond.SignalOuput2 = so_ACR;
  left.Curve[0] = TTonePoint{1000, 400, 1000, 550, ps_AlwaysResponse};
  left.Curve[1] = TTonePoint{2000, 450, 2000, 600, ps_AlwaysResponse};
  TToneTHRAudiogram& bone = record->ToneTHRAudiogram[1];
  bone.measCond.SignalOuput1 = so_BCR;
  bone.Curve[0] = TTonePoint{500, 150, 0, kNoValue, ps_AlwaysResponse};
  record->ToneUCLAudiogram[0].measCond.SignalOuput1 = so_ACR;
  record->ToneUCLAudiogram[0].Curve[0] = TTonePoint{1000, 1000, 0, kNoValue, ps_AlwaysResponse};
  TSpeechSRTAudiogram& srt = record->SpeechSRTAudiogram[0];
  srt.measCond.SignalOuput1 = so_ACR;
  srt.Curve[0] = TSpeechPoint{350, 400, kNoValue, kNoValue};
  record->SpeechUCLAudiogram[0].measCond.SignalOuput1 = so_ACR;
  record->SpeechUCLAudiogram[0].Curve[0].Intensity1 = 950;
  record->SpeechDLAudiogram[0].measCond.SignalOuput1 = so_ACR;
  record->SpeechDLAudiogram[0].Curve[0] = TSpeechPoint{600, 300, 8800, kNoValue};

  // The office client the NOAH client was linked to.
  db()->insert("Client", {{"CliCode", 7}, {"CliName", "Ann"}, {"CliLastName", "Lee"}});
  for (bool module : {true, false}) {
    SCOPED_TRACE(module ? "module" : "main program");
    ASSERT_TRUE(SaveAudiogramToOrvalis(*record, 7, TestWhen::at(LocalDateTime{2004, 3, 15, 14, 30}), variant(module)));
    const std::int64_t test = db()->scalar("SELECT MAX(TstCode) FROM Test").asInteger();
    auto back = clearedRecord();
    ASSERT_TRUE(read(test, *back));
    const auto& l = back->ToneTHRAudiogram[0];
    EXPECT_EQ(l.measCond.SignalOuput1, so_ACL);
    EXPECT_EQ(l.measCond.SignalOuput2, so_ACR);
    EXPECT_EQ(l.Curve[0], left.Curve[0]);
    EXPECT_EQ(l.Curve[1], left.Curve[1]);
    EXPECT_EQ(back->ToneTHRAudiogram[1].Curve[0], bone.Curve[0]);
    EXPECT_EQ(back->ToneUCLAudiogram[0].Curve[0], record->ToneUCLAudiogram[0].Curve[0]);
    EXPECT_EQ(back->SpeechSRTAudiogram[0].Curve[0], (TSpeechPoint{350, 400, 3500, kNoValue}));
    EXPECT_EQ(back->SpeechSRTAudiogram[0].measCond.SignalOuput1, so_ACR);
    EXPECT_EQ(back->SpeechUCLAudiogram[0].Curve[0].Intensity1, 950);
    EXPECT_EQ(back->SpeechDLAudiogram[0].Curve[0], (TSpeechPoint{600, 300, 8800, kNoValue}));
    EXPECT_EQ(*date, (LocalDateTime{2004, 3, 15, 14, 30, 0, 0}));
  }
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
}  // namespace orvalis::testing
