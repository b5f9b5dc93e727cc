// The same office audiograms read from a NOAH XML export through the
// program's XML import: each is read into a format-200 record as the module
// reads it, written out as NOAH writes an audiogram action into its export
// (conditions as member names, points as attributes), and the export
// imported; the office test that comes back shows every value the first one
// showed, but for the values the reading named as not carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

#include "NoahAudiograms.h"
#include "OfficeAudiograms.h"
#include "db/TestDeletion.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/AudiogramReader.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlImportRun.h"
#include "shell/Clock.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

// Member names as a NOAH export writes them, by the values they stand for.
using Names = std::vector<std::pair<std::int32_t, const char*>>;
const Names kSignals{{0, "UnKnown"}, {1, "NoSignal"}, {2, "Tone"}, {3, "Warble"}, {4, "NBN"}, {5, "SN"}, {6, "WN"},
                     {7, "PN"},      {8, "AUX"},      {9, "MIC"},  {21, "user1"}, {22, "user2"}, {23, "user3"}};
const Names kOutputs{{1, "NoSignalOutput"}, {2, "ACL"},  {3, "ACR"},  {4, "ACBin"}, {5, "BCL"},   {6, "BCR"},
                     {7, "BCBin"},          {8, "FFL"},  {9, "FFR"},  {10, "FFBin"}, {11, "IPL"}, {12, "IPR"},
                     {13, "IPBin"},         {21, "User1"}, {22, "User2"}, {23, "User3"}};
const Names kAuxParms{{0, "Unknown"}, {1, "NoAUXParm"}, {2, "MonoSyllabicWords"}, {3, "MultiSyllabicWords"},
                      {8, "SpondaicWords"}, {21, "User1"}};
const Names kConditions{{0, "Unknown"}, {1, "NoCondition"}, {2, "UnAided"}, {3, "Aided"}, {21, "User1"}};
const Names kPresentTypes{{0, "Unknown"}, {1, "NoPresentType"}, {2, "Continous"}, {3, "Pulse"}, {21, "User1"}};
const Names kTransTypes{{0, "Unknown"}, {1, "NoTransType"}, {2, "TDH39"}, {7, "B71"}, {21, "User1"}};
const Names kCalStands{{0, "Unknown"}, {1, "NoTransCalStand"}, {2, "ISO389"}, {21, "User1"}};
const Names kWeightings{{0, "Unknown"}, {1, "NodBWeighting"}, {2, "HTL"}, {3, "SPL"}, {5, "SL"}, {21, "User1"}};
const Names kStatuses{{0, "UnKnown"},      {1, "NoStatus"},   {2, "AlwaysResponse"}, {3, "NoResponse"},
                      {4, "NotMeasurable"}, {5, "DidNotTest"}, {6, "CouldNotTest"},   {21, "User1"}};

void named(std::string& xml, const char* attribute, std::int32_t value, const Names& names) {
  for (const auto& [v, name] : names)
    if (v == value) {
      xml += std::string(" ") + attribute + "=\"" + name + "\"";
      return;
    }
  ADD_FAILURE() << attribute << " " << value << " has no name in the export";
}

void number(std::string& xml, const char* attribute, std::int16_t value) {
  if (value != kNoValue) xml += std::string(" ") + attribute + "=\"" + std::to_string(value) + "\"";
}

std::string measCondElement(const TMeasCond& m) {
  std::string xml = "<MeasCond";
  named(xml, "SignalType1", m.SignalType1, kSignals);
  named(xml, "SignalType2", m.SignalType2, kSignals);
  named(xml, "SignalOuput1", m.SignalOuput1, kOutputs);
  named(xml, "SignalOuput2", m.SignalOuput2, kOutputs);
  named(xml, "AUXParm1", m.AUXParm1, kAuxParms);
  named(xml, "AUXParm2", m.AUXParm2, kAuxParms);
  named(xml, "Condition1", m.Condition1, kConditions);
  named(xml, "Condition2", m.Condition2, kConditions);
  named(xml, "PresentType1", m.PresentType1, kPresentTypes);
  named(xml, "PresentType2", m.PresentType2, kPresentTypes);
  named(xml, "TransType1", m.TransType1, kTransTypes);
  named(xml, "TransType2", m.TransType2, kTransTypes);
  named(xml, "TransCalStand1", m.TransCalStand1, kCalStands);
  named(xml, "TransCalStand2", m.TransCalStand2, kCalStands);
  named(xml, "dBWeighting1", m.dBWeighting1, kWeightings);
  named(xml, "dBWeighting2", m.dBWeighting2, kWeightings);
  return xml + "/>";
}

std::string pointElement(const TTonePoint& p) {
  std::string xml = "<TonePoint";
  number(xml, "Freq1", p.Freq1);
  number(xml, "Freq2", p.Freq2);
  number(xml, "Intensity1", p.Intensity1);
  number(xml, "Intensity2", p.Intensity2);
  if (p.Status != static_cast<EnTPointStatus>(kNoValue)) named(xml, "Status", p.Status, kStatuses);
  return xml + "/>";
}

std::string pointElement(const TSpeechPoint& p) {
  std::string xml = "<SpeechPoint";
  number(xml, "Intensity1", p.Intensity1);
  number(xml, "Intensity2", p.Intensity2);
  number(xml, "ScorePct", p.ScorePct);
  number(xml, "Words", p.Words);
  return xml + "/>";
}

const TTonePoint& resetPointOf(const TTonePoint&) { return initTonePoint; }
const TSpeechPoint& resetPointOf(const TSpeechPoint&) { return initSpeechPoint; }

// The audiograms of one kind, up to the last that holds anything; one that
// holds nothing before it stands empty, keeping the places of those after.
template <class Audiograms>
std::string kindElements(const char* kind, const Audiograms& audiograms) {
  using Point = typename Audiograms::value_type::PointType;
  auto empty = [&](const auto& a) {
    return a.measCond == initMeasCond &&
           std::all_of(a.Curve.begin(), a.Curve.end(), [](const Point& p) { return p == resetPointOf(p); });
  };
  std::size_t count = audiograms.size();
  while (count > 0 && empty(audiograms[count - 1])) --count;
  std::string xml;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& a = audiograms[i];
    if (empty(a)) {
      xml += std::string("<") + kind + "/>";
      continue;
    }
    xml += std::string("<") + kind + ">" + measCondElement(a.measCond);
    std::size_t points = a.Curve.size();
    while (points > 0 && a.Curve[points - 1] == resetPointOf(a.Curve[points - 1])) --points;
    for (std::size_t j = 0; j < points; ++j) xml += pointElement(a.Curve[j]);
    xml += std::string("</") + kind + ">";
  }
  return xml;
}

std::string exportOf(const TAudioSession200& record, const std::string& modified) {
  std::string xml = R"(<?xml version="1.0" encoding="utf-8"?><NOAH><CLIENTS>)"
                    R"(<CLIENT ClientNo="1001" FirstName="Ann" LastName="Lee"><SESSIONS><SESSION>)"
                    R"(<ACTION DataTypeCode="1" DataFmtCodeStd="200" LastModifiedDate=")" +
                    modified + R"("><Audiogram2xx>)";
  xml += kindElements("ToneTHRAudiogram", record.ToneTHRAudiogram);
  xml += kindElements("ToneUCLAudiogram", record.ToneUCLAudiogram);
  xml += kindElements("SpeechSRTAudiogram", record.SpeechSRTAudiogram);
  xml += kindElements("SpeechUCLAudiogram", record.SpeechUCLAudiogram);
  xml += kindElements("SpeechMCLAudiogram", record.SpeechMCLAudiogram);
  xml += kindElements("SpeechDLAudiogram", record.SpeechDLAudiogram);
  return xml + "</Audiogram2xx></ACTION></SESSION></SESSIONS></CLIENT></CLIENTS></NOAH>";
}

class XmlRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    previousClock = setClock(&clock);
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    noahxml::noahXmlState() = {};
    createInitConditions();
    client = static_cast<std::int32_t>(
        db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "1001"}, {"CliDel", 0}}));
  }
  void TearDown() override { setClock(previousClock); }
  std::shared_ptr<jet::Connection> db() { return jet::ConnectionRegistry::shared(shellState().currentDatabasePath); }

  TempProgramFolder folder;
  ManualClock clock{LocalDateTime{2024, 5, 6, 15, 45, 12, 0}};
  Clock* previousClock = nullptr;
  ScriptedMessageBoxes boxes;
  std::int32_t client = 0;
};

TEST_F(XmlRoundTrip, EveryOfficeAudiogramComesBackFromANoahExport) {
  for (const OfficeAudiogram& audiogram : officeAudiograms()) {
    SCOPED_TRACE(audiogram.name);
    const std::int32_t original = saveOfficeAudiogram(audiogram, client);
    ASSERT_GT(original, 0) << (boxes.count() ? boxes.last().text : "");

    auto record = std::make_unique<TAudioSession200>();
    clearAudioSession(*record);
    std::string comment;
    std::optional<LocalDateTime> date;
    ValuesNotCarried notCarried;
    ASSERT_TRUE(ReadAudiogramFromOrvalis(shellState().currentDatabasePath, original, *record, comment, date,
                                         &notCarried));
    EXPECT_EQ(notCarried, audiogram.notSent);
    std::string modified = audiogram.date + " " + audiogram.time + ":00";
    modified.erase(std::remove(modified.begin(), modified.begin() + 10, '/'), modified.begin() + 10);
    const std::filesystem::path file = folder / "exports" / (std::to_string(original) + ".xml");
    writeFile(file, exportOf(*record, modified));

    // The office's test is there still: the way back knows it.
    noahxml::noahXmlState().xmlImportPath = file.string();
    const std::int64_t tests = db()->scalar("SELECT COUNT(*) FROM Test").asInteger();
    noahxml::ImportXMLFile(file.string(), [](std::int32_t) { return true; });
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test").asInteger(), tests);
    EXPECT_NE(boxes.last().text.find("1 audiogram(s) sent to NOAH from this database, and in it still, were passed "
                                     "over."),
              std::string::npos)
        << boxes.last().text;
    // Deleted here, it comes back as a test of its own.
    db::deleteTestWithRows(*db(), original);
    noahxml::ImportXMLFile(file.string(), [](std::int32_t) { return true; });
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_NE(boxes.last().text.find("completed successfuly."), std::string::npos) << boxes.last().text;
    const auto cameBack = static_cast<std::int32_t>(db()->scalar("SELECT MAX(TstCode) FROM Test").asInteger());
    ASSERT_GT(cameBack, original) << "nothing came back";
    EXPECT_EQ(db()->scalar("SELECT CliCode FROM Test WHERE TstCode = ?", {cameBack}).asInteger(), client);
    EXPECT_EQ(shownValues(cameBack, client), expectedValues(audiogram, true));
  }
}

// What of a record a NOAH XML export carries: its points and the sixteen
// conditions of each audiogram; no notes, word lists or threshold types.
std::unique_ptr<TAudioSession200> asExported(const TAudioSession200& record) {
  auto exported = std::make_unique<TAudioSession200>(record);
  exported->toneNotes = TMeasurementsNotes{};
  exported->speechNotes = TMeasurementsNotes{};
  exported->forEachAudiogramArray([](auto& audiograms) {
    for (auto& a : audiograms) {
      a.measCond.lenWordListName = 0;
      a.measCond.wordListName.fill(0);
      a.measCond.speechThresholdType = th_Unknown;
    }
  });
  return exported;
}

// NOAH audiograms into the office through a NOAH XML export and the XML
// import, each opened in the audiogram window, a note typed and saved, and
// read back as the module sends it to NOAH: what comes back holds every
// value the export carried, or the import's closing message, the window
// or the reading named it.
TEST_F(XmlRoundTrip, EveryNoahAudiogramComesBackOrIsNamed) {
  int day = 0;
  for (const NoahAudiogram& audiogram : noahAudiograms()) {
    SCOPED_TRACE(audiogram.name);
    auto filled = std::make_unique<TAudioSession200>();
    clearAudioSession(*filled);
    audiogram.fill(*filled);
    const auto record = asExported(*filled);
    const std::string modified = "2024060" + std::to_string(++day) + " 10:00:00";
    const std::filesystem::path file = folder / "exports" / ("noah-" + std::to_string(day) + ".xml");
    writeFile(file, exportOf(*record, modified));
    noahxml::noahXmlState().xmlImportPath = file.string();
    noahxml::ImportXMLFile(file.string(), [](std::int32_t) { return true; });
    ASSERT_FALSE(boxes.texts().empty());
    const std::string closing = boxes.last().text;
    const std::vector<std::string> notStored = onRoad(audiogram.notStored, Road::Xml);
    if (notStored.empty()) {
      EXPECT_NE(closing.find("completed successfuly."), std::string::npos) << closing;
    } else {
      EXPECT_NE(closing.find("completed, but not everything in it could be imported."), std::string::npos) << closing;
      // Each named after its client and the audiogram's date, a line each.
      std::vector<std::string> named;
      std::istringstream lines(closing);
      const std::string of = ", audiogram of " + modified + ": ";
      for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find(of); at != std::string::npos) named.push_back(line.substr(at + of.size()));
      EXPECT_EQ(named, notStored) << closing;
    }
    const auto test = static_cast<std::int32_t>(db()->scalar("SELECT MAX(TstCode) FROM Test").asInteger());

    bool saved = false;
    const std::vector<std::string> opened = openTypeANoteAndSave(test, client, boxes, saved);
    ASSERT_TRUE(saved);
    const std::vector<std::string> notShown = onRoad(audiogram.notShown, Road::Xml);
    EXPECT_EQ(opened, notShown.empty() ? std::vector<std::string>{} : std::vector<std::string>{notShownText(notShown)});

    auto back = std::make_unique<TAudioSession200>();
    clearAudioSession(*back);
    std::string comment;
    std::optional<LocalDateTime> date;
    ValuesNotCarried notCarried;
    ASSERT_TRUE(ReadAudiogramFromOrvalis(shellState().currentDatabasePath, test, *back, comment, date, &notCarried));
    std::vector<std::string> notSent = onRoad(audiogram.notSentBack, Road::Xml);
    notSent.push_back("General Notes: 'Imported from NOAH on 2024/05/06 seen again'");
    EXPECT_EQ(notCarried, notSent);
    EXPECT_EQ(changedValues(noahValues(*record), noahValues(*back)), onRoad(audiogram.changed, Road::Xml));
  }
}

}  // namespace
}  // namespace orvalis::testing
