// The NOAH XML import from a small export, end to end, and its failures.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "ImportFixture.h"
#include "mapping/MappingErrors.h"
#include "noah/XmlAidsAndDates.h"
#include "noah/XmlValues.h"
#include "textcase/Utf8.h"

namespace orvalis::testing {
namespace {

using namespace noahxml;

TEST_F(ImportFixture, ImportsTheCheckedClientWithItsAidAndAudiogram) {
  const std::string file = writeExport("export.xml", kJaneAndAnn);
  ClientCheckList list;
  listXmlFile(list, file);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(list.texts(), (std::vector<std::string>{"Ann Roe", "Jane Doe"}));
  EXPECT_TRUE(list.rows[0].checked && list.rows[1].checked);
  EXPECT_EQ(noahXmlState().xmlImportPath, file);
  list.rows[0].checked = false;

  const ImportOutcome outcome = import(list);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(boxes.last().text, "Data transfer from the NOAH database file: " + file +
                                   " to the current Orvalis database completed successfuly.");
  const auto clients = db()->query("SELECT * FROM Client");
  ASSERT_EQ(clients.size(), 1u);
  const jet::Row& jane = clients[0];
  EXPECT_EQ(jane["CliName"].asText(), "Jane");
  EXPECT_EQ(jane["CliLastName"].asText(), "Doe");
  EXPECT_EQ(jane["CliNo"].asText(), "101");
  EXPECT_EQ(jane["CliAddress"].asText(), "12 Main St Apt 4");
  EXPECT_EQ(jane["CliGender"].asText(), "0");
  EXPECT_EQ(jane["CliBirthDate"].asText(), "1950-04-12");
  EXPECT_EQ(db()->scalar("SELECT AidModel FROM HearingAid").asText(), "Model-X");
  const jet::Row aid = db()->query("SELECT * FROM CliAid").at(0);
  EXPECT_EQ(aid["AidSerialNo"].asText(), "S-1");
  EXPECT_EQ(aid["AidEar"].asText(), "L");
  EXPECT_EQ(aid["HAComment"].asText(), "left aid");
  EXPECT_EQ(aid["CliCode"], jane["CliCode"]);
  const jet::Row test = db()->query("SELECT * FROM Test").at(0);
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 1);
  EXPECT_EQ(test["TstDate"].asText(), "2004-03-15");
  EXPECT_EQ(test["TstTime"].asText(), "14:30:00");
  EXPECT_EQ(test["CliCode"], jane["CliCode"]);
  EXPECT_EQ(db()->scalar("SELECT CurType FROM CurveParam").asInteger(), 30);
  const auto points = db()->query("SELECT CurDatXVal, CurDatYVal FROM CurveData ORDER BY rowid");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]["CurDatXVal"].asInteger(), 1000);
  EXPECT_EQ(points[0]["CurDatYVal"].asReal(), 25.0);
  EXPECT_EQ(points[1]["CurDatYVal"].asReal(), 40.0);

  // The same file again: Jane is found by the NOAH client number the
  // office holds for her, without a question; she holds the audiogram
  // already, which is not added twice, and the closing message says so.
  boxes.clear();
  const ImportOutcome again = import(list);
  EXPECT_EQ(boxes.count(), 1u) << boxes.texts().front();
  EXPECT_EQ(count("Client"), 1);
  EXPECT_EQ(count("HearingAid"), 1);
  EXPECT_EQ(count("CliAid"), 1);
  EXPECT_EQ(count("Test"), 1);
  EXPECT_EQ(count("CurveData"), 2);
  EXPECT_EQ(again.audiogramsHeld, 1);
  EXPECT_EQ(boxes.last().text, "Data transfer from the NOAH database file: " + file +
                                   " to the current Orvalis database completed successfuly. 1 audiogram(s) already in "
                                   "the database (same client, date, time and values) were passed over.");

  // The audiogram corrected in NOAH (45 dB at 2000 Hz where it was 40),
  // keeping its moment: that audiogram, changed, never a second one. The
  // person is asked with both shown: No keeps it as it is, and is not asked
  // again while the file holds it so; Yes, for the next correction,
  // changes it in place.
  const auto importCorrected = [&](const char* level, BoxAnswer answer) {
    std::string changed = kJaneAndAnn;
    changed.replace(changed.find("Intensity1=\"400\""), 16, std::string("Intensity1=\"") + level + "\"");
    writeFile(file, changed);
    boxes.clear();
    boxes.thenAnswer(answer);
    return import(list);
  };
  const auto questions = [&] {
    std::vector<std::string> asked;
    for (const std::string& text : boxes.texts())
      if (text.find("Do you want to take the change?") != std::string::npos) asked.push_back(text);
    return asked;
  };
  const std::int64_t audiogram = db()->scalar("SELECT TstCode FROM Test").asInteger();
  EXPECT_EQ(importCorrected("450", BoxAnswer::No).audiogramsKept, 1);
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("The audiogram of 2004/03/15 of the NOAH client Jane Doe (ClientNo 101) was copied by "
                                "an earlier import, and has been changed since in the file:\n- "),
            std::string::npos)
      << questions()[0];
  EXPECT_NE(questions()[0].find(", 2000 Hz: 40 here, 45 in the file\n\n"), std::string::npos) << questions()[0];
  EXPECT_EQ(importCorrected("450", BoxAnswer::Yes).audiogramsHeld, 1);
  EXPECT_TRUE(questions().empty());
  EXPECT_EQ(importCorrected("500", BoxAnswer::Yes).audiogramsChanged, 1);
  EXPECT_EQ(questions().size(), 1u);
  EXPECT_EQ(count("Test"), 1);
  EXPECT_EQ(db()->scalar("SELECT TstCode FROM Test").asInteger(), audiogram);
  EXPECT_EQ(db()->scalar("SELECT CurDatYVal FROM CurveData WHERE CurDatXVal = 2000").asReal(), 50.0);
  EXPECT_EQ(importCorrected("500", BoxAnswer::Yes).audiogramsHeld, 1);
  EXPECT_TRUE(questions().empty());
}

// Levels past the audiogram's scale (130 dB HL at 1 kHz, -25 at 2 kHz) are
// stored as the file gives them, and the closing message names each with
// its client and audiogram: the audiogram shows them marked, and no fitting
// takes them.
TEST_F(ImportFixture, AudiogramLevelsPastTheScaleAreStoredAsGivenAndNamed) {
  std::string text = kJaneAndAnn;
  text.replace(text.find("Intensity1=\"250\""), 16, "Intensity1=\"1300\"");
  text.replace(text.find("Intensity1=\"400\""), 16, "Intensity1=\"-250\"");
  const std::string file = writeExport("export.xml", text);
  ClientCheckList list;
  listXmlFile(list, file);
  list.rows[0].checked = false;
  const ImportOutcome outcome = import(list);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(db()->scalar("SELECT CurDatYVal FROM CurveData WHERE CurDatXVal = 1000").asReal(), 130.0);
  EXPECT_EQ(db()->scalar("SELECT CurDatYVal FROM CurveData WHERE CurDatXVal = 2000").asReal(), -25.0);
  ASSERT_EQ(outcome.levelsPastScale.size(), 2u);
  const std::string closing = boxes.last().text;
  EXPECT_NE(closing.find("These audiogram levels lie past the audiogram's scale (-20 to 120 dB HL). They are kept as "
                         "read, and marked wherever the audiogram shows them; no fitting takes them:\n- "),
            std::string::npos)
      << closing;
  EXPECT_NE(closing.find("audiogram of 20040315 14:30:00: R. Air HTL at 1000 Hz holds 130\n- "), std::string::npos)
      << closing;
  EXPECT_NE(closing.find("audiogram of 20040315 14:30:00: R. Air HTL at 2000 Hz holds -25"), std::string::npos)
      << closing;
  EXPECT_NE(closing.find("Jane Doe"), std::string::npos) << closing;
}

// Texts longer than their fields are stored cut to fit, and the closing
// message names each client and field cut; names are stored exactly.
TEST_F(ImportFixture, TextsCutToTheirFieldsAreNamedInTheClosingMessage) {
  const std::string address(300, 'a');
  const std::string first = "Søren Åsa Łucja Ёлка 山田 😀" + std::string(40, 'x');  // more than 50 characters
  const std::string file = writeExport("long.xml", "<CLIENTS><CLIENT ClientNo=\"8\" FirstName=\"" + first +
                                                       "\" LastName=\"Nyström\" Address1=\"" + address +
                                                       "\"/><CLIENT ClientNo=\"9\" FirstName=\"Ann\" "
                                                       "LastName=\"O'Neil\"/></CLIENTS>");
  ClientCheckList list;
  listXmlFile(list, file);
  const ImportOutcome outcome = import(list);
  ASSERT_TRUE(outcome.completed);
  EXPECT_EQ(db()->scalar("SELECT CliAddress FROM Client WHERE CliNo = '8'").asText(), std::string(250, 'a'));
  EXPECT_EQ(db()->scalar("SELECT CliLastName FROM Client WHERE CliNo = '8'").asText(), "Nyström");
  EXPECT_EQ(db()->scalar("SELECT CliLastName FROM Client WHERE CliNo = '9'").asText(), "O'Neil");
  const std::string stored = db()->scalar("SELECT CliName FROM Client WHERE CliNo = '8'").asText();
  EXPECT_EQ(first.rfind(stored, 0), 0u);  // its first characters, none broken
  ASSERT_EQ(outcome.cutTexts.size(), 1u);
  EXPECT_NE(outcome.cutTexts[0].find("client 1 (ClientNo 8, "), std::string::npos) << outcome.cutTexts[0];
  EXPECT_NE(outcome.cutTexts[0].find(": CliName (65 characters, 50 kept), CliAddress (300 characters, 250 kept)"),
            std::string::npos)
      << outcome.cutTexts[0];
  EXPECT_NE(boxes.last().text.find("\n\nTexts too long for their fields were cut to fit:\n- " + outcome.cutTexts[0]),
            std::string::npos)
      << boxes.last().text;
}

// A file written by hand: dates that are none are named with their client
// and field in the closing message; a name longer than its column is found
// again as stored, so a second and third import add no second client; a
// client without a first name is not stored, nor are its aid and
// audiogram, and the message names it.
TEST_F(ImportFixture, WhatTheImportCannotTakeIsNamed) {
  const std::string first(55, 'W');
  const std::string file = writeExport("hand.xml", R"(<CLIENTS>
    <CLIENT ClientNo="1" FirstName="Ann" LastName="Lee" BirthDate="19991332"><S><SESSION>
      <ACTION DataTypeCode="1" DataFmtCodeStd="200" LastModifiedDate="yesterday"><Audiogram2xx/></ACTION>
    </SESSION></S></CLIENT>
    <CLIENT ClientNo="2" FirstName=")" + first + R"(" LastName="Long" BirthDate="20010229"/>
    <CLIENT ClientNo="3" FirstName="" LastName="Nobody"><S><SESSION>
      <ACTION DataTypeCode="129" DataFmtCodeStd="100"><HADev1xx TypeName="Orphan" SerialNo="X-1"/></ACTION>
      <ACTION DataTypeCode="1" DataFmtCodeStd="200" LastModifiedDate="20040315 14:30:00"><Audiogram2xx/></ACTION>
    </SESSION></S></CLIENT>
  </CLIENTS>)");
  ClientCheckList list;
  listXmlFile(list, file);
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    boxes.clear();
    boxes.alwaysAnswer("Do you want to enter a new client with the same name?", BoxAnswer::No);
    const ImportOutcome outcome = import(list);
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(count("Client"), 2);
    EXPECT_EQ(count("CliAid"), 0);
    EXPECT_EQ(count("Test"), 1);
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Client WHERE CliBirthDate IS NOT NULL").asInteger(), 0);
    EXPECT_EQ(outcome.unreadDates,
              (std::vector<std::string>{"client 1 (ClientNo 1, Ann Lee): BirthDate '19991332'",
                                        "client 1 (ClientNo 1, Ann Lee): LastModifiedDate 'yesterday'",
                                        "client 2 (ClientNo 2, " + first + " Long): BirthDate '20010229'"}));
    EXPECT_EQ(outcome.clientsNotStored, (std::vector<std::string>{"client 3 (ClientNo 3,  Nobody)"}));
    const std::string closing = boxes.last().text;
    EXPECT_NE(closing.find("\n\nDates that are no dates were stored as none:\n- client 1 (ClientNo 1, Ann Lee): "
                           "BirthDate '19991332'\n- client 1 (ClientNo 1, Ann Lee): LastModifiedDate 'yesterday'\n- "
                           "client 2 (ClientNo 2, " + first + " Long): BirthDate '20010229'\n\nClients that could "
                           "not be stored were not imported, nor their hearing aids and audiograms:\n- client 3 "
                           "(ClientNo 3,  Nobody)"),
              std::string::npos)
        << closing;
  }
  EXPECT_EQ(db()->scalar("SELECT CliName FROM Client WHERE CliNo = '2'").asText(), std::string(50, 'W'));
}

// A run that takes no client (one without a name, one without a number)
// stores nothing and says so: never "completed".
TEST_F(ImportFixture, ARunThatTakesNoClientSaysNothingWasImported) {
  const std::string file = writeExport("none.xml", R"(<CLIENTS>
    <CLIENT ClientNo="3" FirstName="" LastName="Nobody"/>
    <CLIENT ClientNo="x4" FirstName="Ann" LastName="Lee"/>
  </CLIENTS>)");
  ClientCheckList list;
  listXmlFile(list, file);
  boxes.clear();
  const ImportOutcome outcome = import(list);
  EXPECT_EQ(count("Client"), 0);
  EXPECT_EQ(outcome.clientsTaken, 0);
  const std::string closing = boxes.last().text;
  EXPECT_EQ(closing.rfind("Nothing was imported from the NOAH database file: " + file + ".", 0), 0u) << closing;
  EXPECT_EQ(closing.find("completed"), std::string::npos) << closing;
  EXPECT_NE(closing.find("client 1 (ClientNo 3,  Nobody)"), std::string::npos) << closing;
  EXPECT_NE(closing.find("client 2 (ClientNo x4, Ann Lee)"), std::string::npos) << closing;
}

TEST_F(ImportFixture, AutomaticAidNamesCountPerClient) {
  const std::string file = writeExport("aids.xml", R"(<CLIENTS><CLIENT ClientNo="5" FirstName="A" LastName="B"><S><SESSION>
    <ACTION DataTypeCode="130" DataFmtCodeStd="100"><HADev1xx TypeName="Named"/></ACTION>
    <ACTION DataTypeCode="129" DataFmtCodeStd="100"><HADev1xx/></ACTION>
    <ACTION DataTypeCode="129" DataFmtCodeStd="100" Removed="1"><HADev1xx TypeName="Gone"/></ACTION>
    <ACTION DataTypeCode="129" DataFmtCodeStd="100"><Other/><HADev1xx SerialNo="Own"/></ACTION>
    <ACTION DataTypeCode="1" DataFmtCodeStd="100"/>
  </SESSION></S></CLIENT></CLIENTS>)");
  ClientCheckList list;
  listXmlFile(list, file);
  const ImportOutcome outcome = import(list);
  EXPECT_EQ(outcome.format100Audiograms, 1);
  const auto aids = db()->query(
      "SELECT AidModel, AidSerialNo, AidEar FROM CliAid JOIN HearingAid USING (AidCode) ORDER BY CliAidCode");
  std::vector<std::string> seen;
  for (const auto& a : aids)
    seen.push_back(a["AidModel"].asText() + "|" + a["AidSerialNo"].asText() + "|" + a["AidEar"].asText());
  EXPECT_EQ(seen, (std::vector<std::string>{"Named|OV-Auto: 1|R", "OV-Auto: 1|OV-Auto: 2|L", "OV-Auto: 2|OV-Auto: 3|L"}));
  EXPECT_EQ(boxes.last().text.find("1 audiogram(s) in format 100 were passed over.") != std::string::npos, true);
}

TEST_F(ImportFixture, AnErrorEndsTheRunAndTakesItBack) {
  const std::string file = writeExport("bad.xml", R"(<CLIENTS><CLIENT ClientNo="7" FirstName="C" LastName="D"><S><SESSION>
    <ACTION DataTypeCode="129" DataFmtCodeStd="100"><HADev1xx TypeName="M"/></ACTION>
    <ACTION DataTypeCode="1" DataFmtCodeStd="200"><Audiogram2xx><SpeechMCLAudiogram>
      <MeasCond SignalOuput1="ACL"/><SpeechPoint Intensity1="600"/><SpeechPoint ScorePct="9000"/>
    </SpeechMCLAudiogram></Audiogram2xx></ACTION>
  </SESSION></S></CLIENT></CLIENTS>)");
  ClientCheckList list;
  listXmlFile(list, file);
  const auto before = count("Client") + count("HearingAid") + count("CliAid") + count("Test");
  const ImportOutcome outcome = import(list);
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(boxes.last().text, "ImportXMLFile_Error: Subscript out of range. 9 Nothing was imported. The import stopped "
                               "at client 1 (ClientNo 7, C D), element SpeechPoint, line 4.");
  EXPECT_EQ(count("Client") + count("HearingAid") + count("CliAid") + count("Test"), before);
}

// One bad value refuses the whole file, and the box says where it stands:
// the client, the element, the attribute with its text, and the line. A
// text that is not UTF-8 is refused the same way, never stored as it stands.
TEST_F(ImportFixture, ABadValueRefusesTheFileAndTheBoxSaysWhere) {
  struct Case {
    const char* good;
    std::string bad;
    const char* error;
    const char* element;
    const char* attribute;
    const char* shown;  // the text the box shows, empty when it shows none
  };
  const std::vector<Case> cases = {
      {"Freq1=\"1000\"", "Freq1=\"nan\"", "Type mismatch. 13", "TonePoint", "Freq1", "nan"},
      {"Intensity1=\"400\"", "Intensity1=\"loud\"", "Type mismatch. 13", "TonePoint", "Intensity1", "loud"},
      {"Freq1=\"2000\"", "Freq1=\"inf\"", "Type mismatch. 13", "TonePoint", "Freq1", "inf"},
      {"Intensity1=\"250\"", "Intensity1=\"40000\"", "Overflow. 6", "TonePoint", "Intensity1", "40000"},
      {"DataTypeCode=\"1\"", "DataTypeCode=\"x\"", "Type mismatch. 13", "ACTION", "DataTypeCode", "x"},
      {"Sex=\"2\"", "Sex=\"\"", "Type mismatch. 13", "CLIENT", "Sex", ""},
      {"FirstName=\"Jane\"", "FirstName=\"J\xFF\xFE\xC3ne\"", "the text is not UTF-8. 5", "CLIENT", "FirstName", nullptr},
      {"SerialNo=\"S-1\"", "SerialNo=\"S\xC0\xAF\"", "the text is not UTF-8. 5", "HADev1xx", "SerialNo", nullptr},
      {"Description=\"left aid\"", "Description=\"left \xED\xA0\x80\"", "the text is not UTF-8. 5", "ACTION",
       "Description", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    std::string text = kJaneAndAnn;
    const std::size_t at = text.find(c.good);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.good).size(), c.bad);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    const std::string file = writeExport("bad.xml", text);
    ClientCheckList list;
    listXmlFile(list, file);
    boxes.clear();
    const ImportOutcome outcome = import(list);
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(count("Client") + count("HearingAid") + count("CliAid") + count("Test"), 0);
    ASSERT_EQ(boxes.count(), 1u);
    const std::string& box = boxes.last().text;
    EXPECT_EQ(box.rfind("ImportXMLFile_Error: ", 0), 0u) << box;
    EXPECT_NE(box.find(std::string(c.error) + " Nothing was imported. The import stopped at client 1 (ClientNo 101"),
              std::string::npos)
        << box;
    std::string place = std::string("element ") + c.element + ", attribute " + c.attribute;
    if (c.shown) place += " = \"" + std::string(c.shown) + "\"";
    EXPECT_NE(box.find(place + ", line " + std::to_string(line) + "."), std::string::npos) << box;
    EXPECT_TRUE(utf8::isValid(box)) << box;  // no raw bytes of the file in the box
  }
}

TEST_F(ImportFixture, NumbersOfTheExport) {
  struct Case {
    const char* text;
    int bits;
    std::int32_t value;
    int error;
  };
  const Case cases[] = {{"12.5", 16, 12, 0},  {"13.5", 16, 14, 0}, {"-7", 16, -7, 0},   {"", 16, 0, 13},
                        {"12a", 32, 0, 13},   {"40000", 16, 0, 6}, {"40000", 32, 40000, 0}, {"2147483648", 32, 0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      EXPECT_EQ(xmlWholeNumber(c.text, c.bits), c.value);
      EXPECT_EQ(c.error, 0);
    } catch (const noahmodule::MappingError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST_F(ImportFixture, MissingAndBrokenFilesAreRefusedAndTargetCurvesRepaired) {
  ClientCheckList list;
  listXmlFile(list, (folder / "exports" / "none.xml").string());
  EXPECT_EQ(boxes.last().text, "The file '" + (folder / "exports" / "none.xml").string() + "' does not exist.");
  EXPECT_TRUE(list.rows.empty());

  const std::string broken = writeExport("broken.xml", "<CLIENTS><CLIENT ClientNo=\"1\"></CLIENTS>");
  listXmlFile(list, broken);
  EXPECT_EQ(boxes.last().text.rfind("Selected file cannot be read properly. Please make sure the selected file is not "
                                    "corrupt and is a standard XML file. (Note: XML Parsing Error: ",
                                    0),
            0u);
  EXPECT_TRUE(list.rows.empty());

  const std::string original = "<CLIENTS>\r\n<CLIENT ClientNo=\"3\" FirstName=\"Eve\" LastName=\"Fox\">\r\n"
                               "<TargetCurve><a></b></TargetCurve>\r\n</CLIENT>\r\n</CLIENTS>\r\n";
  const std::string repairable = writeExport("target.xml", original);
  boxes.clear();
  listXmlFile(list, repairable);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(list.texts(), std::vector<std::string>{"Eve Fox"});
  const std::string copy = noahXmlState().xmlImportPath;
  EXPECT_NE(copy, repairable);
  EXPECT_NE(std::filesystem::path(copy).parent_path(), std::filesystem::path(repairable).parent_path());
  EXPECT_EQ(readFile(copy), "<CLIENTS>\r\n<CLIENT ClientNo=\"3\" FirstName=\"Eve\" LastName=\"Fox\">\r\n"
                            "<TargetCurve></TargetCurve>\r\n</CLIENT>\r\n</CLIENTS>\r\n");
  EXPECT_EQ(readFile(repairable), original);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "exports"), {}), 2);
  import(list);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(count("Client"), 1);
}

TEST_F(ImportFixture, TheListSortsWithoutCaseAndAnswersForTheFirstRowOfANumber) {
  ClientCheckList list;
  list.add("bob Z", 2);
  list.add("Anna Y", 1);
  list.add("Carl X", 2);
  EXPECT_EQ(list.texts(), (std::vector<std::string>{"Anna Y", "bob Z", "Carl X"}));
  list.rows[1].checked = false;
  EXPECT_FALSE(isClientChecked(list, 2));
  EXPECT_TRUE(isClientChecked(list, 1));
  EXPECT_FALSE(isClientChecked(list, 9));
  list.checkAll(true);
  EXPECT_TRUE(isClientChecked(list, 2));
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

using namespace noahxml;

// An export of two John Smiths, each with an audiogram action.
std::string twoJohnSmiths(const char* born7, const char* born8, const std::vector<std::string>& tested8) {
  std::string actions;
  for (const std::string& day : tested8)
    actions += "<ACTION DataTypeCode=\"1\" DataFmtCodeStd=\"200\" LastModifiedDate=\"" + day +
               " 09:00:00\"><Audiogram2xx><ToneTHRAudiogram><MeasCond SignalOuput1=\"ACR\"/>"
               "<TonePoint Freq1=\"1000\" Intensity1=\"450\"/></ToneTHRAudiogram></Audiogram2xx></ACTION>";
  const auto born = [](const char* day) { return *day ? std::string(" BirthDate=\"") + day + "\"" : std::string(); };
  return "<NOAH><CLIENTS><CLIENT ClientNo=\"7\" FirstName=\"John\" LastName=\"Smith\"" + born(born7) +
         "><SESSIONS><SESSION><ACTION DataTypeCode=\"1\" DataFmtCodeStd=\"200\" LastModifiedDate=\"20200112 09:00:00\">"
         "<Audiogram2xx><ToneTHRAudiogram><MeasCond SignalOuput1=\"ACR\"/><TonePoint Freq1=\"1000\" Intensity1=\"200\"/>"
         "</ToneTHRAudiogram></Audiogram2xx></ACTION></SESSION></SESSIONS></CLIENT>"
         "<CLIENT ClientNo=\"8\" FirstName=\"John\" LastName=\"Smith\"" + born(born8) +
         "><SESSIONS><SESSION>" + actions + "</SESSION></SESSIONS></CLIENT></CLIENTS></NOAH>";
}

// Two John Smiths, born on other days or not known to be: the first export
// stores two clients without asking, and a later export of both gives each
// its own new audiogram; none is doubled, and none is filed on the other.
TEST_F(ImportFixture, NamesakesKeepTheirOwnAudiograms) {
  for (const auto& [born7, born8] : {std::pair{"19500101", "19880202"}, std::pair{"", ""}}) {
    SCOPED_TRACE(*born7 ? "with birth dates" : "without");
    db()->execute("DELETE FROM Client");
    db()->execute("DELETE FROM Test");
    ClientCheckList list;
    listXmlFile(list, writeExport("first.xml", twoJohnSmiths(born7, born8, {"20200112"})));
    EXPECT_EQ(list.rows.at(0).shown(), std::string("John Smith (ClientNo 7") + (*born7 ? ", born 1950/01/01)" : ")"));
    boxes.clear();
    ASSERT_TRUE(import(list).completed);
    EXPECT_EQ(boxes.count(), 1u) << boxes.texts().front();  // the closing box alone: no question
    listXmlFile(list, writeExport("later.xml", twoJohnSmiths(born7, born8, {"20200112", "20210112"})));
    boxes.clear();
    const ImportOutcome later = import(list);
    EXPECT_EQ(boxes.count(), 1u) << boxes.texts().front();
    EXPECT_EQ(later.audiogramsHeld, 2);  // each client's 2020 audiogram
    const auto days = [this](const char* number) {
      return db()->scalar("SELECT GROUP_CONCAT(TstDate) FROM (SELECT TstDate FROM Test JOIN Client USING (CliCode) "
                          "WHERE CliNo = ? ORDER BY TstDate)",
                          {jet::Value(number)})
          .asText();
    };
    EXPECT_EQ(count("Client"), 2);
    EXPECT_EQ(days("7"), "2020-01-12");
    EXPECT_EQ(days("8"), "2020-01-12,2021-01-12");
  }
}

// A John Smith entered here by hand, with nothing but the name in common:
// the question shows both sides, with the birth date in the office's
// format as the list shows it, and says what each answer does; the answer
// is honoured.
TEST_F(ImportFixture, ANameAloneIsAskedWithBothSidesShown) {
  shellState().generalDateFormat = "dd/mm/yyyy";
  for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "No");
    db()->execute("DELETE FROM Client");
    db()->execute("DELETE FROM Test");
    const auto here = db()->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliAddress", "1 Birch Rd"}});
    ClientCheckList list;
    listXmlFile(list, writeExport("one.xml", "<CLIENTS><CLIENT ClientNo=\"7\" FirstName=\"John\" LastName=\"Smith\" "
                                             "BirthDate=\"19500201\" Address1=\"12 Oak Ave\" PhoneHome=\"555-0001\"/>"
                                             "</CLIENTS>"));
    EXPECT_EQ(list.rows.at(0).shown(), "John Smith (ClientNo 7, born 01/02/1950)");
    boxes.clear();
    boxes.thenAnswer(answer);
    ASSERT_TRUE(import(list).completed);
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.texts().front(),
              " Another Client already have the same full name (John Smith) in Orvalis System,\n\n"
              "John Smith\n   in this office:\n      no number, no birth date\n      1 Birch Rd\n   in the file:\n      "
              "number 7, born 01/02/1950, phone 555-0001\n      12 Oak Ave\n\nDo you want to "
              "enter a new client with the same name?\nYes: a new client is added, with the file's audiograms and "
              "hearing aids.\nNo: the file's audiograms and hearing aids are put on the client in this office; it "
              "keeps the NOAH client number 7, by which it is found again.");
    EXPECT_EQ(count("Client"), answer == BoxAnswer::Yes ? 2 : 1);
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Client WHERE CliCode = ?", {here}).asInteger(), 1);
    // Taken, the client here keeps the NOAH number: the next import finds it by it.
    EXPECT_EQ(db()->scalar("SELECT IFNULL(CliNo, '') FROM Client WHERE CliCode = ?", {here}).asText(),
              answer == BoxAnswer::Yes ? "" : "7");
  }
}

// A client deleted here is nobody's match: the export's client is added
// anew with its audiogram and aid, without a question, and nothing is
// filed on the deleted one.
TEST_F(ImportFixture, ADeletedClientIsNobodysMatch) {
  const auto deleted = db()->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "7"},
                                               {"CliBirthDate", "1950-01-01"}, {"CliDel", true}});
  ClientCheckList list;
  listXmlFile(list, writeExport("deleted.xml", twoJohnSmiths("19500101", "", {})));
  list.rows.at(1).checked = false;  // John Smith 8
  boxes.clear();
  ASSERT_TRUE(import(list).completed);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Data transfer from the NOAH database file: " +
                                                    noahXmlState().xmlImportPath +
                                                    " to the current Orvalis database completed successfuly."});
  EXPECT_EQ(count("Client"), 2);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {deleted}).asInteger(), 0);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test JOIN Client USING (CliCode) WHERE CliDel = 0").asInteger(), 1);
}

// An office client that holds another number (one the older import or a
// clerk gave it) is not left out: born on the same day, at the same
// address, it is put to the person with both sides shown; two clients of
// the file linked to one client here are both asked about, the second once
// the first is said to be another person.
TEST_F(ImportFixture, AnotherNumberOrATieIsAsked) {
  const auto jane = db()->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}, {"CliNo", "C100"},
                                            {"CliBirthDate", "1950-04-12"}, {"CliAddress", "12 Main St"}});
  const auto janeDoe = [](int number, const char* more) {
    return "<CLIENT ClientNo=\"" + std::to_string(number) + "\" FirstName=\"Jane\" LastName=\"Doe\" " + more +
           "><SESSIONS><SESSION><ACTION DataTypeCode=\"1\" DataFmtCodeStd=\"200\" LastModifiedDate=\"2020011" +
           std::to_string(number % 10) + " 10:00:00\"><Audiogram2xx><ToneTHRAudiogram><MeasCond SignalOuput1=\"ACR\"/>"
           "<TonePoint Freq1=\"1000\" Intensity1=\"200\"/></ToneTHRAudiogram></Audiogram2xx></ACTION></SESSION>"
           "</SESSIONS></CLIENT>";
  };
  struct Case {
    std::string clients;
    std::vector<BoxAnswer> answers;
    std::vector<std::string> asked;  // the file's side of each question
    std::string held;                // the days of the audiograms Jane Doe C100 holds
    long long added;
  };
  const Case cases[] = {
      {janeDoe(101, "BirthDate=\"19500412\" Address1=\"12 Main St\""), {BoxAnswer::No},
       {"in the file:\n      number 101, born 1950/04/12"}, "2020-01-11", 0},
      {janeDoe(101, "BirthDate=\"19500412\" Address1=\"12 Main St\""), {BoxAnswer::Yes},
       {"in the file:\n      number 101, born 1950/04/12"}, "", 1},
      {janeDoe(101, "") + janeDoe(102, ""), {BoxAnswer::Yes, BoxAnswer::No},
       {"in the file:\n      number 101, no birth date", "in the file:\n      number 102, no birth date"},
       "2020-01-12", 1},
      {janeDoe(101, "") + janeDoe(102, ""), {BoxAnswer::Yes, BoxAnswer::Yes},
       {"in the file:\n      number 101, no birth date", "in the file:\n      number 102, no birth date"}, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clients.size() + c.answers.size());
    db()->execute("DELETE FROM Client WHERE CliCode <> ?", {jane});
    db()->execute("UPDATE Client SET CliNo = 'C100'");
    // Each case starts from an office that was never asked.
    db()->execute("DROP TABLE IF EXISTS ClientLinks");
    db()->execute("DELETE FROM Test");
    ClientCheckList list;
    listXmlFile(list, writeExport("jane.xml", "<CLIENTS>" + c.clients + "</CLIENTS>"));
    boxes.clear();
    for (BoxAnswer answer : c.answers) boxes.thenAnswer(answer);
    ASSERT_TRUE(import(list).completed);
    ASSERT_EQ(boxes.count(), c.asked.size() + 1);
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_NE(boxes.texts()[i].find("   in this office:\n      number C100, born 1950/04/12\n      12 Main St\n   " +
                                      c.asked[i]),
                std::string::npos)
          << boxes.texts()[i];
    }
    EXPECT_EQ(db()->scalar("SELECT IFNULL(GROUP_CONCAT(TstDate), '') FROM Test WHERE CliCode = ?", {jane}).asText(),
              c.held);
    EXPECT_EQ(count("Client"), 1 + c.added);
  }
}

// An aid without a serial number is found again by its owner and model,
// not by its place among the client's aid actions: an earlier action
// removed in NOAH does not double it, and a file with k such aids of a
// client and an office with m adds k - m.
TEST_F(ImportFixture, ASerialLessAidIsFoundByOwnerAndModel) {
  const auto exportWith = [](const char* removed, int serialLess) {
    std::string actions = std::string("<ACTION DataTypeCode=\"129\" DataFmtCodeStd=\"100\" Removed=\"") + removed +
                          "\"><HADev1xx TypeName=\"Elite\" SerialNo=\"E1\"/></ACTION>";
    for (int i = 0; i < serialLess; ++i)
      actions += "<ACTION DataTypeCode=\"130\" DataFmtCodeStd=\"100\"><HADev1xx TypeName=\"Vita 3\"/></ACTION>";
    return "<CLIENTS><CLIENT ClientNo=\"7\" FirstName=\"John\" LastName=\"Smith\"><SESSIONS><SESSION>" + actions +
           "</SESSION></SESSIONS></CLIENT></CLIENTS>";
  };
  const std::pair<const char*, int> runs[] = {{"0", 1}, {"1", 1}, {"1", 2}, {"0", 2}, {"0", 1}};
  const long long vitas[] = {1, 1, 2, 2, 2};
  for (std::size_t run = 0; run < std::size(runs); ++run) {
    SCOPED_TRACE(run);
    ClientCheckList list;
    listXmlFile(list, writeExport("aids.xml", exportWith(runs[run].first, runs[run].second)));
    ASSERT_TRUE(import(list).completed);
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CliAid JOIN HearingAid USING (AidCode) WHERE AidModel = 'Vita 3'")
                  .asInteger(),
              vitas[run]);
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CliAid WHERE IFNULL(CliCode, 0) = 0").asInteger(), 0);
  }
}

// Five hearing-aid actions of one model without a serial number (one with
// an empty SerialNo) for four clients, imported three times: five aids,
// each with its owner, each named by its place among its client's aids.
TEST_F(ImportFixture, AidsWithoutASerialStayWithTheirOwners) {
  const auto client = [](int number, const char* first, const char* last, int aids) {
    std::string text = "<CLIENT ClientNo=\"" + std::to_string(number) + "\" FirstName=\"" + first + "\" LastName=\"" +
                       last + "\"><SESSIONS><SESSION>";
    for (int a = 0; a < aids; ++a)
      text += std::string("<ACTION DataTypeCode=\"129\" DataFmtCodeStd=\"100\"><HADev1xx TypeName=\"Vita 3\"") +
              (number == 9 ? " SerialNo=\"\"" : "") + "/></ACTION>";
    return text + "</SESSION></SESSIONS></CLIENT>";
  };
  const std::string file = writeExport("aids.xml", "<CLIENTS>" + client(7, "John", "Smith", 1) +
                                                       client(8, "John", "Smith", 1) + client(9, "Gro", "Berg", 2) +
                                                       client(10, "Per", "Holm", 1) + "</CLIENTS>");
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    ClientCheckList list;
    listXmlFile(list, file);
    boxes.clear();
    const ImportOutcome outcome = import(list);
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.failedStores, 0);
    EXPECT_EQ(boxes.count(), 1u) << boxes.texts().front();
    std::vector<std::string> aids;
    for (const jet::Row& row : db()->query("SELECT CliNo, AidSerialNo FROM CliAid JOIN Client USING (CliCode) "
                                           "JOIN HearingAid USING (AidCode) WHERE AidModel = 'Vita 3' ORDER BY CliAidCode"))
      aids.push_back(row.at(0).asText() + " " + row.at(1).asText());
    EXPECT_EQ(aids, (std::vector<std::string>{"7 OV-Auto: 1", "8 OV-Auto: 1", "9 OV-Auto: 1", "9 OV-Auto: 2",
                                              "10 OV-Auto: 1"}));
    EXPECT_EQ(count("CliAid"), 5);
  }
}


// Another workstation on the same office: at every box the import raises it
// begins a write of its own, which the office refuses at once while the
// import holds it; at the question about Eve Kim it deletes her (the
// office's own way, a flag) and Fay Orr (the row itself).
class DeskBeside : public MessageBoxResponder {
 public:
  explicit DeskBeside(ScriptedMessageBoxes& boxes) : boxes_(boxes) {}
  std::vector<std::string> heldDuring;  // the boxes raised while the office was held

  BoxAnswer respond(const MessageBoxRequest& request) override {
    const bool askedAboutEve =
        request.style.buttons == BoxButtons::YesNo && request.text.find("(Eve Kim)") != std::string::npos;
    sqlite3* other = nullptr;
    sqlite3_open(shellState().currentDatabasePath.c_str(), &other);
    sqlite3_busy_timeout(other, 0);
    if (sqlite3_exec(other,
                     askedAboutEve ? "UPDATE Client SET CliDel = 1 WHERE CliLastName = 'Kim'; "
                                     "DELETE FROM Client WHERE CliLastName = 'Orr'"
                                   : "BEGIN IMMEDIATE; ROLLBACK;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      heldDuring.push_back(request.text);
    sqlite3_close(other);
    return boxes_.respond(request);
  }

 private:
  ScriptedMessageBoxes& boxes_;
  MessageBoxResponderOverride override_{this};
};

std::string audiogramAction(int level) {
  return R"(<ACTION DataTypeCode="1" DataFmtCodeStd="200" LastModifiedDate="20040315 14:30:00"><Audiogram2xx>
      <ToneTHRAudiogram><MeasCond SignalOuput1="ACR"/><TonePoint Freq1="1000" Intensity1=")" +
         std::to_string(level) + R"("/></ToneTHRAudiogram></Audiogram2xx></ACTION>)";
}

std::string aidAction(const std::string& model, const std::string& serial) {
  return R"(<ACTION DataTypeCode="129" DataFmtCodeStd="100"><HADev1xx TypeName=")" + model + "\" SerialNo=\"" +
         serial + "\"/></ACTION>";
}

// Records the office refuses one at a time (rules of its own, a client
// another workstation deleted while the question about her was open) are
// left out while the run holds the office without a box: a box then would
// keep every other workstation waiting on it. Each failure's words are said
// in the closing message with its client, once, and the other records are
// stored. Nothing of a file's client is written under an office client
// deleted after the match: no NOAH number or link, no aid, no audiogram.
TEST_F(ImportFixture, ARecordsFailureIsSaidOnceTheOfficeIsFree) {
  db()->execute("CREATE TRIGGER refuse_client BEFORE INSERT ON Client WHEN NEW.CliLastName = 'Refused' "
                "BEGIN SELECT RAISE(ABORT, 'no such client here'); END");
  db()->execute("CREATE TRIGGER refuse_model BEFORE INSERT ON HearingAid WHEN NEW.AidModel = 'Refused model' "
                "BEGIN SELECT RAISE(ABORT, 'no such model here'); END");
  db()->execute("CREATE TRIGGER refuse_level BEFORE INSERT ON CurveData WHEN NEW.CurDatYVal = 99 "
                "BEGIN SELECT RAISE(ABORT, 'no such level here'); END");
  const auto eve = db()->insert("Client", {{"CliName", "Eve"}, {"CliLastName", "Kim"}});
  const auto fay = db()->insert("Client", {{"CliName", "Fay"}, {"CliLastName", "Orr"}, {"CliNo", "106"}});
  const auto client = [](int number, const std::string& first, const std::string& last, const std::string& actions) {
    return "<CLIENT ClientNo=\"" + std::to_string(number) + "\" FirstName=\"" + first + "\" LastName=\"" + last +
           "\"><S><SESSION>" + actions + "</SESSION></S></CLIENT>";
  };
  ClientCheckList list;
  listXmlFile(list, writeExport("refused.xml", "<CLIENTS>" +
                                                   client(101, "Ann", "Lee", aidAction("Model-X", "S-1") + audiogramAction(250)) +
                                                   client(102, "Bea", "Refused", aidAction("Model-X", "S-2") + audiogramAction(250)) +
                                                   client(103, "Cal", "Moe", aidAction("Refused model", "S-3") + audiogramAction(250)) +
                                                   client(104, "Dee", "Poe", audiogramAction(990)) +
                                                   client(105, "Eve", "Kim", aidAction("Model-X", "S-5") + audiogramAction(250)) +
                                                   client(106, "Fay", "Orr", aidAction("Model-X", "S-6") + audiogramAction(250)) +
                                                   "</CLIENTS>"));
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);  // Eve Kim of the file is the one here
  DeskBeside beside(boxes);
  const ImportOutcome outcome = import(list);
  ASSERT_TRUE(outcome.completed);
  EXPECT_EQ(beside.heldDuring, std::vector<std::string>{});
  ASSERT_EQ(boxes.count(), 2u) << ::testing::PrintToString(boxes.texts());

  struct Failed {
    const char* client;  // its place, named once in the closing message
    const char* said;    // the failure's own words, after its client
    const char* cause;   // the office's words within them
  };
  constexpr const char* kDeleted =
      ": Another user has deleted this client since it was shown here, so the file's client and its hearing aids "
      "and audiograms were not stored.";
  const Failed failed[] = {
      {"client 2 (ClientNo 102, Bea Refused)", ": SaveClientToOrvalis_Error: An error occured while saving the record. ",
       "no such client here"},
      {"client 3 (ClientNo 103, Cal Moe)", ": SaveXMLAidToOrvalis_Error: ", "no such model here"},
      {"client 4 (ClientNo 104, Dee Poe)", ": SaveAudiogramToOrvalis_ERROR: ", "no such level here"},
      {"client 5 (ClientNo 105, Eve Kim)", kDeleted, ""},
      {"client 6 (ClientNo 106, Fay Orr)", kDeleted, ""},
  };
  EXPECT_EQ(outcome.failedStores, 5);
  const std::string closing = boxes.last().text;
  EXPECT_NE(closing.find(" 5 record(s) could not be stored.\n\nWhat could not be stored:"), std::string::npos)
      << closing;
  for (const Failed& f : failed) {
    SCOPED_TRACE(f.client);
    const std::size_t at = closing.find(std::string("\n- ") + f.client + f.said);
    ASSERT_NE(at, std::string::npos) << closing;
    EXPECT_NE(closing.substr(at, closing.find('\n', at + 1) - at).find(f.cause), std::string::npos) << closing;
    EXPECT_EQ(closing.find(f.client, at + 4), std::string::npos) << "named twice";
  }
  // Under the clients deleted meanwhile, as the office holds them now.
  const bool linksKept =
      db()->scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ClientLinks'").asInteger() > 0;
  for (const auto code : {eve, fay}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Client WHERE CliCode = ? AND IFNULL(CliNo, '') <> ''", {code})
                  .asInteger(),
              0);
    if (linksKept) {
      EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM ClientLinks WHERE CliCode = ?", {code}).asInteger(), 0);
    }
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CliAid WHERE CliCode = ?", {code}).asInteger(), 0);
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {code}).asInteger(), 0);
  }
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo IN ('S-5', 'S-6')").asInteger(), 0);

  std::vector<std::string> stored;
  for (const jet::Row& row :
       db()->query("SELECT CliLastName, (SELECT COUNT(*) FROM Test WHERE Test.CliCode = Client.CliCode), "
                   "(SELECT group_concat(AidSerialNo) FROM CliAid WHERE CliAid.CliCode = Client.CliCode) "
                   "FROM Client WHERE CliDel = 0 ORDER BY CliCode"))
    stored.push_back(row.at(0).asText() + " " + std::to_string(row.at(1).asInteger()) + " " +
                     (row.at(2).isNull() ? "-" : row.at(2).asText()));
  EXPECT_EQ(stored, (std::vector<std::string>{"Lee 1 S-1", "Moe 1 -", "Poe 0 -"}));

  // The aid store by itself files nothing under a deleted client either.
  boxes.clear();
  XmlHearingAid aid;
  aid.model = "Model-X";
  aid.serialNo = "S-7";
  aid.ear = "L";
  aid.clientCode = static_cast<std::int32_t>(eve);
  EXPECT_FALSE(SaveXMLAidToOrvalis(aid));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Another user has deleted this client since it was shown here, "
                                                    "so the hearing aid was not stored."});
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo = 'S-7'").asInteger(), 0);
}

}  // namespace
}  // namespace orvalis::testing
