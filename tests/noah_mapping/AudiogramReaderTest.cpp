// Reading an office audiometric test into the format-200 record, and a record
// stored and read back.
#include <gtest/gtest.h>

#include "MappingFixture.h"
#include "mapping/AudiogramReader.h"
#include "mapping/AudiogramStore.h"
#include "mapping/NoahTexts.h"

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
    notCarried.clear();
    return ReadAudiogramFromOrvalis(shellState().currentDatabasePath, static_cast<std::int32_t>(test), record,
                                    comment, date, &notCarried);
  }
  std::string comment;
  std::optional<LocalDateTime> date;
  ValuesNotCarried notCarried;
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
  std::vector<std::pair<double, double>> rows{{1000, 40}, {1000, -50}, {0, 40}, {2000, -49}, {3000, 42.5}, {6000, 42.25}};
  while (rows.size() < 30) rows.push_back({4000, 10});
  addCurve(test, 35, rows, {3});
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  const auto& curve = record->ToneTHRAudiogram[0].Curve;
  EXPECT_EQ(curve[0].Intensity1, 400);
  EXPECT_EQ(curve[1], initTonePoint);
  EXPECT_EQ(curve[2], initTonePoint);
  EXPECT_EQ(curve[3], (TTonePoint{2000, -490, 0, kNoValue, ps_NoResponse}));
  // The record holds tenths of a decibel: a half decibel goes as it is, a
  // level finer than a tenth rounded to its tenth (to even), and named.
  EXPECT_EQ(curve[4].Intensity1, 425);
  EXPECT_EQ(curve[5].Intensity1, 422);
  EXPECT_EQ(curve[23].Freq1, 4000);
  // The rows the record had no place for are named, those past 24 too.
  std::vector<std::string> named{"L. Air HTL, 1000 Hz: -50 dB", "L. Air HTL, 0 Hz: 40 dB",
                                 "L. Air HTL, 6000 Hz: 42.25 dB, sent as 42.2 dB"};
  named.insert(named.end(), 6, "L. Air HTL, 4000 Hz: 10 dB");
  named.push_back("General Notes: 'Left ear only'");
  EXPECT_EQ(notCarried, named);
  EXPECT_EQ(comment, "Left ear only");
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(*date, (LocalDateTime{2004, 3, 15, 0, 0, 0, 0}));
}

// A masking level goes to the point of its frequency, in tenths of a dB,
// and leaves that point's response as it is; one without a threshold takes
// a point free of any value. The rows of the two curves need not pair up:
// tests stored from NOAH hold rows with levels alone.
TEST_F(AudiogramReaderTest, MaskLevelsGoToThePointsOfTheirFrequencies) {
  const std::int64_t test = addTest();
  addCurve(test, 31, {{500, 30}, {0, 10}, {4000, 45}, {8000, 95}}, {3});
  addCurve(test, 40, {{8000, 70}, {2000, 55}, {4000, 60}}, {2});
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  const TToneTHRAudiogram& a = record->ToneTHRAudiogram[0];
  EXPECT_EQ(a.measCond.SignalOuput2, so_ACL);
  EXPECT_EQ(a.measCond.SignalType2, st_Tone);
  EXPECT_EQ(a.Curve[0], (TTonePoint{500, 300, 0, kNoValue, ps_AlwaysResponse}));
  EXPECT_EQ(a.Curve[1], (TTonePoint{2000, kNoValue, 2000, 550, ps_NoStatus}));
  EXPECT_EQ(a.Curve[2], (TTonePoint{4000, 450, 4000, 600, ps_AlwaysResponse}));
  EXPECT_EQ(a.Curve[3], (TTonePoint{8000, 950, 8000, 700, ps_NoResponse}));
  // A masking level has no response of its own to carry.
  EXPECT_EQ(notCarried, (std::vector<std::string>{"R. Air Masked, 0 Hz: 10 dB",
                                                  "R. Air Mask Level, 4000 Hz: no-response mark"}));
}

// Masking levels whose masked curve holds no threshold are a masked
// audiogram of their own.
TEST_F(AudiogramReaderTest, MaskLevelsWithoutTheirMaskedCurveAreCarriedAlone) {
  const std::int64_t test = addTest();
  addCurve(test, 35, {{1000, 40}});
  addCurve(test, 42, {{1000, 55}, {2000, 60}});
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  EXPECT_EQ(record->ToneTHRAudiogram[0].Curve[0], (TTonePoint{1000, 400, 0, kNoValue, ps_AlwaysResponse}));
  const TToneTHRAudiogram& masks = record->ToneTHRAudiogram[1];
  EXPECT_EQ(masks.measCond.SignalOuput1, so_ACL);
  EXPECT_EQ(masks.measCond.SignalOuput2, so_ACR);
  EXPECT_EQ(masks.measCond.SignalType2, st_Tone);
  EXPECT_EQ(masks.Curve[0], (TTonePoint{1000, kNoValue, 1000, 550, ps_NoStatus}));
  EXPECT_EQ(masks.Curve[1], (TTonePoint{2000, kNoValue, 2000, 600, ps_NoStatus}));
  EXPECT_TRUE(notCarried.empty());
}

// Each line's values go with its line's ear or sound-field condition, as
// the audiogram window shows the line: its SRT, MCL and UCL in the slot of
// its position, its two word-recognition tests as the first and second
// point of one discrimination audiogram.
TEST_F(AudiogramReaderTest, SpeechLinesFillTheirSlots) {
  const std::int64_t test = addTest();
  addSpeech(test, {
                      {{"AudLineNo", 1}, {"AudEar", 1}, {"AudSRTHtl", 35}, {"AudSRTML", 40}, {"AudUCL", 95},
                       {"AudMCL", 70}, {"AudDiscr1Scr", 92}, {"AudDiscr1HTL", 60}, {"AudDiscr2Scr", 76},
                       {"AudDiscr2Mask", 30}},
                      {{"AudLineNo", 0}, {"AudEar", 2}, {"AudSRTHtl", 20}},
                      // The line, not AudEar, says where the window shows the values.
                      {{"AudLineNo", 4}, {"AudEar", 1}, {"AudMCL", 65}, {"AudDiscr2Scr", 92.5}, {"AudDiscr2HTL", 0}},
                      {{"AudLineNo", 5}, {"AudEar", 0}, {"AudSRTML", 0}},
                  });
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  EXPECT_TRUE(notCarried.empty());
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
  EXPECT_EQ(dl[0].measCond.SignalOuput1, so_ACL);
  EXPECT_EQ(dl[0].measCond.Condition1, hc_NoCondition);
  EXPECT_EQ(dl[0].measCond.SignalOuput2, so_ACR);
  EXPECT_EQ(dl[0].Curve[0], (TSpeechPoint{600, kNoValue, 9200, kNoValue}));
  // A mask without a level is still TEST II's mask.
  EXPECT_EQ(dl[0].Curve[1], (TSpeechPoint{kNoValue, 300, 7600, kNoValue}));
  // The aided line comes third and takes slot 2; its discrimination audiogram the next free one.
  EXPECT_EQ(record->SpeechMCLAudiogram[2].Curve[0].Intensity1, 650);
  EXPECT_EQ(record->SpeechMCLAudiogram[2].measCond.SignalOuput1, so_FFBin);
  EXPECT_EQ(record->SpeechMCLAudiogram[2].measCond.Condition1, hc_Aided);
  EXPECT_EQ(record->SpeechSRTAudiogram[2].Curve[0].ScorePct, kNoValue);
  EXPECT_EQ(dl[1].measCond.SignalOuput1, so_FFBin);
  EXPECT_EQ(dl[1].measCond.Condition1, hc_Aided);
  EXPECT_EQ(dl[1].Curve[0], initSpeechPoint);
  EXPECT_EQ(dl[1].Curve[1], (TSpeechPoint{0, kNoValue, 9200, kNoValue}));  // 92.5 to even, at 0 dB
  // The unaided line's SRT mask of 0 dB without an SRT.
  const TSpeechSRTAudiogram& unaided = record->SpeechSRTAudiogram[3];
  EXPECT_EQ(unaided.measCond.SignalOuput1, so_FFBin);
  EXPECT_EQ(unaided.measCond.Condition1, hc_UnAided);
  EXPECT_EQ(unaided.Curve[0], (TSpeechPoint{kNoValue, 0, kNoValue, kNoValue}));
  EXPECT_EQ(dl[2], record->SpeechDLAudiogram[11]) << "no discrimination audiogram for a line without a result";
}

TEST_F(AudiogramReaderTest, ValidityOfStoredSpeechValues) {
  struct Case {
    jet::Value value;
    const char* kind;
    bool valid;
  };
  const Case cases[] = {
      {100, "DISCRSCR", true},  {100.5, "DISCRSCR", false}, {0, "DISCRSCR", true},   {-1, "DISCRSCR", false},
      {0, "DISCRLEVEL", true},  {0, "DISCRMASK", true},     {250, "DISCRLEVEL", true}, {-98, "DISCRMASK", true},
      {200, "discrmask", true}, {-99, "SRTHTL", false},     {-98, "SRTML", true},    {999.5, "SRTUCL", true},
      {1000, "DISCRLEVEL", false}, {"12", "SRTMCL", true},  {"abc", "SRTMCL", false}, {jet::Value(), "SRTHTL", false},
      {50, "OTHER", false},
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

}

// What the record has no place for is named, and the rest is read: a curve
// of a type no audiogram is, speech values outside their ranges or no
// numbers, and lines past the twelfth.
TEST_F(AudiogramReaderTest, ValuesWithoutAPlaceAreNamed) {
  const std::int64_t test = addTest();
  addCurve(test, 30, {{1000, 40}});
  addCurve(test, 51, {{500, 20}, {1000, 25}});
  addCurve(test, 52, {});
  std::vector<std::vector<jet::Field>> lines{
      {{"AudLineNo", 2}, {"AudEar", 2}, {"AudSRTHtl", -99}, {"AudDiscr1Scr", 150}, {"AudDiscr1HTL", 60}},
      {{"AudLineNo", 1}, {"AudEar", 1}, {"AudDiscr2Scr", "n/a"}}};
  for (int n = 0; n < 12; ++n) lines.push_back({{"AudLineNo", 3}, {"AudEar", 3}, {"AudDiscr1Scr", 50 + n}});
  addSpeech(test, lines);
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  EXPECT_EQ(record->ToneTHRAudiogram[0].Curve[0].Intensity1, 400);
  EXPECT_EQ(record->SpeechDLAudiogram[0].Curve[0], (TSpeechPoint{600, kNoValue, kNoValue, kNoValue}));
  EXPECT_EQ(record->SpeechDLAudiogram[10].Curve[0].ScorePct, 5900);
  EXPECT_EQ(record->SpeechDLAudiogram[11], clearedRecord()->SpeechDLAudiogram[11]);
  EXPECT_EQ(notCarried, (std::vector<std::string>{"R. Target: 2 points", "Speech, Left: TEST II score n/a",
                                                  "Speech, Right: SRT -99", "Speech, Right: TEST I score 150",
                                                  "Speech, Binaural: TEST I score 60", "Speech, Binaural: TEST I score 61"}));
}

// A test stored from NOAH carries the program's own words in its comment:
// sending it back names the comment only where a person typed something.
TEST_F(AudiogramReaderTest, OnlyTypedCommentsAreNamed) {
  const std::vector<std::pair<std::string, bool>> comments{
      {"Imported from NOAH on 2024/05/06", false},
      {"Imported from NOAH on 06/05/2024", false},
      {"Imported from NOAH on May 06 2024", false},
      {"Imported from NOAH on 2024/05/06 tired, retest", true},
      {"seen on a Monday", true},
  };
  for (const auto& [comment, named] : comments) {
    SCOPED_TRACE(comment);
    const std::int64_t test = addTest(comment);
    addCurve(test, 30, {{1000, 40}});
    auto record = clearedRecord();
    ASSERT_TRUE(read(test, *record));
    EXPECT_EQ(notCarried, named ? std::vector<std::string>{"General Notes: '" + comment + "'"}
                                : std::vector<std::string>{});
  }
}

// What the office test says beside its curves and speech lines: its
// audiometer and both ears' reliability go into the tone notes, the
// audiometer into the speech notes too, each word list with its test's
// audiogram (TEST II in one of its own where its list is another), the
// speech method where every speech test holding a value has it; notes,
// averages, the operator and the rest are named.
TEST_F(AudiogramReaderTest, NotesListsAndMethodsGoToTheirNoahFields) {
  const std::int64_t maker = db()->insert("Manufacturer", {{"ManName", "Corvane"}});
  const std::int64_t audiometer = db()->insert(
      "Instrument", {{"ManCode", maker}, {"InsModel", "CA 12"}, {"InsSerialNo", "12345"}, {"InsCalibDate", "2023-11-02"}});
  const std::int64_t tester = db()->insert("Personel", {{"PerName", "Eva"}, {"PerLastName", "Stone"}});
  const std::int64_t test = db()->insert("Test", {{"CliCode", 7}, {"TstTypeNo", 1}, {"TstComment", "seen on a Monday"},
                                                 {"InsCode", audiometer}, {"PerCode", tester}});
  const std::int64_t aud = db()->insert(
      "AudioTest", {{"TstCode", test},
                    {"AudreliabilityR", "good"},
                    {"AudreliabilityL", "fair"},
                    {"AudCommentR", "wax"},
                    {"AudLPTAvgVal2", "25"},
                    {"AudSrtElist", "CID W-1"},
                    {"AudSrtEMethod", "Recorded"},
                    {"AudDiscr1EList", "NU-6 1"},
                    {"AudDiscr1EMethod", "Recorded"},
                    {"AudDiscr2EList", "NU-6 2"},
                    {"AudDiscr2EMethod", "Recorded"},
                    {"AudSrtFFlist", "SF list"},
                    {"AudSpcTst1", "Stenger"}});
  db()->insert("AudioParam", {{"AudCode", aud}, {"AudLineNo", 1}, {"AudEar", 1}, {"AudSRTHtl", 35},
                              {"AudDiscr1Scr", 88}, {"AudDiscr1HTL", 75}, {"AudDiscr2Scr", 92}, {"AudDiscr2HTL", 85}});
  db()->insert("AudioImpedance", {{"AudCode", aud}, {"ImpDataNo", 0}, {"impData1K", "95"}});
  auto record = clearedRecord();
  ASSERT_TRUE(read(test, *record));

  auto text = [](std::int16_t length, const auto& codes) { return readNoahText(length, codes); };
  const TMeasurementsNotes& tone = record->toneNotes;
  EXPECT_EQ(text(tone.lenMakeModel, tone.makeModel), "Corvane CA 12");
  EXPECT_EQ(text(tone.lenSerialNo, tone.serialNO), "12345");
  EXPECT_EQ(text(tone.dateOfLastCalibration.lenDateAndTime, tone.dateOfLastCalibration.dateAndTime), "2023-11-02");
  EXPECT_EQ(text(tone.lenTestReliability, tone.testReliability), "R: good; L: fair");
  EXPECT_EQ(text(tone.lenTestMethod, tone.testMethod), "");
  const TMeasurementsNotes& speech = record->speechNotes;
  EXPECT_EQ(text(speech.lenMakeModel, speech.makeModel), "Corvane CA 12");
  EXPECT_EQ(text(speech.lenTestMethod, speech.testMethod), "Recorded");
  const TMeasCond& srt = record->SpeechSRTAudiogram[0].measCond;
  EXPECT_EQ(text(srt.lenWordListName, srt.wordListName), "CID W-1");
  EXPECT_EQ(srt.speechThresholdType, th_SRT);
  const auto& dl = record->SpeechDLAudiogram;
  EXPECT_EQ(text(dl[0].measCond.lenWordListName, dl[0].measCond.wordListName), "NU-6 1");
  EXPECT_EQ(dl[0].Curve[0], (TSpeechPoint{750, kNoValue, 8800, kNoValue}));
  EXPECT_EQ(dl[0].Curve[1], initSpeechPoint);
  EXPECT_EQ(text(dl[1].measCond.lenWordListName, dl[1].measCond.wordListName), "NU-6 2");
  EXPECT_EQ(dl[1].Curve[0], (TSpeechPoint{850, kNoValue, 9200, kNoValue}));
  EXPECT_EQ(notCarried, (std::vector<std::string>{"Speech, SRT, sound field: word list 'SF list'",
                                                  "Notes (Right): 'wax'", "Pure Tone Avg Val - 2 (Left): '25'",
                                                  "Special Test -1: 'Stenger'", "General Notes: 'seen on a Monday'",
                                                  "Operator: Eva Stone", "Acoustic reflexes and tympanometry: 1 value"}));

  // Texts longer than NOAH's fields go cut, and the cut is named; methods
  // that differ have no one field and are named each.
  db()->update("AudioTest", {{"AudSrtElist", "Northwestern University list 6"}, {"AudDiscr1EMethod", "Live voice"}},
               "AudCode", aud);
  record = clearedRecord();
  ASSERT_TRUE(read(test, *record));
  EXPECT_EQ(text(record->SpeechSRTAudiogram[0].measCond.lenWordListName, record->SpeechSRTAudiogram[0].measCond.wordListName),
            "Northwestern Uni");
  EXPECT_EQ(text(record->speechNotes.lenTestMethod, record->speechNotes.testMethod), "");
  EXPECT_EQ(std::vector<std::string>(notCarried.begin(), notCarried.begin() + 5),
            (std::vector<std::string>{
                "Speech, SRT, earphones: word list 'Northwestern University list 6', sent as 'Northwestern Uni'",
                "Speech, SRT, sound field: word list 'SF list'", "Speech, SRT, earphones: method 'Recorded'",
                "Speech, TEST I, earphones: method 'Live voice'", "Speech, TEST II, earphones: method 'Recorded'"}));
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
