// Storing a format-200 record as an office audiometric test, in both builds.
#include <gtest/gtest.h>

#include "MappingFixture.h"
#include "mapping/AudiogramReader.h"
#include "mapping/AudiogramStore.h"
#include "mapping/NoahTexts.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

const LocalDateTime kActionDate{2004, 3, 15, 14, 30, 27, 0};

class AudiogramStoreTest : public MappingFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    MappingFixture::SetUp();
    // The office client the NOAH client was linked to.
    db()->insert("Client", {{"CliCode", 7}, {"CliName", "Ann"}, {"CliLastName", "Lee"}});
  }
  bool module() const { return GetParam(); }
  bool store(const TAudioSession200& record, std::int32_t client = 7) {
    notStored.clear();
    return SaveAudiogramToOrvalis(record, client, TestWhen::at(kActionDate), variant(module()), nullptr, &notStored);
  }
  ValuesNotStored notStored;
  // (type, comment) of every curve, and "x/y[/z]" of its points, in stored order.
  std::vector<std::string> curves() {
    std::vector<std::string> out;
    for (const auto& c : db()->query("SELECT CurCode, CurType, CurComment FROM CurveParam ORDER BY rowid")) {
      std::string text = c["CurType"].asText() + ":";
      for (const auto& p : db()->query("SELECT * FROM CurveData WHERE CurCode = ? ORDER BY rowid", {c["CurCode"]})) {
        text += " " + p["CurDatXVal"].asText() + "/" + p["CurDatYVal"].asText();
        if (!p["CurDatZVal"].isNull()) text += "/" + p["CurDatZVal"].asText();
      }
      out.push_back(text);
    }
    return out;
  }
  jet::Row speechLine() { return db()->query("SELECT * FROM AudioParam ORDER BY rowid").at(0); }
};

TEST_P(AudiogramStoreTest, AMaskedLeftAirCurveGivesItsTestCurveAndMaskLevels) {
  auto record = clearedRecord();
  TToneTHRAudiogram& a = record->ToneTHRAudiogram[0];
  a.measCond.SignalOuput1 = so_ACL;
  a.measCond.SignalOuput2 = so_ACR;
  a.Curve[0] = TTonePoint{1000, 400, 1000, 550, ps_AlwaysResponse};
  ASSERT_TRUE(store(*record));
  EXPECT_EQ(boxes.count(), 0u);

  const jet::Row test = db()->query("SELECT * FROM Test").at(0);
  EXPECT_EQ(test["CliCode"].asInteger(), 7);
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 1);
  EXPECT_EQ(test["TstDel"].asInteger(), 0);
  EXPECT_EQ(test["TstDate"].asText(), "2004-03-15");
  EXPECT_EQ(test["TstTime"].asText(), "14:30:27");
  EXPECT_EQ(test["TstComment"].asText(), module() ? "Imported from NOAH on 2024/05/06" : "Imported from NOAH on 06/05/2024");
  EXPECT_EQ(count("AudioTest"), 1);
  EXPECT_EQ(curves(), (std::vector<std::string>{"36: 1000/40", "42: 1000/55"}));

  const auto params = db()->query("SELECT * FROM CurveParam ORDER BY rowid");
  EXPECT_EQ(params[0]["CurComment"].asText(), "The curve is captured from NOAH 3.0.");
  EXPECT_EQ(params[1]["CurComment"].asText(), "The mask levels are captured from NOAH 3.0.");
  EXPECT_EQ(params[0]["CurXTitle"].asText(), "Frequency");
  EXPECT_EQ(params[0]["CurYMeas"].asText(), " dB.");
  EXPECT_EQ(params[0]["curfxflag0"].asInteger(), 17536);
  EXPECT_EQ(params[0]["CurFxFlag1"].asInteger(), 3072);
  EXPECT_TRUE(params[0]["CurZTitle"].isNull());
}

TEST_P(AudiogramStoreTest, ThresholdLevelsCodesAndDuplicates) {
  auto record = clearedRecord();
  TToneTHRAudiogram& right = record->ToneTHRAudiogram[0];
  right.measCond.SignalOuput1 = so_ACR;
  right.Curve[0] = TTonePoint{500, -500, 0, kNoValue, ps_AlwaysResponse};
  right.Curve[1] = TTonePoint{1000, -499, 0, kNoValue, ps_AlwaysResponse};
  right.Curve[2] = TTonePoint{2000, 655, 0, kNoValue, ps_NoResponse};
  right.Curve[3] = TTonePoint{0, 300, 0, kNoValue, ps_AlwaysResponse};  // 0 Hz is no place on the audiogram
  record->ToneTHRAudiogram[1] = right;  // a second right air curve is dropped
  record->ToneTHRAudiogram[1].Curve[0].Intensity1 = 300;
  TToneTHRAudiogram& both = record->ToneTHRAudiogram[2];
  both.measCond.SignalOuput1 = so_ACBin;
  both.Curve[0] = TTonePoint{1000, 200, 0, kNoValue, ps_AlwaysResponse};
  TToneTHRAudiogram& field = record->ToneTHRAudiogram[3];
  field.measCond.SignalOuput1 = so_FFL;
  field.measCond.Condition1 = hc_Aided;
  field.measCond.SignalOuput2 = so_FFR;  // masked sound field: no mask curve
  field.Curve[0] = TTonePoint{1000, 250, 1000, 300, ps_AlwaysResponse};
  // Normal hearing: a curve of 0 dB levels is a curve, with its marks.
  TToneTHRAudiogram& zeros = record->ToneTHRAudiogram[4];
  zeros.measCond.SignalOuput1 = so_BCL;
  zeros.Curve[0] = TTonePoint{1000, 0, 0, kNoValue, ps_AlwaysResponse};
  zeros.Curve[1] = TTonePoint{4000, 0, 0, kNoValue, ps_NoResponse};
  TToneUCLAudiogram& ucl = record->ToneUCLAudiogram[0];
  ucl.measCond.SignalOuput1 = so_BCR;
  ucl.Curve[0] = TTonePoint{1000, 950, 0, kNoValue, ps_AlwaysResponse};
  TToneUCLAudiogram& leftUcl = record->ToneUCLAudiogram[1];
  leftUcl.measCond.SignalOuput1 = so_ACL;
  leftUcl.Curve[0] = TTonePoint{1000, 950, 0, kNoValue, ps_AlwaysResponse};
  record->ToneUCLAudiogram[2].measCond.SignalOuput1 = so_ACR;  // conditions without a point: no curve
  ASSERT_TRUE(store(*record));

  // Both builds keep the same points and marks; the main program keeps the
  // curves it cannot name ("Unknown", 20) out of the test.
  std::vector<std::string> expected{"30: 1000/-49.9 2000/65.5/1", "20: 1000/20", "25: 1000/25", "38: 1000/0 4000/0/1",
                                    "20: 1000/95", "37: 1000/95"};
  if (!module()) std::erase_if(expected, [](const std::string& c) { return c.rfind("20:", 0) == 0; });
  EXPECT_EQ(curves(), expected);
}

// How a curve's masking is told: a masking output, and a masking signal on
// it or a masking level at a tested point, 0 dB included; the levels go to
// the mask-level curve at their own frequency, never with a no-response mark.
TEST_P(AudiogramStoreTest, MaskingIsToldByItsSignalOrItsLevels) {
  struct Case {
    const char* what;
    EnTSignalOutput output2;
    EnTSignal signal2;
    TTonePoint point;
    std::vector<std::string> curves;
  };
  const Case cases[] = {
      {"no masking output", so_NoSignalOutput, st_Tone, {1000, 400, 1000, 300, ps_AlwaysResponse}, {"35: 1000/40"}},
      {"a masking level", so_ACR, st_NoSignal, {1000, 400, 1000, 300, ps_NoResponse}, {"36: 1000/40/1", "42: 1000/30"}},
      {"a 0 dB masking level", so_ACR, st_NoSignal, {1000, 400, 1000, 0, ps_AlwaysResponse}, {"36: 1000/40", "42: 1000/0"}},
      {"a masking signal, no level written", so_ACR, st_NBN, {1000, 400, 0, kNoValue, ps_AlwaysResponse}, {"36: 1000/40"}},
      {"neither", so_ACR, st_NoSignal, {1000, 400, 0, kNoValue, ps_AlwaysResponse}, {"35: 1000/40"}},
      {"a masking level alone", so_ACR, st_Tone, {2000, kNoValue, 2000, 550, ps_NoStatus}, {"42: 2000/55"}},
      {"a level at the test frequency", so_ACR, st_Tone, {2000, 450, kNoValue, 600, ps_NoResponse},
       {"36: 2000/45/1", "42: 2000/60"}},
      {"an untested point", so_ACR, st_NoSignal, {1000, 400, 1000, 300, ps_DidNotTest}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db()->execute("DELETE FROM CurveData");
    db()->execute("DELETE FROM CurveParam");
    auto record = clearedRecord();
    TToneTHRAudiogram& a = record->ToneTHRAudiogram[0];
    a.measCond.SignalOuput1 = so_ACL;
    a.measCond.SignalOuput2 = c.output2;
    a.measCond.SignalType2 = c.signal2;
    a.Curve[0] = c.point;
    ASSERT_TRUE(store(*record));
    EXPECT_EQ(curves(), c.curves);
  }
}

// Each speech value goes to the row of its own line: the ear or sound-field
// condition of its audiogram, whichever slot it stands in. TEST I is the
// first point of the line's discrimination audiogram, TEST II the second.
TEST_P(AudiogramStoreTest, SpeechValuesGoToTheirOwnLineAndTest) {
  auto record = clearedRecord();
  auto at = [](auto& audiogram, EnTSignalOutput output, EnTCondition condition = hc_NoCondition) -> auto& {
    audiogram.measCond.SignalOuput1 = output;
    audiogram.measCond.Condition1 = condition;
    return audiogram.Curve;
  };
  // Left: an SRT over two points, rounded once, with a 2 dB mask; a second SRT of the line adds nothing.
  at(record->SpeechSRTAudiogram[0], so_ACL)[0] = TSpeechPoint{355, 20, kNoValue, kNoValue};
  record->SpeechSRTAudiogram[0].Curve[1] = TSpeechPoint{360, kNoValue, kNoValue, kNoValue};
  at(record->SpeechSRTAudiogram[1], so_ACL)[0] = TSpeechPoint{700, kNoValue, kNoValue, kNoValue};
  at(record->SpeechUCLAudiogram[4], so_ACL)[0].Intensity1 = 955;
  at(record->SpeechMCLAudiogram[0], so_ACL)[0].Intensity1 = 700;
  at(record->SpeechDLAudiogram[1], so_ACL)[0] = TSpeechPoint{650, 400, 8450, kNoValue};
  record->SpeechDLAudiogram[1].Curve[1] = TSpeechPoint{500, kNoValue, 8800, kNoValue};
  // Right: no SRT, TEST II alone.
  at(record->SpeechDLAudiogram[4], so_ACR)[1] = TSpeechPoint{850, 550, 8000, kNoValue};
  // Binaural: an SRT of 0 dB; its score in the zero-filled curve of another module.
  at(record->SpeechSRTAudiogram[2], so_ACBin)[0] = TSpeechPoint{0, kNoValue, 0, kNoValue};
  for (std::size_t j = 1; j < 24; ++j) record->SpeechSRTAudiogram[2].Curve[j] = TSpeechPoint{0, 0, 0, 0};
  at(record->SpeechDLAudiogram[0], so_ACBin)[0] = TSpeechPoint{600, kNoValue, 9200, kNoValue};
  for (std::size_t j = 1; j < 24; ++j) record->SpeechDLAudiogram[0].Curve[j] = TSpeechPoint{0, 0, 0, 0};
  // Sound field, aided and unaided, of any field: their own lines.
  at(record->SpeechDLAudiogram[2], so_FFBin, hc_Aided)[0] = TSpeechPoint{650, kNoValue, 8400, kNoValue};
  at(record->SpeechDLAudiogram[3], so_FFL, hc_UnAided)[0] = TSpeechPoint{650, kNoValue, 5600, kNoValue};
  // A later discrimination audiogram of the aided line takes its empty TEST II.
  at(record->SpeechDLAudiogram[7], so_FFR, hc_Aided)[0] = TSpeechPoint{750, kNoValue, 9000, kNoValue};
  at(record->SpeechSRTAudiogram[3], so_FFBin, hc_Aided)[0] = TSpeechPoint{250, kNoValue, kNoValue, kNoValue};
  // A sound field of no condition is no line of the office test.
  at(record->SpeechSRTAudiogram[5], so_FFBin, hc_Unknown)[0] = TSpeechPoint{300, kNoValue, kNoValue, kNoValue};
  ASSERT_TRUE(store(*record));

  std::vector<std::string> rows;
  for (const auto& line : db()->query("SELECT * FROM AudioParam ORDER BY AudLineNo")) {
    std::string row =
        line["AudLineNo"].asText() + " ear " + line["AudEar"].asText() + " aid " + line["AidCode"].asText() + ":";
    for (const char* column : {"AudSRTHtl", "AudSRTML", "AudUCL", "AudMCL", "AudDiscr1Scr", "AudDiscr1HTL",
                               "AudDiscr1Mask", "AudDiscr2Scr", "AudDiscr2HTL", "AudDiscr2Mask"})
      row += " " + (line[column].isNull() ? std::string("-") : line[column].asText());
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "1 ear 1 aid 0: 36 2 96 70 84 65 40 88 50 -",
                      "2 ear 2 aid 0: - - - - - - - 80 85 55",
                      "3 ear 3 aid 0: 0 - - - 92 60 - - - -",
                      "4 ear -1 aid 1: 25 - - - 84 65 - 90 75 -",
                      "5 ear -1 aid 0: - - - - 56 65 - - - -",
                  }));
}

TEST_P(AudiogramStoreTest, AClearedRecordGivesAnEmptyTestAndNoClientGivesNothing) {
  auto record = clearedRecord();
  EXPECT_FALSE(store(*record, kNoExportedClient));
  EXPECT_EQ(count("Test"), 0);
  EXPECT_EQ(boxes.count(), 0u);
  ASSERT_TRUE(store(*record));
  EXPECT_EQ(count("Test"), 1);
  EXPECT_EQ(count("AudioTest"), 1);
  EXPECT_EQ(count("CurveParam") + count("AudioParam"), 0);
}

TEST_P(AudiogramStoreTest, AFailedStoreLeavesNoTestWithoutItsCurves) {
  db()->execute("DROP TABLE CurveData");
  auto record = clearedRecord();
  record->ToneTHRAudiogram[0].measCond.SignalOuput1 = so_ACR;
  record->ToneTHRAudiogram[0].Curve[0] = TTonePoint{1000, 400, 0, kNoValue, ps_AlwaysResponse};
  EXPECT_FALSE(store(*record));
  ASSERT_EQ(boxes.count(), 1u);
  const std::string prefix = module() ? "SaveAudiogramToOrvalis_ERROR: i = 0. " : "SaveAudiogramToOrvalis_ERROR: ";
  EXPECT_EQ(boxes.last().text.rfind(prefix, 0), 0u) << boxes.last().text;
  EXPECT_EQ(count("Test"), 0);
  EXPECT_EQ(count("CurveParam"), 0);
}

// The main program deleted the office client while the module kept it
// linked to its NOAH client, from a connection of its own: the audiogram is
// not stored under a client no list shows, and the module says why.
TEST_P(AudiogramStoreTest, AClientDeletedElsewhereGetsNoAudiogram) {
  jet::Connection::openFile(shellState().currentDatabasePath)->execute("UPDATE Client SET CliDel = 1 WHERE CliCode = 7");
  auto record = clearedRecord();
  record->ToneTHRAudiogram[0].measCond.SignalOuput1 = so_ACR;
  record->ToneTHRAudiogram[0].Curve[0] = TTonePoint{1000, 400, 0, kNoValue, ps_AlwaysResponse};
  EXPECT_FALSE(store(*record));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Deleted by Another User");
  EXPECT_EQ(boxes.last().text,
            "Another user has deleted this client since it was shown here, so the audiogram was not stored.");
  EXPECT_EQ(count("Test"), 0);
  EXPECT_EQ(count("CurveParam"), 0);
}

// Each point keeps what its NOAH status says: a response is a threshold,
// "no response" and "not measurable" are stored with the no-response mark
// at their level, "did not test" and "could not test" are no threshold;
// every status the office keeps otherwise is named with its point.
TEST_P(AudiogramStoreTest, EachPointKeepsWhatItsStatusSays) {
  struct Case {
    EnTPointStatus status;
    std::int16_t level;
    const char* curve;
    const char* named;
  };
  const Case cases[] = {
      {ps_UnKnown, 400, "30: 1000/40 2000/50", nullptr},
      {ps_NoStatus, 400, "30: 1000/40 2000/50", nullptr},
      {ps_AlwaysResponse, 400, "30: 1000/40 2000/50", nullptr},
      {static_cast<EnTPointStatus>(kNoValue), 400, "30: 1000/40 2000/50", nullptr},
      {ps_NoResponse, 1000, "30: 1000/100/1 2000/50", nullptr},
      {ps_NotMeasurable, 1200, "30: 1000/120/1 2000/50",
       "R. Air HTL, 1000 Hz: not measurable, stored as no response at 120 dB"},
      {ps_NotMeasurable, kNoValue, "30: 2000/50", "R. Air HTL, 1000 Hz: not measurable without a level, not stored"},
      {ps_DidNotTest, 400, "30: 2000/50", "R. Air HTL, 1000 Hz: did not test (40 dB), not stored"},
      {ps_CouldNotTest, kNoValue, "30: 2000/50", "R. Air HTL, 1000 Hz: could not test, not stored"},
      {ps_user2, 400, "30: 1000/40 2000/50", "R. Air HTL, 1000 Hz: status User2, stored as a threshold at 40 dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    db()->execute("DELETE FROM CurveData");
    db()->execute("DELETE FROM CurveParam");
    auto record = clearedRecord();
    TToneTHRAudiogram& a = record->ToneTHRAudiogram[0];
    a.measCond.SignalOuput1 = so_ACR;
    a.measCond.Condition1 = hc_UnAided;
    a.Curve[0] = TTonePoint{1000, c.level, 0, kNoValue, c.status};
    a.Curve[1] = TTonePoint{2000, 500, 0, kNoValue, ps_AlwaysResponse};
    ASSERT_TRUE(store(*record));
    EXPECT_EQ(curves(), std::vector<std::string>{c.curve});
    EXPECT_EQ(notStored, c.named ? std::vector<std::string>{c.named} : std::vector<std::string>{});
  }
}

// Nothing of a NOAH audiogram is left out without a word: a curve the
// office keeps one of, a curve of no output or of a test the office does not
// keep, masking levels of a curve that keeps none, a third word score, a
// condition the office sends back otherwise, and notes without a place.
TEST_P(AudiogramStoreTest, ValuesWithoutAPlaceAreNamed) {
  auto record = clearedRecord();
  TToneTHRAudiogram& right = record->ToneTHRAudiogram[0];
  right.measCond.SignalOuput1 = so_ACR;
  right.measCond.Condition1 = hc_NoCondition;
  right.measCond.TransType1 = tt_TDH39;
  right.Curve[0] = TTonePoint{1000, 400, 0, kNoValue, ps_AlwaysResponse};
  record->ToneTHRAudiogram[1] = right;
  TToneTHRAudiogram& masked = record->ToneTHRAudiogram[2];
  masked.measCond.SignalOuput1 = so_ACL;
  masked.measCond.SignalOuput2 = so_ACR;
  masked.measCond.SignalType2 = st_NBN;
  masked.Curve[0] = TTonePoint{2000, 500, 2000, 600, ps_AlwaysResponse};
  record->ToneTHRAudiogram[3].Curve[0] = TTonePoint{500, 200, 0, kNoValue, ps_AlwaysResponse};
  TToneTHRAudiogram& field = record->ToneTHRAudiogram[4];
  field.measCond.SignalOuput1 = so_FFL;
  field.measCond.SignalOuput2 = so_FFR;
  field.measCond.Condition1 = hc_Aided;
  field.Curve[0] = TTonePoint{1000, 250, 1000, 300, ps_AlwaysResponse};
  TToneUCLAudiogram& ucl = record->ToneUCLAudiogram[0];
  ucl.measCond.SignalOuput1 = so_ACR;
  ucl.Curve[0] = TTonePoint{1000, 950, 1000, 500, ps_AlwaysResponse};
  record->ToneMCLAudiogram[0].measCond.SignalOuput1 = so_ACR;
  record->ToneMCLAudiogram[0].Curve[0] = TTonePoint{1000, 700, 0, kNoValue, ps_AlwaysResponse};
  TSpeechSRTAudiogram& srt = record->SpeechSRTAudiogram[0];
  srt.measCond.SignalOuput1 = so_ACL;
  srt.measCond.Condition1 = hc_NoCondition;
  srt.measCond.AUXParm1 = ta_SpondaicWords;
  srt.Curve[0] = TSpeechPoint{355, kNoValue, kNoValue, kNoValue};
  TSpeechDLAudiogram& words = record->SpeechDLAudiogram[0];
  words.measCond.SignalOuput1 = so_ACL;
  words.measCond.Condition1 = hc_NoCondition;
  words.Curve[0] = TSpeechPoint{750, kNoValue, 8800, kNoValue};
  words.Curve[1] = TSpeechPoint{850, kNoValue, 9200, kNoValue};
  words.Curve[2] = TSpeechPoint{950, kNoValue, 9600, kNoValue};
  writeNoahText("Hughson-Westlake", record->toneNotes.lenTestMethod, record->toneNotes.testMethod);
  writeNoahText("good", record->toneNotes.lenTestReliability, record->toneNotes.testReliability);
  writeNoahText("fair", record->speechNotes.lenTestReliability, record->speechNotes.testReliability);
  writeNoahText("Acme AX 9", record->toneNotes.lenMakeModel, record->toneNotes.makeModel);
  ASSERT_TRUE(store(*record));

  std::vector<std::string> expected{
      "R. Air HTL: transducer TDH-39, sent back as no transducer",
      "R. Air HTL: condition no condition, sent back as unaided",
      "R. Air HTL: a second curve of 1 point, not stored",
      "L. Air Masked: masking signal narrow-band noise, sent back as tone",
      "L. Air Masked: condition no condition, sent back as unaided",
      "Tone threshold audiogram 4: 1 point without an output, not stored",
      "SF L. Aided, 1000 Hz: masking level 30 dB, not stored",
      "R. UCL, 1000 Hz: masking level 50 dB, not stored",
      "R. UCL: condition no condition, sent back as unaided",
      "Tone MCL audiogram 1: 1 point, not stored",
      "Speech, Left: SRT: level 35.5 dB, stored as 36 dB",
      "Speech, Left: SRT: material spondees, sent back as monosyllables",
      "Speech, Left: word recognition: word score 96 % at 95 dB, not stored (the office keeps two)",
      "Speech audiometry: reliability 'fair', not stored",
      "Tone audiometry: method 'Hughson-Westlake', not stored"};
  EXPECT_EQ(notStored, expected);
  EXPECT_EQ(curves(), (std::vector<std::string>{"30: 1000/40", "36: 2000/50", "42: 2000/60", "25: 1000/25",
                                                "32: 1000/95"}));
  const jet::Row line = speechLine();
  EXPECT_EQ(line["AudSRTHtl"].asInteger(), 36);
  EXPECT_EQ(line["AudDiscr1Scr"].asInteger(), 88);
  EXPECT_EQ(line["AudDiscr2Scr"].asInteger(), 92);
  const jet::Row audio = db()->query("SELECT * FROM AudioTest").at(0);
  EXPECT_EQ(audio["AudreliabilityR"].asText(), "good");
  EXPECT_EQ(audio["AudreliabilityL"].asText(), "good");
  EXPECT_TRUE(db()->scalar("SELECT InsCode FROM Test").isNull());
  // The audiometer it was measured on, which the office does not hold, is
  // kept as the test's: its levels are judged by it.
  EXPECT_EQ(db()->scalar("SELECT TstElsewhere FROM Test").asInteger(), 1);
  EXPECT_EQ(db()->scalar("SELECT TstInsNamed FROM Test").asText(), "Acme AX 9");
}

// The notes NOAH keeps go where the office keeps them: the audiometer to
// the office's instrument of that make, model and serial number, the two
// ears' reliability to their boxes, the speech method to each speech test
// held, each word list to its test's list.
TEST_P(AudiogramStoreTest, NotesGoWhereTheOfficeKeepsThem) {
  const std::int64_t maker = db()->insert("Manufacturer", {{"ManName", "Corvane"}});
  db()->insert("Instrument", {{"ManCode", maker}, {"InsModel", "CA 12"}, {"InsSerialNo", "999"}});
  const std::int64_t audiometer = db()->insert(
      "Instrument", {{"ManCode", maker}, {"InsModel", "CA 12"}, {"InsSerialNo", "12345"}, {"InsCalibDate", "2023-11-02"}});
  auto record = clearedRecord();
  writeNoahText("Corvane CA 12", record->toneNotes.lenMakeModel, record->toneNotes.makeModel);
  writeNoahText("12345", record->toneNotes.lenSerialNo, record->toneNotes.serialNO);
  writeNoahText("2023-11-02", record->toneNotes.dateOfLastCalibration.lenDateAndTime,
                record->toneNotes.dateOfLastCalibration.dateAndTime);
  writeNoahText("R: good; L: fair", record->toneNotes.lenTestReliability, record->toneNotes.testReliability);
  writeNoahText("Recorded", record->speechNotes.lenTestMethod, record->speechNotes.testMethod);
  TSpeechSRTAudiogram& srt = record->SpeechSRTAudiogram[0];
  srt.measCond = officeSpeechCondition(*speechLineKindOf(1), false, true);
  writeNoahText("CID W-1", srt.measCond.lenWordListName, srt.measCond.wordListName);
  srt.Curve[0] = TSpeechPoint{350, kNoValue, 3500, kNoValue};
  TSpeechDLAudiogram& first = record->SpeechDLAudiogram[0];
  first.measCond = officeSpeechCondition(*speechLineKindOf(1), false, false);
  writeNoahText("NU-6 1", first.measCond.lenWordListName, first.measCond.wordListName);
  first.Curve[0] = TSpeechPoint{750, kNoValue, 8800, kNoValue};
  TSpeechDLAudiogram& second = record->SpeechDLAudiogram[1];
  second.measCond = first.measCond;
  writeNoahText("NU-6 2", second.measCond.lenWordListName, second.measCond.wordListName);
  second.Curve[0] = TSpeechPoint{850, kNoValue, 9200, kNoValue};
  ASSERT_TRUE(store(*record));
  EXPECT_EQ(notStored, ValuesNotStored{});

  EXPECT_EQ(db()->scalar("SELECT InsCode FROM Test").asInteger(), audiometer);
  const jet::Row audio = db()->query("SELECT * FROM AudioTest").at(0);
  EXPECT_EQ(audio["AudreliabilityR"].asText(), "good");
  EXPECT_EQ(audio["AudreliabilityL"].asText(), "fair");
  EXPECT_EQ(audio["AudSrtElist"].asText(), "CID W-1");
  EXPECT_EQ(audio["AudDiscr1EList"].asText(), "NU-6 1");
  EXPECT_EQ(audio["AudDiscr2EList"].asText(), "NU-6 2");
  for (const char* method : {"AudSrtEMethod", "AudDiscr1EMethod", "AudDiscr2EMethod"})
    EXPECT_EQ(audio[method].asText(), "Recorded") << method;
  for (const char* method : {"AudSrtFFMethod", "AudDiscr1FFMethod", "AudDiscr2FFMethod"})
    EXPECT_TRUE(audio[method].isNull()) << method;

  // Sent back, the test gives NOAH the notes it came with, and names none of
  // the words the store wrote in its comment.
  auto back = clearedRecord();
  std::string comment;
  std::optional<LocalDateTime> date;
  ValuesNotCarried notCarried;
  ASSERT_TRUE(ReadAudiogramFromOrvalis(shellState().currentDatabasePath,
                                       static_cast<std::int32_t>(db()->scalar("SELECT TstCode FROM Test").asInteger()),
                                       *back, comment, date, &notCarried));
  EXPECT_EQ(notCarried, ValuesNotCarried{}) << comment;
  EXPECT_EQ(back->toneNotes, record->toneNotes);
  EXPECT_EQ(back->speechNotes.testMethod, record->speechNotes.testMethod);
  EXPECT_EQ(readNoahText(back->speechNotes.lenMakeModel, back->speechNotes.makeModel), "Corvane CA 12");
  EXPECT_EQ(back->SpeechSRTAudiogram[0].measCond, srt.measCond);
  EXPECT_EQ(back->SpeechDLAudiogram[0].measCond, first.measCond);
  EXPECT_EQ(back->SpeechDLAudiogram[0].Curve[0], first.Curve[0]);
  EXPECT_EQ(back->SpeechDLAudiogram[1].measCond, second.measCond);
  EXPECT_EQ(back->SpeechDLAudiogram[1].Curve[0], second.Curve[0]);
}

INSTANTIATE_TEST_SUITE_P(Builds, AudiogramStoreTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Module" : "MainProgram"; });

}  // namespace
}  // namespace orvalis::testing
