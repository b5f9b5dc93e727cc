// Storing a format-200 record as an office audiometric test, in both builds.
#include <gtest/gtest.h>

#include "MappingFixture.h"
#include "mapping/AudiogramStore.h"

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
    return SaveAudiogramToOrvalis(record, client, TestWhen::at(kActionDate), variant(module()));
  }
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
      {"an untested point", so_ACR, st_NoSignal, {1000, 400, 1000, 300, ps_DidNotTest}, {"35: 1000/40"}},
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

INSTANTIATE_TEST_SUITE_P(Builds, AudiogramStoreTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Module" : "MainProgram"; });

}  // namespace
}  // namespace orvalis::testing
