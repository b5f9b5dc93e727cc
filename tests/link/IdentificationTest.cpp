// Identification of the instrument on a port, the search over ports and line
// rates, and the analyzer information windows rely on.
#include <functional>
#include "LinkHarness.h"
#include "link/AnalyzerInformation.h"
#include "link/Identification.h"
#include "link/LinkSettings.h"
#include "noah/NoahConv.h"

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;

class LinkIdentification : public LinkFixture {};

TEST_F(LinkIdentification, TableOverModelsVersionsAndTestWords) {
  struct Case {
    sim::ModelProfile profile;
    InstrumentModelCode model;
    const char* found;    // FindInstrument's message
    const char* options;  // getAnalyzerOptions' message
    bool ansi87, ansi92, ansi96, ansi03;
  } cases[] = {
      {sim::yarvixProfile("Q5K"), modelQ5K, "Yarvix Q5K Analyzer  found on COM Port 1", "Yarvix Q5K Analyzer ",
       true, true, true, true},
      {sim::withTestBits(sim::yarvixProfile("Q3K"), 0xFFFF, 0x0001), modelQ3K,
       "Yarvix Q3K Analyzer  found on COM Port 1", "Yarvix Q3K Analyzer ", false, false, false, false},
      {sim::withVersion(sim::yarvixProfile("KL82"), 300), modelKL82, "Yarvix KL82 Analyzer  found on COM Port 1",
       "Yarvix KL82 Analyzer ", true, true, true, false},
      {sim::withVersion(sim::yarvixProfile("KL82"), 301), modelKL82, "Yarvix KL82 Analyzer  found on COM Port 1",
       "Yarvix KL82 Analyzer ", false, false, true, true},
      {sim::withTestBits(sim::yarvixProfile("KL86"), 0, 0), modelKL86, "Yarvix KL86 Analyzer found on COM Port 1",
       "Yarvix KL86 Analyzer", false, false, false, false},
      {sim::yarvixProfile("Q9K"), modelQ9K, "Yarvix Q9K  found on COM Port 1", "Yarvix Q9K ", true, true, true, true},
      // A Q9K of too old a software version counts as no instrument.
      {sim::withVersion(sim::yarvixProfile("Q9K"), 1), modelNone, "No Instrument  found on COM Port 1",
       "No Instrument ", false, false, false, false},
      {sim::yarvixProfile("AU47"), modelAU47, "Yarvix Audiometer  found on COM Port 1", "Yarvix AU47 Audiometer ",
       false, false, false, false},
      {sim::yarvixProfile("AU-other"), modelNone, "No instruments found found on COM Port 1", "No instruments found",
       false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile.name + " v" + std::to_string(c.profile.firmwareVersion));
    auto& sim = addInstrument(1, c.profile);
    EXPECT_EQ(FindInstrument(), c.model != modelNone);
    EXPECT_EQ(linkState().analyzerPortModel, c.model);
    EXPECT_EQ(linkState().analyzerPortMessage, c.found);

    ASSERT_TRUE(getAnalyzerOptions());
    EXPECT_EQ(linkState().analyzerPortMessage, c.options);
    const AnalyzerInfo& info = linkState().analyzerInfo;
    EXPECT_EQ(info.modelCode, c.model);
    EXPECT_EQ(info.version, c.model == modelNone ? -1 : c.profile.firmwareVersion);
    EXPECT_EQ(info.ansi87, c.ansi87);
    EXPECT_EQ(info.ansi92, c.ansi92);
    EXPECT_EQ(info.ansi96, c.ansi96);
    EXPECT_EQ(info.ansi03, c.ansi03);
    sim.stop();
    closeInstrumentPort(0);
  }
}

TEST_F(LinkIdentification, NothingOnTheAnalyzerPort) {
  captureFlags().testFinishedFlag = true;
  EXPECT_FALSE(FindInstrument());
  EXPECT_EQ(linkState().analyzerPortMessage, "No instrument found on COM Port 1");
  EXPECT_FALSE(captureFlags().testFinishedFlag);
  EXPECT_TRUE(getAnalyzerOptions());
  EXPECT_EQ(linkState().analyzerPortMessage, "No instrument found on Comm. Port 1");
  EXPECT_EQ(linkState().analyzerInfo.modelCode, modelNone);
  EXPECT_FALSE(linkState().analyzerInfo.iec);
  EXPECT_EQ(identifyAnalyzer(0), modelNone);
  EXPECT_EQ(linkState().identifiedVersion, -1);
}

// With the rate search off, an analyzer that answers at another rate than
// the port's is silent to the identification; what the operator is told
// names both rates, and the port keeps its own. Nothing there, or an
// analyzer at the port's rate, is no question of the rate.
TEST_F(LinkIdentification, AnAnalyzerAtAnotherRateIsNamedByItsRate) {
  shellTables().autoBaudSearch = false;
  const std::string silent = "The analyzer does not answer on COM Port 1. Please make sure it is switched on and connected.";
  EXPECT_FALSE(FindInstrument());
  EXPECT_EQ(analyzerAtAnotherRateText(0), "");
  EXPECT_EQ(noAnalyzerText(0), silent);

  // 28800 is the last rate the driver's search tries.
  for (const char* rate : {"38400", "28800"}) {
    SCOPED_TRACE(rate);
    addInstrument(1, "KL86", static_cast<std::uint32_t>(std::stoul(rate)));
    EXPECT_FALSE(FindInstrument());
    const std::string otherRate = std::string("The analyzer on COM Port 1 answers at ") + rate +
                                  " bit/s, not at the 9600 bit/s set for the port. "
                                  "Please set its Baud Rate in the YARVIX Communication Setup.";
    EXPECT_EQ(analyzerAtAnotherRateText(0), otherRate);
    EXPECT_EQ(noAnalyzerText(0), otherRate);
    EXPECT_EQ(shellTables().baudCodePerPort[0], kDefaultBaudCode);
    EXPECT_FALSE(shellTables().autoBaudSearch);
    closeInstrumentPort(0);
  }

  addInstrument(1, "KL86");
  EXPECT_TRUE(FindInstrument());
  EXPECT_EQ(analyzerAtAnotherRateText(0), "");
}

TEST_F(LinkIdentification, IdentifyAnalyzerFillsTheSessionRecordAndSerialNumber) {
  ansiSessionAnalyzer().getAnalyzerInfoOnConnection = true;
  auto& sim = addInstrument(1, sim::withSerial(sim::yarvixProfile("Q5K"), "YX12345"));
  EXPECT_EQ(identifyAnalyzer(0), modelQ5K);
  EXPECT_EQ(linkState().identifiedVersion, 160);
  EXPECT_EQ(linkState().minimumSourceLevel, 40);
  EXPECT_EQ(ansiSessionAnalyzer().analyzerManufacturer, "Zentrick Electronics, Inc.");
  EXPECT_EQ(ansiSessionAnalyzer().analyzerModel, "Q5K");
  EXPECT_EQ(ansiSessionAnalyzer().analyzerSerialNo, "YX12345 ");
  const auto all = packets(sim);
  EXPECT_EQ(packetsAfterLast(all, {cmdIdentify}),
            (std::vector<Packet>{cmd(cmdReadCapabilities), sync(), cmd(cmdReadSerialNumber)}));

  // An audiometer on the analyzer port is identified but is no analyzer.
  sim.setProfile(sim::yarvixProfile("AU49"));
  EXPECT_EQ(identifyAnalyzer(0), modelAU49);
  EXPECT_EQ(linkState().minimumSourceLevel, 0);
}

TEST_F(LinkIdentification, PortAndBaudSearchFindsTheKL86AndKeepsWhereItWas) {
  writeSetting("Com Ports", "Analyzer Port", 1);
  writeSetting("BaudRates", "BaudRate0", 227);
  writeSetting("BaudRates", "BaudRate1", 227);
  writeSetting("Yarvix Communication", "AutoBaudSearch", true);
  loadLinkSettings();
  addInstrument(2, "KL86", 38400);

  EXPECT_EQ(checkAnalyzerConnection(), linkOk);
  EXPECT_EQ(shellState().analyzerPortIndex, 1);
  EXPECT_EQ(linkState().identifiedModelCode, modelKL86);
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "2");
  EXPECT_EQ(setting("BaudRates", "BaudRate1"), "67");
  EXPECT_EQ(setting("BaudRates", "BaudRate0"), "227");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "Analyzer: Yarvix KL86 found on COM Port 2 at baud rate: 38400");
  EXPECT_FALSE(pointerBusy);
  // The port stays open for the caller's next command.
  EXPECT_EQ(sendCommand(cmdReadState, 0, {}, 1, true), linkOk);
}

TEST_F(LinkIdentification, AnAnalyzerAt28800IsFoundAndKeptAtItsRate) {
  // 28800 bit/s, a rate the set-up offers, is the last the driver's search
  // tries from 9600: the port keeps its code, and the report names the rate.
  writeSetting("Com Ports", "Analyzer Port", 1);
  loadLinkSettings();
  addInstrument(1, "Q3K", 28800);
  EXPECT_EQ(checkAnalyzerConnection(), linkOk);
  EXPECT_EQ(setting("BaudRates", "BaudRate0"), "35");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "Analyzer: Yarvix Q3K found on COM Port 1 at baud rate: 28800");
}

TEST_F(LinkIdentification, NoInstrumentAnywhere) {
  writeSetting("Com Ports", "Analyzer Port", 4);
  loadLinkSettings();
  EXPECT_EQ(checkAnalyzerConnection(), linkPortOpenFailed);
  EXPECT_FALSE(linkState().linkOpen);
  EXPECT_EQ(shellState().analyzerPortIndex, 3);
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "4");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "Yarvix analyzer cannot be found");
  EXPECT_EQ(boxes.asked()[0].style.icon, BoxIcon::Exclamation);
}

TEST_F(LinkIdentification, AnalyzerSearchPassesAnAudiometerAndFindsTheAnalyzer) {
  writeSetting("Com Ports", "Analyzer Port", 3);
  loadLinkSettings();
  auto& audiometer = addInstrument(3, "AU49");
  addInstrument(4, "Q9K");
  EXPECT_EQ(searchInstrumentPort(3, 0), linkOk);
  EXPECT_EQ(shellState().analyzerPortIndex, 3);
  EXPECT_EQ(linkState().identifiedModelCode, modelQ9K);
  // An audiometer is no analyzer: it is asked once and the search moves on.
  int identifies = 0;
  for (const Packet& p : packets(audiometer)) identifies += p.code == cmdIdentify;
  EXPECT_EQ(identifies, 1);
  EXPECT_EQ(setting("Com Ports", "Audiometer Port"), "");

  // The audiometer search finds the AU49 and writes only its own keys.
  EXPECT_EQ(checkAudiometerConnection(), linkOk);
  EXPECT_EQ(shellState().audiometerPortIndex, 2);
  EXPECT_EQ(setting("Com Ports", "Audiometer Port"), "3");
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "4");
  EXPECT_EQ(boxes.last().text, "Audiometer: Yarvix AU49 found on COM Port 3 at Baud Rate: 9600");
}

TEST_F(LinkIdentification, SinglePortSearchTriesTheStoredPortOnly) {
  writeSetting("Yarvix Communication", "AutoBaudSearch", false);
  loadLinkSettings();
  shellState().analyzerPortIndex = 1;
  auto& other = addInstrument(1, "KL86");
  auto& old = addInstrument(2, sim::withVersion(sim::yarvixProfile("Q9K"), 1));
  EXPECT_EQ(searchInstrumentPort(3, 0), linkNotIdentified);
  EXPECT_FALSE(linkState().linkOpen);
  EXPECT_EQ(linkState().identifiedModelCode, modelNone);
  int identifies = 0;
  for (const Packet& p : packets(old)) identifies += p.code == cmdIdentify;
  EXPECT_EQ(identifies, 4);
  EXPECT_TRUE(packets(other).empty());
}

// What a found instrument leaves in the settings file (its port, its line
// rate, the office's audiometer) is said once where the file cannot take
// it: the next start would look for the instrument elsewhere, and judge the
// office's tests by another audiometer's limits, with no word.
TEST_F(LinkIdentification, WhatAFoundInstrumentLeavesInTheSettingsIsSaidWhenNotKept) {
  loadLinkSettings();
  addInstrument(1, "KL86");
  addInstrument(2, "AU49");
  // A folder that is gone refuses every write of the file.
  shellState().settingsFilePath = (home / "gone" / "Orvalis.ini").string();
  struct Case {
    std::function<LinkErrorCode()> check;
    const char* notKept;
    const char* found;
  };
  const Case cases[] = {
      {checkAnalyzerConnection, "The analyzer's port and line rate could not be kept: ",
       "Analyzer: Yarvix KL86 found on COM Port 1"},
      {checkAudiometerConnection, "The audiometer's port, line rate and model could not be kept: ",
       "Audiometer: Yarvix AU49 found on COM Port 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    boxes.clear();
    EXPECT_EQ(c.check(), linkOk);
    ASSERT_EQ(boxes.count(), 2u) << ::testing::PrintToString(boxes.texts());
    EXPECT_EQ(boxes.asked()[0].text.rfind(c.notKept, 0), 0u) << boxes.asked()[0].text;
    EXPECT_NE(boxes.asked()[0].text.find("(its folder does not exist)"), std::string::npos) << boxes.asked()[0].text;
    EXPECT_EQ(boxes.asked()[1].text.rfind(c.found, 0), 0u) << boxes.asked()[1].text;
  }
  // The office's audiometer alone, as a capture identifies it.
  boxes.clear();
  rememberOfficeAudiometer(modelAU47);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("The office's audiometer could not be kept: ", 0), 0u) << boxes.last().text;
}

TEST_F(LinkIdentification, AudiometerPortOperations) {
  shellState().audiometerPortIndex = 2;
  auto& sim = addInstrument(3, "AU49");
  EXPECT_TRUE(findAudiometerPortInstrument());
  EXPECT_EQ(linkState().audiometerPortMessage, "Yarvix Audiometer  found on COM Port 3");
  EXPECT_TRUE(identifyAudiometerPortInstrument());
  EXPECT_EQ(linkState().audiometerPortMessage, "Yarvix AU49");
  EXPECT_EQ(getAnalyzerModel(), modelAU49);
  // A refused identification empties the reply, which must not read as the Q9K's code.
  sim::refuseCommand(sim, cmdIdentify);
  EXPECT_EQ(getAnalyzerModel(), modelNone);

  shellState().audiometerPortIndex = 5;
  // The reply comes back all zero and reads as a Q9K too old to count.
  EXPECT_FALSE(identifyAudiometerPortInstrument());
  EXPECT_EQ(linkState().audiometerPortMessage, "No Instrument");
  EXPECT_EQ(getAnalyzerModel(), modelNone);
  EXPECT_EQ(boxes.last().text, "Can not initialize the serial port! Exiting...");
}

}  // namespace
}  // namespace orvalis::testing
