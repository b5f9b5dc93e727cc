// Default fitting parameters: the settings file's for all clients and a
// client's own rows, on a real office database.
#include <gtest/gtest.h>

#include "FakeDslLibrary.h"
#include "FittingFixture.h"
#include "db/UpgradeSteps.h"
#include "fitting/ClientDefaults.h"
#include "fitting/DslEnvironment.h"
#include "fitting/TestSession.h"
#include "shell/IniSettings.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::testing {
namespace {

class ClientDefaultsTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(home, error)) << error;
    db::UpdateDatabase();
    db = fittingDatabase();
  }
  static void set(const char* section, const char* key, const char* value) {
    WriteIniValue(shellState().settingsFilePath, section, key, IniValue(value));
  }
  std::shared_ptr<jet::Connection> db;
  FakeDslLibrary fake;
};

TEST_F(ClientDefaultsTest, EmptySettingsFileGivesTheGeneralDefaults) {
  DSLEarData ear;
  getDSLTestRegistry(2, ear);
  EXPECT_EQ(ear.DSLCircuitType, 0);
  EXPECT_EQ(ear.DSLTransducer, 0);
  EXPECT_EQ(ear.DSLspeechSpectrum, 1);
  EXPECT_EQ(ear.DSLCompTh, 40);
  EXPECT_EQ(ear.dslsignalFilter, 1);
  // RE to 2cc is the ear's RECD entry type, predicted when the file says
  // nothing: the record and the NAL side agree from the start.
  EXPECT_EQ(ear.DSLRECD, 0);
  EXPECT_EQ(fittingState().nal.NALRECDEntryType[2], 0);
  EXPECT_EQ(ear.DSLMidLInputType, 1);
  EXPECT_EQ(ear.InputLevels, (std::array<std::int16_t, 4>{50, 65, 70, 80}));
  EXPECT_EQ(ear.InputSignals, (std::array<std::int16_t, 4>{6, 6, 6, 6}));
  const NALSettings& nal = fittingState().nal;
  EXPECT_EQ(nal.NALThType[2], 2);
  EXPECT_EQ(nal.NALAidType[2], 3);
  EXPECT_EQ(nal.NALTubing[2], 4);
  EXPECT_EQ(nal.NALventing[2], 2);
  EXPECT_TRUE(boxes.asked().empty());
}

TEST_F(ClientDefaultsTest, SettingsRulesAndRoundTrip) {
  set("DSL Test Settings Left Ear", "DSLSignalFilter", "2");
  set("DSL Test Settings Left Ear", "MidLInputType", "1");
  set("DSL Test Settings Left Ear", "Transducer", "7");
  set("DSL Test Settings Left Ear", "numberOfAids(NAL)", "1");
  set("DSL Test Settings Right Ear", "Transducer", "10");
  set("DSL Test Settings Right Ear", "AidStyle", "4");
  DSLEarData left, right;
  getDSLTestRegistry(2, left);
  getDSLTestRegistry(1, right);
  EXPECT_EQ(left.DSLMidLInputType, 2);
  EXPECT_EQ(left.InputSignals, (std::array<std::int16_t, 4>{0, 1, 3, 4}));
  EXPECT_EQ(left.DSLTransducer, 0);
  EXPECT_EQ(fittingState().nal.NALThType[2], 4);
  EXPECT_EQ(fittingState().nal.NALNumOfAids[2], 0);  // read from the right ear's section
  EXPECT_EQ(right.DSLTransducer, 3);
  // The body aid reads back as the calculator's ITE, as the settings window
  // gives it when the style is chosen.
  EXPECT_EQ(fittingState().nal.NALAidType[1], 2);

  right.DSLCircuitType = 2;
  right.DSLCompTh = 60;
  fittingState().nal.NALTubing[1] = 6;
  setDSLTestRegistry(1, right);
  DSLEarData back;
  getDSLTestRegistry(1, back);
  EXPECT_EQ(back.DSLCircuitType, 2);
  EXPECT_EQ(back.DSLCompTh, 60);
  EXPECT_EQ(fittingState().nal.NALTubing[1], 6);
  // A file written without the maximum output and the wide-band threshold
  // (the left ear's section here) reads them as it always did: "Predicted",
  // and the compression threshold.
  EXPECT_EQ(left.DSLMax, 0);
  EXPECT_EQ(fittingState().nal.NALCompThWBSignal[2], left.DSLCompTh);

  set("DSL Test Settings Right Ear", "CompTh", "loud");
  getDSLTestRegistry(1, back);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Type mismatch"});
  EXPECT_EQ(back.DSLCircuitType, 0);
  EXPECT_EQ(back.DSLCompTh, 0);
}

TEST_F(ClientDefaultsTest, ClientsOwnDefaultsAndANewTestAfterAnotherClientsTest) {
  const auto ann = db->insert("Client", {{"CliName", "Ann"}});
  const auto bob = db->insert("Client", {{"CliName", "Bob"}});
  // Ann's own defaults: WDRC variable on both ears, saved twice.
  fittingState().DSLEarRight.DSLCircuitType = 2;
  fittingState().DSLEarLeft.DSLCircuitType = 2;
  fittingState().nal.NALNumOfAids[1] = 1;
  // The right ear's body aid, a wide-band threshold apart from the
  // compression threshold, and the loudspeaker at 90 degrees.
  fittingState().DSLEarRight.DSLAidStyle = 4;
  fittingState().DSLEarRight.DSLCompTh = 50;
  fittingState().DSLEarRight.DSLLowLInput = 2;
  fittingState().nal.NALCompThWBSignal[1] = 70;
  fittingState().nal.NALOrientation[1] = 2;
  SaveDSLClientDefaults(static_cast<std::int32_t>(ann));
  SaveDSLClientDefaults(static_cast<std::int32_t>(ann));
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM DSLTestDefaults").asInteger(), 2);
  EXPECT_TRUE(db->scalar("SELECT NALNumOfAids FROM DSLTestDefaults WHERE DSLDEar = 2").isNull());
  EXPECT_EQ(db->scalar("SELECT NALNumOfAids FROM DSLTestDefaults WHERE DSLDEar = 1").asInteger(), 1);

  // Bob's test saved and opened, then a new test for Ann takes Ann's defaults.
  DSL_OpenNewTest(static_cast<std::int32_t>(bob));
  EXPECT_EQ(fittingState().DSLEarRight.DSLCircuitType, 0);
  DSL_Test_Save();
  DSL_Open_EXISTINGTest(fittingState().session.DSLCurrentTstCode);
  EXPECT_EQ(fittingState().session.DSLTestStored, 1);
  DSL_OpenNewTest(static_cast<std::int32_t>(ann));
  EXPECT_EQ(fittingState().DSLEarRight.DSLCircuitType, 2);
  EXPECT_EQ(fittingState().DSLEarLeft.DSLCircuitType, 2);
  EXPECT_EQ(fittingState().session.DSLTestStored, 0);
  // The calculator's settings come back as they were saved.
  const NALSettings& nal = fittingState().nal;
  EXPECT_EQ(nal.NALAidType[1], 2);  // the body aid is calculated as an ITE
  EXPECT_EQ(nal.NALCompThWBSignal[1], 70);
  EXPECT_EQ(nal.NALOrientation[1], 2);
  // A row saved without them takes them from the compression threshold and
  // the azimuth.
  db->execute("UPDATE DSLTestDefaults SET NALCompThWBSignal = NULL, NALOrientation = NULL, DSLDMax = NULL");
  DSL_OpenNewTest(static_cast<std::int32_t>(ann));
  EXPECT_EQ(nal.NALCompThWBSignal[1], 50);
  EXPECT_EQ(nal.NALOrientation[1], 2);
  EXPECT_EQ(fittingState().DSLEarRight.DSLMax, 0);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
}

// Every setting a test stores, set away from a new test's on both ears and
// stored with a test, then kept by each default road (the settings file's
// section, "Save as default settings.", and the client's own rows, "Save as
// client's custom settings"): the next new test of a client the road serves
// stores them all again, the maximum output, the wide-band threshold and
// the NAL reference conditions with the rest. (A measured loudness function
// and a transform from measured values are left at "Predicted": a new test
// without those measurements takes them back, whatever road it came by.)
TEST_F(ClientDefaultsTest, BothDefaultRoadsKeepEverySettingATestStores) {
  const auto ann = static_cast<std::int32_t>(db->insert("Client", {{"CliName", "Ann"}}));
  const auto bob = static_cast<std::int32_t>(db->insert("Client", {{"CliName", "Bob"}}));
  // The settings of a stored test, as its rows hold them: every column the
  // settings window sets. Left out: the reserve gain and input level, which
  // every new test starts at 10 and 65; the fitting window's own choices of
  // view; the upper limit, which follows the audiogram a test brings.
  const auto settingsOf = [&](std::int32_t test) {
    std::string all;
    for (const char* column :
         {"DSLCircuitType", "DSLMax", "DSLLoudnessFn", "DSLRECD", "DSLHLToSPLTransform", "DSLTransducer",
          "DSLspeechSpectrum", "DSLHighLData", "DSLHighLInput", "DSLMidLData", "DSLMidLInput", "DSLMidLInputType",
          "DSLLowLInput", "DSLAidStyle", "DSLCompTh", "DSLAudioData", "DSLSignalFilter", "NALNumOfAids",
          "NALChannels", "NALTubing", "NALventing", "NALThType", "NALmeasRECDType", "NALTransducerTHInputType",
          "NALRECDEntryType", "NALREDDEntryType", "NALREUGEntryType", "NALCompThWBSignal", "NALOrientation",
          "NALMicExist", "NALrefMicrophone", "NALrefPosition", "NALTargetTypeSelection", "NALLimiting",
          "NALUseBCValues"})
      for (int ear : {1, 2}) {
        const jet::Value v = db->scalar(std::string("SELECT ") + column + " FROM DSLTest WHERE TstCode = ? AND DSLDataEar = ?",
                                        {test, ear});
        all += std::string(column) + "(" + std::to_string(ear) + ")=" + (v.isNull() ? "NULL" : v.asText()) + " ";
      }
    return all;
  };
  DSL_OpenNewTest(ann);
  const std::string asNew = [&] {
    DSL_Test_Save();
    return settingsOf(fittingState().session.DSLCurrentTstCode);
  }();
  // Each ear away from a new test's, as the settings window would leave it.
  for (int ear : {1, 2}) {
    DSLEarData& r = fittingState().earRecord(ear);
    NALSettings& n = fittingState().nal;
    const auto e = static_cast<std::size_t>(ear);
    r.DSLCircuitType = 2;
    r.DSLMax = 1;
    r.DSLTransducer = 1;
    r.DSLspeechSpectrum = 2;
    r.DSLLowLInput = 1;
    r.DSLAidStyle = 2;
    r.DSLCompTh = 50 + 5 * ear;
    r.DSLAudioData = 2;
    r.dslsignalFilter = 0;
    r.DSLMidLInputType = 1;
    n.NALChannels[e] = 3;
    n.NALTubing[e] = 6;
    n.NALventing[e] = 4;
    n.NALTransducerTHInputType[e] = 2;
    n.NALThType[e] = 1;
    n.NALmeasRECDType[e] = 2;
    fittingState().setRecdEntryType(ear, 1);
    r.DSLRECD = 1;
    n.NALREDDEntryType[e] = 1;
    n.NALREUGEntryType[e] = 1;
    n.NALCompThWBSignal[e] = static_cast<std::int16_t>(60 + 10 * ear);
    n.NALOrientation[e] = 1;
    n.NALAidType[e] = 1;
  }
  fittingState().nal.NALNumOfAids[1] = fittingState().nal.NALNumOfAids[2] = 1;
  DSLEnvironment& env = dslEnvironment();
  env.NALLimiting = 1;
  env.NALrefPosition = 0;
  env.NALrefMicrophone = 1;
  env.NALTargetTypeSelection = 1;
  env.NALMicExist = true;
  env.UseBCForNAL[1] = env.UseBCForNAL[2] = true;
  // Not stored with a test, but written by both roads all the same.
  env.ShowPredictedInDSL = true;
  fittingState().session.DSLTestChanged = true;
  DSL_Test_Save();
  const std::string set = settingsOf(fittingState().session.DSLCurrentTstCode);
  ASSERT_NE(set, asNew) << "the settings were not set away from a new test's";

  // The client's own rows, for Ann; then the settings file's, which Bob,
  // who has no rows, takes.
  DSLOptions_SaveAsDefault();
  DSLOptions_SaveAllClientsDefault();
  for (const std::int32_t client : {ann, bob}) {
    SCOPED_TRACE(client == ann ? "the client's own settings" : "the default settings");
    // A test of the other client in between: nothing of it stays.
    DSL_OpenNewTest(client == ann ? bob : ann);
    DSL_OpenNewTest(client);
    EXPECT_TRUE(dslEnvironment().ShowPredictedInDSL) << "Show Aud. Predicted In";
    DSL_Test_Save();
    EXPECT_EQ(settingsOf(fittingState().session.DSLCurrentTstCode), set);
  }
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
}

// A client's own "Use BC Data for NAL" of each ear comes from the client's
// rows; a client without rows, or with rows saved before the choice was
// kept, takes the default settings' choice.
TEST_F(ClientDefaultsTest, AClientsOwnBoneChoiceStandsBeforeTheDefaultOne) {
  const auto ann = static_cast<std::int32_t>(db->insert("Client", {{"CliName", "Ann"}}));
  const auto bob = static_cast<std::int32_t>(db->insert("Client", {{"CliName", "Bob"}}));
  DSLEnvironment& env = dslEnvironment();
  DSL_OpenNewTest(ann);
  env.UseBCForNAL[1] = true;
  env.UseBCForNAL[2] = false;
  DSLOptions_SaveAsDefault();
  env.UseBCForNAL[1] = false;
  env.UseBCForNAL[2] = true;
  DSLOptions_SaveAllClientsDefault();
  const auto newTestOf = [&](std::int32_t client) {
    DSL_OpenNewTest(client);
    return std::make_pair(env.UseBCForNAL[1], env.UseBCForNAL[2]);
  };
  EXPECT_EQ(newTestOf(ann), std::make_pair(true, false));
  EXPECT_EQ(newTestOf(bob), std::make_pair(false, true));
  db->execute("UPDATE DSLTestDefaults SET NALUseBCValues = NULL");
  EXPECT_EQ(newTestOf(ann), std::make_pair(false, true)) << "rows saved before the choice was kept";
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
}

// A client another workstation deleted, through a connection of its own,
// keeps no defaults: nothing is stored and the box says why.
TEST_F(ClientDefaultsTest, AClientDeletedElsewhereKeepsNoDefaults) {
  const auto ann = db->insert("Client", {{"CliName", "Ann"}});
  jet::Connection::openFile(db->path())->execute("UPDATE Client SET CliDel = 1 WHERE CliCode = ?", {ann});
  SaveDSLClientDefaults(static_cast<std::int32_t>(ann));
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM DSLTestDefaults").asInteger(), 0);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Deleted by Another User");
  EXPECT_EQ(boxes.last().text,
            "Another user has deleted this client since it was shown here, so the client's defaults were not saved.");
}

}  // namespace
}  // namespace orvalis::testing
