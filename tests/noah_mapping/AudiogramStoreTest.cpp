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
  TToneTHRAudiogram& zeros = record->ToneTHRAudiogram[4];
  zeros.measCond.SignalOuput1 = so_BCL;
  zeros.Curve[0] = TTonePoint{1000, 0, 0, kNoValue, ps_AlwaysResponse};
  TToneUCLAudiogram& ucl = record->ToneUCLAudiogram[0];
  ucl.measCond.SignalOuput1 = so_BCR;
  ucl.Curve[0] = TTonePoint{0, 950, 0, kNoValue, ps_AlwaysResponse};
  TToneUCLAudiogram& leftUcl = record->ToneUCLAudiogram[1];
  leftUcl.measCond.SignalOuput1 = so_ACL;
  leftUcl.Curve[0] = TTonePoint{0, 950, 0, kNoValue, ps_AlwaysResponse};
  ASSERT_TRUE(store(*record));

  if (module())
    EXPECT_EQ(curves(), (std::vector<std::string>{"30: 1000/-49.9 2000/65.5/1", "20: 1000/20", "25: 1000/25",
                                                  "20: 0/95", "37: 0/95"}));
  else
    EXPECT_EQ(curves(), (std::vector<std::string>{"30: 1000/-49.9 2000/65.5", "25: 1000/25", "37: 0/95"}));
}

TEST_P(AudiogramStoreTest, SpeechLinesTakeRoundedAveragesAndTheirPartners) {
  auto record = clearedRecord();
  TSpeechSRTAudiogram& srt = record->SpeechSRTAudiogram[0];
  srt.measCond.SignalOuput1 = so_ACL;
  srt.Curve[0] = TSpeechPoint{355, 20, kNoValue, kNoValue};
  srt.Curve[1] = TSpeechPoint{360, kNoValue, kNoValue, kNoValue};
  record->SpeechSRTAudiogram[1] = srt;  // a later SRT of line 1 adds nothing
  record->SpeechSRTAudiogram[1].Curve[0].Intensity1 = 700;
  record->SpeechUCLAudiogram[4].measCond.SignalOuput1 = so_ACL;
  record->SpeechUCLAudiogram[4].Curve[0].Intensity1 = 955;
  record->SpeechMCLAudiogram[0].measCond.SignalOuput1 = so_ACL;
  record->SpeechMCLAudiogram[0].Curve[0].Intensity1 = 700;
  record->SpeechDLAudiogram[1].measCond.SignalOuput1 = so_ACL;
  record->SpeechDLAudiogram[1].Curve[0] = TSpeechPoint{650, 400, 8450, kNoValue};
  record->SpeechDLAudiogram[4].measCond.SignalOuput1 = so_ACR;
  record->SpeechDLAudiogram[4].Curve[0] = TSpeechPoint{600, kNoValue, 7600, kNoValue};
  TSpeechSRTAudiogram& unknownField = record->SpeechSRTAudiogram[2];
  unknownField.measCond.SignalOuput1 = so_FFBin;
  unknownField.Curve[0].Intensity1 = 300;
  ASSERT_TRUE(store(*record));

  ASSERT_EQ(count("AudioParam"), 1);
  const jet::Row line = speechLine();
  EXPECT_EQ(line["AudLineNo"].asInteger(), 1);
  EXPECT_EQ(line["AudEar"].asInteger(), 1);
  EXPECT_EQ(line["AidCode"].asInteger(), 0);
  EXPECT_EQ(line["AudSRTHtl"].asInteger(), 36);  // (35.5 + 36) / 2 rounded once
  EXPECT_EQ(line["AudSRTML"].asInteger(), 2);    // a 2 dB mask counts
  EXPECT_EQ(line["AudUCL"].asInteger(), 96);     // 95.5 to even
  EXPECT_EQ(line["AudMCL"].asInteger(), 70);
  EXPECT_EQ(line["AudDiscr1Scr"].asInteger(), 84);  // 84.5 to even
  EXPECT_EQ(line["AudDiscr1HTL"].asInteger(), 65);
  EXPECT_EQ(line["AudDiscr1Mask"].asInteger(), 40);
  // The second list is the discrimination audiogram three slots on, whatever its ear.
  EXPECT_EQ(line["AudDiscr2Scr"].asInteger(), 76);
  EXPECT_EQ(line["AudDiscr2HTL"].asInteger(), 60);
  EXPECT_TRUE(line["AudDiscr2Mask"].isNull());
}

TEST_P(AudiogramStoreTest, ASpeechLineWithoutPartnersOrMaskHoldsOnlyItsThreshold) {
  auto record = clearedRecord();
  TSpeechSRTAudiogram& srt = record->SpeechSRTAudiogram[0];
  srt.measCond.SignalOuput1 = so_FFR;
  srt.measCond.Condition1 = hc_Aided;
  srt.Curve[0] = TSpeechPoint{0, 0, kNoValue, kNoValue};
  srt.Curve[1] = TSpeechPoint{425, kNoValue, kNoValue, kNoValue};
  ASSERT_TRUE(store(*record));
  const jet::Row line = speechLine();
  EXPECT_EQ(line["AudLineNo"].asInteger(), 4);
  EXPECT_EQ(line["AudEar"].asInteger(), -1);
  EXPECT_EQ(line["AidCode"].asInteger(), 1);
  EXPECT_EQ(line["AudSRTHtl"].asInteger(), 42);
  for (const char* column : {"AudSRTML", "AudUCL", "AudMCL", "AudDiscr1Scr", "AudDiscr2Scr"})
    EXPECT_TRUE(line[column].isNull()) << column;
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
