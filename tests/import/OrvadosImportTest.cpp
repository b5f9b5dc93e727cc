// The older-program import end to end: dBASE folders written by the tests,
// imported into a real office database, checked row by row, with the log,
// the counters and the boxes the operator would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "OldFolderFixture.h"

namespace orvalis::testing {
namespace {

using import::orvadosImport;
namespace fs = std::filesystem;

class OrvadosImportTest : public OldFolderFixture {
 protected:
  void writeJaneDoe(const std::string& code = "C100") {
    clientTable().row({code, "Doe, Jane", "45 OAK AVE,", "SAN JOSE, CA 95112", "", "", "555-1234"}).write(old / "CLIENT.DBF");
    instrsTable().row({"ZX-1", "S100", "BTE", "L", "13", "a", "b", code, "A1"}).write(old / "Instrs.dbf");
    testTable().row({"A1", "T1", "10", "20010506"}).write(old / "Test.dbf");
    DbfWriter curves(curveFields());
    curves.row(curve({"T1", "ss", "", "400"}, {"10.5", "-32768", "20"})).write(old / "Curvs.dbf");
    DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}}).write(old / "Aud.dbf");
  }
  std::array<int, 8> counters() const { return orvadosImport().counters(); }
};

TEST_F(OrvadosImportTest, ClientAidTestAndCurveEndToEnd) {
  writeJaneDoe();
  run();

  const auto client = one("SELECT * FROM Client");
  EXPECT_EQ(client["CliName"].asText(), "Jane");
  EXPECT_EQ(client["CliLastName"].asText(), "Doe");
  EXPECT_EQ(client["CliNo"].asText(), "C100");
  EXPECT_TRUE(client["CliSocSec"].isNull());
  EXPECT_EQ(client["CliAddress"].asText(), "45 OAK AVE");
  EXPECT_EQ(client["CliCity"].asText(), "SAN JOSE");
  EXPECT_EQ(client["CliState"].asText(), "CA");
  EXPECT_EQ(client["CliZipCode"].asText(), "95112");
  EXPECT_EQ(client["CliPhone1"].asText(), "555-1234");
  EXPECT_EQ(client["CliComment"].asText(), "   ");
  EXPECT_EQ(client["CliDel"].asInteger(), 0);
  const auto cliCode = client["CliCode"].asInteger();

  const auto model = one("SELECT * FROM HearingAid");
  EXPECT_EQ(model["AidModel"].asText(), "ZX-1");
  const auto aid = one("SELECT * FROM CliAid");
  EXPECT_EQ(aid["AidCode"], model["AidCode"]);
  EXPECT_EQ(aid["AidSerialNo"].asText(), "S100");
  EXPECT_EQ(aid["HABattSize"].asText(), "13");
  EXPECT_EQ(aid["HAType"].asText(), "BTE");
  EXPECT_EQ(aid["AidEar"].asText(), "L");
  EXPECT_EQ(aid["HAComment"].asText(), "a b");
  EXPECT_EQ(aid["CliCode"].asInteger(), cliCode);

  const auto test = one("SELECT * FROM Test");
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 3);
  EXPECT_EQ(test["TstDate"].asText(), "2001-05-06");
  EXPECT_EQ(test["CliAidCode"], aid["CliAidCode"]);
  EXPECT_TRUE(test["CliCode"].isNull());
  EXPECT_TRUE(test["TstComment"].isNull());
  const auto param = one("SELECT * FROM CurveParam");
  EXPECT_EQ(param["TstCode"], test["TstCode"]);
  EXPECT_EQ(param["CurType"].asInteger(), 81);
  const auto header = one("SELECT * FROM HitCurve");
  EXPECT_EQ(header["CurCode"], param["CurCode"]);
  EXPECT_EQ(header["HcCurType"].asInteger(), 81);
  EXPECT_EQ(header["HcFlg1"].asInteger(), 1024);
  EXPECT_EQ(header["HcFlg2"].asInteger(), 0);
  EXPECT_TRUE(header["HcCType"].isNull());
  const auto points = office->query("SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? ORDER BY CurDatXVal",
                                    {param["CurCode"]});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].at(0).asReal(), 100);
  EXPECT_EQ(points[0].at(1).asReal(), 10.5);
  EXPECT_EQ(points[1].at(0).asReal(), 300);
  EXPECT_EQ(points[1].at(1).asReal(), 20);

  EXPECT_EQ(counters(), (std::array<int, 8>{1, 1, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(window.counts, counters());
  const std::string text = log();
  for (const char* entry :
       {"* * *\r\n     *     \r\n", "NEW Orvados Database Import Operation. Date: ",
        " New Client added. First Name: 'Jane' and Last Name: 'Doe' and Client No: 'C100'. \r\n",
        "Added - New Hearing Aid Model: ZX-1\r\n", "Added - New Hearing Aid: ZX-1: S100.\r\n",
        "Added - Single/Multi Curve Test: Aid Code: ", "* * *\r\nTotal number of errors: 0\r\n",
        "* * *\r\nTotal number of imported clients: 1\r\n", "Finish - Import Operation is Finished. Date: ",
        "* * *\r\n    -    \r\n"})
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Warning!");
  EXPECT_EQ(boxes.last().style, BoxButtons::OK | BoxIcon::Exclamation);
  EXPECT_EQ(boxes.last().text.rfind("The import operation of the Orvados database under the '" + source() +
                                        "' directory to the current Orvalis database is completed!",
                                    0),
            0u);
  EXPECT_EQ(window.titles.back(), "The Import operation is completed...");
  EXPECT_EQ(window.running, (std::vector<bool>{true, false}));

  // A second run with "Add only the tests of client": the client and the aid
  // are found, and so is the test, which the aid already holds: nothing is
  // added a second time, and one entry says so.
  window.policyOption = 1;
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), 1);
  EXPECT_EQ(counters(), (std::array<int, 8>{0, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test WHERE CliAidCode = ?", {aid["CliAidCode"]}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 2);
  const std::string twice = log();
  const std::size_t second = twice.find("NEW Orvados Database Import Operation.", twice.find("    -    "));
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(twice.find("(Only client's tests are imported to the existing client, not a new client record)."),
            std::string::npos);
  EXPECT_NE(twice.find("Existing - Hearing Aid Found: ZX-1: S100."), std::string::npos);
  EXPECT_NE(twice.find("* * *\r\nExisting - Hearing Aid Test (Multi/Single Curve coupler Test): Orvados Client Code: "
                       "C100. Orvados Aid Code: A1. Orvados Test Code: T1. is already in the office (Orvalis Test Code: " +
                           test["TstCode"].asText() + "): it is not imported again.\r\n",
                       second),
            std::string::npos)
      << twice;
  EXPECT_EQ(twice.find("Added - Single/Multi Curve Test", second), std::string::npos);
}

TEST_F(OrvadosImportTest, SocialSecurityCodedClientIsFoundAgainWithItsAid) {
  writeJaneDoe("123-45-6789");
  run();
  const auto client = one("SELECT * FROM Client");
  EXPECT_EQ(client["CliSocSec"].asText(), "123-45-6789");
  EXPECT_TRUE(client["CliNo"].isNull());
  EXPECT_EQ(one("SELECT CliCode FROM CliAid").at(0), client["CliCode"]);

  window.policyOption = 1;
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(orvadosImport().impExistClientCount, 1);
  EXPECT_EQ(orvadosImport().impExistAidCount, 1);
}

TEST_F(OrvadosImportTest, PoliciesForExistingClients) {
  clientTable().row({"C1", "Pat"}).row({"C2", "Doe, Ann"}).row({"C3", "Lee Kim"}).write(old / "client.dbf");
  office->insert("Client", {{"CliName", "Pat"}, {"CliLastName", ""}, {"CliNo", "C1"}, {"CliDel", true}});
  office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Doe"}, {"CliNo", "C2"}});
  office->insert("Client", {{"CliName", "Lee"}, {"CliLastName", "Kim"}, {"CliNo", "C3"}});

  struct Case {
    int option;
    std::vector<BoxAnswer> answers;
    long long clients;
    int existing;
    bool cancelled;
  };
  // The deleted Pat C1 is nobody's match: the old Pat is added anew under
  // every rule, and the deleted one stays deleted.
  const Case cases[] = {{0, {}, 6, 2, false},
                        {1, {}, 4, 2, false},
                        {2, {}, 4, 2, false},
                        {3, {BoxAnswer::Yes, BoxAnswer::Cancel}, 5, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    office->execute("DELETE FROM Client WHERE CliCode > 3");
    office->execute("UPDATE Client SET CliDel = 1 WHERE CliCode = 1");
    boxes.clear();
    for (auto answer : c.answers) boxes.thenAnswer(answer);
    window.policyOption = c.option;
    run();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), c.clients);
    EXPECT_EQ(orvadosImport().impExistClientCount, c.existing);
    EXPECT_EQ(count("SELECT CliDel FROM Client WHERE CliCode = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Pat' AND CliDel = 0"), 1);
    EXPECT_EQ(boxes.last().text.find("interrupted") != std::string::npos, c.cancelled) << boxes.last().text;
  }
  EXPECT_EQ(boxes.asked().front().title, "Importing Client Records...");
}

TEST_F(OrvadosImportTest, CancelBetweenClientsKeepsWhatWasDone) {
  clientTable().row({"C1", "Ann One"}).row({"C2", "Bob Two"}).row({"C3", "Cy Three"}).write(old / "Client.dbf");
  instrsTable().row({"M1", "S1", "", "", "", "", "", "C1", "A1"}).write(old / "Instrs.dbf");
  window.onEvents = [this] {
    if (!window.titles.empty() && window.titles.back() == "Importing Client: Ann One")
      orvadosImport().importCancelFlag = -1;
  };
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 0);
  EXPECT_NE(log().find("Finish -  Import Operation is interrupted before it is completed."), std::string::npos);
  EXPECT_NE(boxes.last().text.find("is interrupted!"), std::string::npos);
  EXPECT_EQ(window.titles.back(), "The Import operation is interrupted, before completion...");
  EXPECT_EQ(orvadosImport().importCancelFlag, 0);
}

// An aid of a model the office already holds comes under that model; a
// deleted model is brought back, whether the older programs stored true as
// 1 or as -1.
TEST_F(OrvadosImportTest, AnAidOfAnExistingModelBringsADeletedModelBack) {
  for (auto [model, deleted] : {std::pair{"M1", 1}, std::pair{"M2", -1}, std::pair{"M3", 0}})
    office->insert("HearingAid", {{"AidModel", model}, {"AidComment", ""}, {"AidDel", deleted}});
  clientTable().write(old / "Client.dbf");
  instrsTable()
      .row({"M1", "S1", "", "", "", "", "", "", "A1"})
      .row({"M2", "S2", "", "", "", "", "", "", "A2"})
      .row({"M3", "S3", "", "", "", "", "", "", "A3"})
      .write(old / "Instrs.dbf");
  run();
  EXPECT_EQ(orvadosImport().impAidModelCount, 0);
  EXPECT_EQ(orvadosImport().impAidCount, 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid WHERE AidDel = 0"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid c JOIN HearingAid h ON h.AidCode = c.AidCode "
                  "WHERE 'M' || substr(c.AidSerialNo, 2) = h.AidModel"),
            3);
}

// A unit's entries reach the log together when the unit is over: whenever
// the window runs, between units, the log holds whole entries, one for each
// client and aid the database holds by then.
TEST_F(OrvadosImportTest, BetweenUnitsTheLogHoldsEveryEntryOfTheUnitsDone) {
  clientTable().row({"C1", "Ann One"}).row({"C2", "Bob Two"}).row({"C3", "Cy Three"}).write(old / "Client.dbf");
  instrsTable()
      .row({"M1", "S1", "", "", "", "", "", "C1", "A1"})
      .row({"M1", "S2", "", "", "", "", "", "C2", "A2"})
      .row({"M2", "S3", "", "", "", "", "", "C3", "A3"})
      .write(old / "Instrs.dbf");
  auto entries = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return static_cast<long long>(n);
  };
  int checks = 0;
  window.onEvents = [&] {
    if (!orvadosImport().office) return;  // before and after the units
    const std::string text = log();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(entries(text, " New Client added."), count("SELECT COUNT(*) FROM Client"));
    EXPECT_EQ(entries(text, "Added - New Hearing Aid: "), count("SELECT COUNT(*) FROM CliAid"));
    ++checks;
  };
  run();
  EXPECT_GE(checks, 6);  // at least once before each client and each aid
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 3);
  const std::string text = log();
  EXPECT_EQ(entries(text, "Added - New Hearing Aid: "), 3);
  EXPECT_LT(text.find("Added - New Hearing Aid: M2: S3."), text.find("Finish - Import Operation is Finished."));
}

// A table whose size disagrees with its header, cut short or holding
// records past the count its header gives, refuses the folder before the
// first write, naming the file and its fault, though the table is read only
// later in the run; the old folder is never written either way.
TEST_F(OrvadosImportTest, ADamagedTableRefusesTheFolderBeforeAnyWrite) {
  clientTable().row({"C1", "Ann One"}).write(old / "Client.dbf");
  const std::string aids = instrsTable().row({"M1", "S1", "", "", "", "", "", "C1", "A1"}).dbfBytes();
  const std::string tests = testTable().row({"A1", "T1", "01", "20020304"}).row({"A1", "T2", "01", ""}).dbfBytes();
  std::string uncounted = tests;
  uncounted[4] = 1;  // the header counts one record of two
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    const char* fault;
  };
  for (const Case& c : {Case{"cut short", "Instrs.dbf", aids.substr(0, aids.size() - 30),
                             "it holds fewer record bytes than the header promises (1 records)"},
                        Case{"records past its count", "Test.dbf", uncounted,
                             "it holds more record bytes than the header promises (1 records, and bytes for 1 more)"}}) {
    SCOPED_TRACE(c.what);
    instrsTable().row({"M1", "S1", "", "", "", "", "", "C1", "A1"}).write(old / "Instrs.dbf");
    testTable().write(old / "Test.dbf");
    std::ofstream(old / c.file, std::ios::binary | std::ios::trunc) << c.bytes;
    std::map<fs::path, std::string> before;
    for (const auto& entry : fs::directory_iterator(old)) before[entry.path()] = readFile(entry.path());
    boxes.clear();

    run();
    const std::string fault = "The dBASE file '" + (old / c.file).string() + "' is damaged: " + c.fault;
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "An error occured before Starting to Import the Orvados database. " + fault +
                                     " Error No: 3049");
    EXPECT_NE(log().find("An error occured before Starting to Import the Orvados database. Error No: 3049. " + fault),
              std::string::npos)
        << log();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 0);

    std::map<fs::path, std::string> after;
    for (const auto& entry : fs::directory_iterator(old)) after[entry.path()] = readFile(entry.path());
    EXPECT_EQ(before, after);
  }
}

// Tables as transfer tools leave them: more end marks after the first, or
// zeros up to a whole block. Nothing after the end mark is a record, and
// zeros begin none: the folder imports whole. A record after the end mark
// still refuses it (the test above).
TEST_F(OrvadosImportTest, TablesPaddedAfterTheirEndMarkImportWhole) {
  clientTable().row({"C1", "Ann One"}).write(old / "Client.dbf");
  instrsTable().row({"M1", "S1", "", "", "", "", "", "C1", "A1"}).write(old / "Instrs.dbf");
  DbfWriter tests = testTable();
  DbfWriter curves(curveFields());
  for (int t = 1; t <= 40; ++t) {
    tests.row({"A1", "T" + std::to_string(t), "10", "20020304"});
    curves.row(curve({"T" + std::to_string(t), "SS", "", "400"}, {"40.5", "41"}));
  }
  curves.write(old / "Curvs.dbf");
  const std::string bytes = tests.dbfBytes();
  ASSERT_EQ(bytes.back(), '\x1A');
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::size_t block = (bytes.size() + 511) / 512 * 512;
  for (const Case& c : {Case{"end marks", bytes + std::string(100, '\x1A')},
                        Case{"zeros to a block", bytes + std::string(block - bytes.size(), '\0')},
                        Case{"zeros without an end mark", bytes.substr(0, bytes.size() - 1) + std::string(64, '\0')}}) {
    SCOPED_TRACE(c.what);
    std::ofstream(old / "Test.dbf", std::ios::binary | std::ios::trunc) << c.bytes;
    office->execute("DELETE FROM Test");
    office->execute("DELETE FROM CliAid");
    office->execute("DELETE FROM Client");
    boxes.clear();
    run();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_NE(boxes.last().text.find("is completed!"), std::string::npos) << boxes.last().text;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Test t JOIN CliAid a USING (CliAidCode) WHERE a.AidSerialNo = 'S1'"), 40);
    EXPECT_EQ(log().find("more record bytes"), std::string::npos);
  }
}

TEST_F(OrvadosImportTest, MissingTablesAndAFailedOpen) {
  // Only clients: no Instrs table is one error; no Aud table is one error
  // however many clients there are; no Test table would be silent.
  clientTable().row({"C1", "Ann One"}).row({"C2", "Bob Two"}).row({"C3", ""}).row({}).write(old / "Client.dbf");
  run();
  // The row without a name is a client all the same, under its code; only
  // the row that holds nothing is passed over, and the log says so.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 3);
  const auto nameless = one("SELECT CliCode, CliName FROM Client WHERE CliNo = 'C3'");
  EXPECT_EQ(nameless.at(1).asText(), "Auto:" + nameless.at(0).asText());
  EXPECT_NE(log().find("The old client 'C3' has no name: it is added under its code, with the first name 'Auto:" +
                       nameless.at(0).asText() + "'."),
            std::string::npos);
  EXPECT_NE(log().find("An empty row of the old Client table is passed over."), std::string::npos);
  EXPECT_EQ(orvadosImport().impErrorCount, 2);
  EXPECT_NE(log().find("Cannot import Audiogram test. Error No: 3011."), std::string::npos);

  shellState().currentDatabasePath = (home / "missing.mdb").string();
  boxes.clear();
  run();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("An error occured before Starting to Import the Orvados database. ", 0), 0u);
  EXPECT_NE(boxes.last().text.find(" Error No: 3024"), std::string::npos);
  EXPECT_EQ(window.titles.back(), "The Import operation is interrupted and terminated with an error...");
  EXPECT_NE(log().find("An error occured before Starting to Import the Orvados database. Error No: 3024. "),
            std::string::npos);
}

TEST_F(OrvadosImportTest, IecAndAnsiTestsWithTheirParametersAndCurves) {
  clientTable().write(old / "Client.dbf");
  instrsTable().row({"Q1", "S9", "", "", "", "", "", "", "A9"}).write(old / "Instrs.dbf");
  testTable().row({"A9", "I1", "07", "20020304"}).row({"A9", "N1", "06", ""}).row({"A9", "X1", "04", ""}).write(old / "Test.dbf");

  DbfWriter(iecTestFields())
      .row({"I1", "-1", "12.5", "-5", "0", "13", "20", "6050", "2000", "1600", "800", "30", "80", "-32768", "95",
            "-327.68", "", "", "", "", "", "31", "2"})
      .write(old / "IEC.dbf");
  DbfWriter(curveFields()).row(curve({"I1", "ss", "0", "800", "-32768", "0", "0"}, {"40", "41"})).write(old / "IECCrv.dbf");

  DbfWriter(ansiTestFields())
      .row({"N1", "2", "0", "12.5", "0", "", "", "6000", "", "1000", "1600", "2500", "500", "800", "1600", "1.5",
            "2", "3", "20", "110", "40", "", "", "", "", "", "", "", "", "", "", "35", "", "200", "5000"})
      .write(old / "Ansi.dbf");
  DbfWriter(curveFields()).row(curve({"N1", "RS", "0", "400", "abc", "", "", "0"}, {"50"})).write(old / "AnsiCrv.dbf");

  run();
  // The word where the ANSI curve's header holds a number is named and counted.
  EXPECT_EQ(orvadosImport().impErrorCount, 1) << log();
  EXPECT_NE(log().find("Error No: 3421. The value 'abc' of the field hdr1 of the old table AnsiCrv (record 1) is not a "
                       "number. It is not imported. Orvados Client Code: . Orvados Aid Code: A9. Orvados Test Code: N1."),
            std::string::npos)
      << log();
  EXPECT_EQ(orvadosImport().impAidTestCount, 2);  // type 04 is passed over

  const auto iec = one("SELECT t.TstCode, t.TstComment, t.TstDate FROM Test t WHERE TstTypeNo = 7");
  EXPECT_EQ(iec["TstComment"].asText(), "Imported from MsDOS Orvados");
  EXPECT_EQ(iec["TstDate"].asText(), "2002-03-04");
  const auto hit = one("SELECT * FROM HitTest WHERE TstCode = ?", {iec["TstCode"]});
  EXPECT_EQ(hit["HitAidType"].asInteger(), -1);
  EXPECT_DOUBLE_EQ(hit["HitAttack"].asReal(), 12.5);
  EXPECT_TRUE(hit["HitRelease"].isNull());
  EXPECT_EQ(hit["HitbattType"].asInteger(), 9);
  EXPECT_EQ(hit["HitbattSize"].asInteger(), 13);
  EXPECT_DOUBLE_EQ(hit["HitfogSrc"].asReal(), 60.5);
  EXPECT_EQ(hit["HitIOFr"].asInteger(), 2000);
  const auto pm2 = one("SELECT * FROM HitPm2 WHERE HitCode = ?", {hit["HitCode"]});
  EXPECT_EQ(pm2["HTestType"].asInteger(), 7);
  EXPECT_EQ(pm2["HRefFr"].asInteger(), 1600);
  EXPECT_EQ(pm2["HDstFr"].asInteger(), 800);
  EXPECT_DOUBLE_EQ(pm2["HMsRtg"].asReal(), 31);
  EXPECT_DOUBLE_EQ(pm2["Hdst"].asReal(), 2);
  const auto io = one("SELECT * FROM CurveParam WHERE TstCode = ? AND CurType = 90", {iec["TstCode"]});
  EXPECT_EQ(io["CurComment"].asText(), "Imported from Dos Orvados database");
  const auto ioPoints = office->query("SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? ORDER BY CurDatXVal",
                                      {io["CurCode"]});
  ASSERT_EQ(ioPoints.size(), 2u);
  EXPECT_EQ(ioPoints[0].at(0).asReal(), 50);
  EXPECT_EQ(ioPoints[0].at(1).asReal(), 80);
  EXPECT_EQ(ioPoints[1].at(0).asReal(), 60);
  EXPECT_EQ(ioPoints[1].at(1).asReal(), 95);
  const auto iecCurve = one("SELECT h.* FROM HitCurve h JOIN CurveParam c ON c.CurCode = h.CurCode WHERE c.TstCode = ? "
                            "AND c.CurType = 91", {iec["TstCode"]});
  EXPECT_EQ(iecCurve["HcCType"].asInteger(), 0);  // 0 is written in an IEC curve
  EXPECT_EQ(iecCurve["HcSrcAmp"].asInteger(), 0);
  EXPECT_TRUE(iecCurve["HcHdr1"].isNull());
  EXPECT_EQ(iecCurve["HcHdr2"].asInteger(), 0);
  EXPECT_EQ(count("SELECT MIN(CurDatXVal) FROM CurveData WHERE CurCode = ?", {iecCurve["CurCode"]}), 200);

  const auto ansi = one("SELECT TstCode, TstDate FROM Test WHERE TstTypeNo = 4");
  EXPECT_TRUE(ansi["TstDate"].isNull());
  const auto ansiHit = one("SELECT * FROM HitTest WHERE TstCode = ?", {ansi["TstCode"]});
  EXPECT_EQ(ansiHit["HitAttack"].asInteger(), 0);
  EXPECT_EQ(ansiHit["HitRelease"].asInteger(), 1250);
  EXPECT_EQ(ansiHit["HitbattType"].asInteger(), 9);
  EXPECT_EQ(ansiHit["HitfogSrc"].asInteger(), 60);
  const auto pm1 = one("SELECT * FROM HitPm1 WHERE HitCode = ?", {ansiHit["HitCode"]});
  EXPECT_EQ(pm1["HTestType"].asInteger(), 4);
  EXPECT_EQ(pm1["HAttack4"].asInteger(), 0);
  EXPECT_EQ(pm1["HRelease4"].asInteger(), 1250);
  EXPECT_EQ(pm1["HSrc1"].asInteger(), 70);
  EXPECT_EQ(pm1["HSrc2"].asInteger(), 70);
  EXPECT_EQ(pm1["HSrc3"].asInteger(), 60);
  EXPECT_EQ(pm1["HAvf1"].asInteger(), 1000);
  EXPECT_DOUBLE_EQ(pm1["HThd1"].asReal(), 1.5);
  EXPECT_EQ(pm1["HRefGain"].asInteger(), 35);
  EXPECT_TRUE(pm1["HRsLim"].isNull());
  EXPECT_EQ(pm1["HF2"].asInteger(), 5000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurType = 80", {ansi["TstCode"]}), 0);
  const auto ansiCurve = one("SELECT h.* FROM HitCurve h JOIN CurveParam c ON c.CurCode = h.CurCode WHERE c.TstCode = ?",
                             {ansi["TstCode"]});
  EXPECT_EQ(ansiCurve["HcCurType"].asInteger(), 82);
  EXPECT_EQ(ansiCurve["HcPkVal"].asInteger(), 0);  // 0 is written in an ANSI curve
  EXPECT_TRUE(ansiCurve["HcCType"].isNull());
  EXPECT_TRUE(ansiCurve["HcHdr1"].isNull());
}

TEST_F(OrvadosImportTest, AudiogramsWithSpeechLinesAndCurves) {
  clientTable().row({"C1", "Ann One"}).write(old / "Client.dbf");
  std::vector<DbfField> audFields = {{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8},
                                     {"Rereliab", 'C', 10}, {"Lereliab", 'C', 10}, {"Comment2", 'C', 20},
                                     {"SpTest3", 'C', 10}, {"LEsrtHtl", 'N', 4}, {"UnsrtMask", 'N', 4}};
  DbfWriter(audFields)
      .row({"C1", "AU1", "19990102", "Good", "", "x", "sp3", "35", "40"})
      .row({"C1", "", "", "", "", "", "", "", ""})
      .row({"C1", "AU2", "", "", "", "", "", "", ""})
      .write(old / "Aud.dbf");
  std::vector<DbfField> crvFields = {{"AudCode", 'C', 10}, {"crvType", 'N', 4}};
  for (int i = 0; i < 14; ++i) crvFields.push_back({"L" + std::to_string(i), 'N', 10, 2});
  DbfWriter(crvFields)
      .row({"AU1", "2", "", "", "", "", "", "", "", "", "", "", "", "70", "", "65"})
      .row({"au1", "1", "10"})
      .row({"AU1", "20", "0", "-32768", "-327.68"})
      .row({"AU1", "-1"})
      .write(old / "AudCrvs.dbf");
  run();

  EXPECT_EQ(orvadosImport().impAudTestCount, 2);
  EXPECT_EQ(orvadosImport().impErrorCount, 2);  // the row without a code, and no Instrs table
  EXPECT_NE(log().find("* * *\r\nError No: 94. Invalid use of Null\r\n"), std::string::npos);
  const auto test = one("SELECT * FROM Test WHERE TstDate IS NOT NULL");
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 1);
  EXPECT_EQ(test["TstDate"].asText(), "1999-01-02");
  EXPECT_EQ(test["TstComment"].asText(), "Imported from MsDOS Orvados");
  EXPECT_EQ(test["CliCode"].asInteger(), one("SELECT CliCode FROM Client").at(0).asInteger());
  const auto audio = one("SELECT * FROM AudioTest WHERE TstCode = ?", {test["TstCode"]});
  EXPECT_EQ(audio["AudreliabilityR"].asText(), "Good");
  EXPECT_TRUE(audio["AudreliabilityL"].isNull());
  EXPECT_EQ(audio["AudCommentL"].asText(), " x ");
  EXPECT_EQ(audio["AudCommentR"].asText(), "  ");
  EXPECT_EQ(audio["AudSpcTst3"].asText(), "sp3");
  const auto lines = office->query("SELECT AudLineNo, AudEar, aidCode, AudSRTHtl, AudSRTML FROM AudioParam "
                                   "WHERE AudCode = ? ORDER BY AudLineNo", {audio["AudCode"]});
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].at(1).asInteger(), 1);
  EXPECT_EQ(lines[0].at(3).asInteger(), 35);
  EXPECT_TRUE(lines[3].at(1).isNull());
  EXPECT_EQ(lines[3].at(2).asInteger(), 1);
  EXPECT_EQ(lines[4].at(2).asInteger(), 0);
  EXPECT_EQ(lines[4].at(4).asInteger(), 40);

  const auto curves = office->query("SELECT CurCode, CurType FROM CurveParam WHERE TstCode = ? ORDER BY CurCode",
                                    {test["TstCode"]});
  ASSERT_EQ(curves.size(), 3u);  // the lower-case code is passed over
  for (const auto& c : curves) EXPECT_EQ(c.at(1).asInteger(), 31);
  // The old columns L11 and L13 hold the levels at 10 and 16 kHz.
  const auto points = office->query(
      "SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? ORDER BY CurDatXVal", {curves[0].at(0)});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].at(0).asReal(), 10000);
  EXPECT_EQ(points[0].at(1).asReal(), 70);
  EXPECT_EQ(points[1].at(0).asReal(), 16000);
  EXPECT_EQ(points[1].at(1).asReal(), 65);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ?", {curves[1].at(0)}), 1);  // the 0 level
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ?", {curves[2].at(0)}), 0);
}

// Levels of an old audiogram past the audiogram's scale (250 dB HL at
// 1 kHz, -25 at 2 kHz) are kept as the old database holds them, and each is
// named in the log with its client and curve and in the closing box; they
// are no errors of the run.
TEST_F(OrvadosImportTest, AudiogramLevelsPastTheScaleAreKeptAsReadAndNamed) {
  clientTable().row({"C1", "Ann One"}).write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}})
      .row({"C1", "AU1", "19990102"})
      .write(old / "Aud.dbf");
  std::vector<DbfField> crvFields = {{"AudCode", 'C', 10}, {"crvType", 'N', 4}};
  for (int i = 0; i < 14; ++i) crvFields.push_back({"L" + std::to_string(i), 'N', 10, 2});
  // 125, 250, 500, 750, 1000, 1500, 2000 Hz ...
  DbfWriter(crvFields).row({"AU1", "1", "", "30", "40", "", "250", "", "-25", "", "120"}).write(old / "AudCrvs.dbf");
  const int errorsBefore = [&] {
    run();
    return orvadosImport().impErrorCount;
  }();

  EXPECT_EQ(count("SELECT CurDatYVal FROM CurveData WHERE CurDatXVal = 1000"), 250);
  EXPECT_EQ(count("SELECT CurDatYVal FROM CurveData WHERE CurDatXVal = 2000"), -25);
  const std::string whose = "Orvados Client Code: C1. Orvalis Client Code: " +
                            std::to_string(one("SELECT CliCode FROM Client").at(0).asInteger()) +
                            ". Orvados Audiogram Code: AU1.";
  for (const char* level : {"R. Air HTL at 1000 Hz holds 250: 250 is out of range: whole numbers from -20 to 120",
                            "R. Air HTL at 2000 Hz holds -25: -25 is out of range: whole numbers from -20 to 120"}) {
    EXPECT_NE(log().find("Kept marked - Audiometric Test: " + whose), std::string::npos) << log();
    EXPECT_NE(log().find(level), std::string::npos) << log();
  }
  EXPECT_EQ(log().find("3000 Hz holds"), std::string::npos) << "a level on the scale was named";
  const std::string closing = boxes.last().text;
  EXPECT_NE(closing.find("These audiogram levels lie past the audiogram's scale (-20 to 120 dB HL). They are kept as "
                         "read, and marked wherever the audiogram shows them; no fitting takes them:\n- " +
                         whose + " R. Air HTL at 1000 Hz holds 250\n- " + whose + " R. Air HTL at 2000 Hz holds -25"),
            std::string::npos)
      << closing;
  // Imported again, the audiogram is passed over and named no more.
  boxes.clear();
  run();
  EXPECT_EQ(boxes.last().text.find("These audiogram levels"), std::string::npos) << boxes.last().text;
  EXPECT_EQ(orvadosImport().impErrorCount, errorsBefore);
}

// A value the office column cannot hold whole is never left out in
// silence: a note that fits is kept whole; a longer one keeps what its
// column holds and the log names the client, the column and every character
// cut, counted as an error; other values of the audiogram come over as usual.
TEST_F(OrvadosImportTest, ValuesTooLongForTheirColumnKeepWhatFitsAndTheLogSaysWhatWasCut) {
  clientTable().row({"C1", "Doe, Jane"}).write(old / "Client.dbf");
  const std::string longNote = std::string(300, 'a') + "\r\n" + std::string(300, 'b') + " Ende.....";  // 612 characters
  const std::string fittingNote = std::string(200, 'n') + " Jörg";
  // 300 characters, written in code page 437 as the table has no mark
  const std::string longSpecialTest = std::string(250, 's') + "\x8E\x99\x9A" + std::string(47, 't');
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}, {"Comment1", 'M', 10}, {"Comment2", 'M', 10},
             {"Comment3", 'M', 10}, {"SpTest1", 'M', 10}, {"LEsrtHtl", 'N', 4}})
      .row({"C1", "AU1", "20040229", longNote, "", std::string(200, 'n') + " J\x94rg", longSpecialTest, "35"})
      .write(old / "Aud.dbf");
  DbfWriter({{"AudCode", 'C', 10}, {"crvType", 'N', 4}}).write(old / "AudCrvs.dbf");
  run();

  const auto audio = one("SELECT * FROM AudioTest");
  const std::string left = longNote + "  ";  // Comment1, Comment2 and Comment5 joined by blanks
  ASSERT_EQ(left.size(), 614u);
  EXPECT_EQ(audio["AudCommentL"].asText(), left.substr(0, 255));
  EXPECT_EQ(audio["AudCommentR"].asText(), fittingNote + "  ");  // whole, with its accent
  EXPECT_EQ(audio["AudSpcTst1"].asText(), std::string(250, 's') + "ÄÖÜ" + std::string(2, 't'));
  EXPECT_EQ(count("SELECT AudSRTHtl FROM AudioParam WHERE AudLineNo = 1"), 35);
  EXPECT_EQ(one("SELECT TstDate FROM Test").at(0).asText(), "2004-02-29");

  EXPECT_EQ(orvadosImport().impErrorCount, 3) << log();  // two cut texts, and no Instrs table
  EXPECT_EQ(orvadosImport().impAudTestCount, 1);
  const std::string whose = ". Orvados Client Code: C1. Orvalis Client Code: " +
                            std::to_string(one("SELECT CliCode FROM Client").at(0).asInteger()) +
                            ". Orvados Audiogram Code: AU1.\r\n";
  EXPECT_NE(log().find("* * *\r\nError No: 3163. The field AudioTest.AudCommentL is too small to accept the amount of "
                       "data you attempted to add (614 characters, at most 255). Its first 255 characters are stored; "
                       "the 359 characters cut are: '" + left.substr(255) + "'" + whose),
            std::string::npos)
      << log();
  EXPECT_NE(log().find("The field AudioTest.AudSpcTst1 is too small to accept the amount of data you attempted to add "
                       "(300 characters, at most 255). Its first 255 characters are stored; the 45 characters cut "
                       "are: '" + std::string(45, 't') + "'" + whose),
            std::string::npos)
      << log();
  EXPECT_EQ(log().find("AudCommentR"), std::string::npos);
  EXPECT_NE(boxes.last().text.find(" 3 errors were recorded."), std::string::npos);
}

// An office file of an older layout without a column the audiogram fills:
// the value cannot be stored anywhere, so the log names it with its client
// and it is counted; the audiogram comes over without it.
TEST_F(OrvadosImportTest, AValueTheOfficeHasNoColumnForIsLoggedAndCounted) {
  office->dropColumn("AudioTest", "AudSpcTst2");
  clientTable().row({"C1", "Doe, Jane"}).write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"SpTest1", 'M', 10}, {"SpTest2", 'M', 10}})
      .row({"C1", "AU1", "Weber right", "Weber left"})
      .write(old / "Aud.dbf");
  DbfWriter({{"AudCode", 'C', 10}, {"crvType", 'N', 4}}).write(old / "AudCrvs.dbf");
  run();

  EXPECT_EQ(one("SELECT AudSpcTst1 FROM AudioTest").at(0).asText(), "Weber right");
  EXPECT_EQ(orvadosImport().impAudTestCount, 1);
  EXPECT_EQ(orvadosImport().impErrorCount, 2) << log();  // this value, and no Instrs table
  const std::string text = log();
  const auto entry = text.find("the table AudioTest has no column AudSpcTst2. The value is not imported.");
  ASSERT_NE(entry, std::string::npos) << text;
  const std::string line = text.substr(entry, text.find("\r\n", entry) - entry);
  EXPECT_NE(line.find(" Orvados Client Code: C1. Orvalis Client Code: "), std::string::npos) << line;
  EXPECT_NE(line.find("Orvados Audiogram Code: AU1."), std::string::npos) << line;
}

// The client table's language byte names the code page its names were
// written in; a byte naming a page not read here is read in page 437,
// named once in the log and counted as an error.
TEST_F(OrvadosImportTest, ClientNamesAreReadInTheCodePageTheirTableNames) {
  clientTable().languageMark(0x02).row({"C1", "\x9Dsterg\x86rd, \x9Dyvind"}).row({"C2", "Garc\xA1" "a, \xB5ngel"})
      .write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}}).languageMark(0x68).write(old / "Aud.dbf");
  // Russian MS-DOS: read in its page, and no error.
  instrsTable().languageMark(0x26).row({"\x8C\xAE\xA4\xA5\xAB\xEC", "S1"}).write(old / "Instrs.dbf");
  run();
  EXPECT_EQ(one("SELECT AidModel FROM HearingAid").at(0).asText(), "Модель");
  EXPECT_EQ(one("SELECT CliName || '|' || CliLastName FROM Client WHERE CliNo = 'C1'").at(0).asText(), "Øyvind|Østergård");
  EXPECT_EQ(one("SELECT CliName || '|' || CliLastName FROM Client WHERE CliNo = 'C2'").at(0).asText(), "Ángel|García");
  EXPECT_EQ(orvadosImport().impErrorCount, 1) << log();
  EXPECT_NE(boxes.last().text.find(" 1 errors were recorded."), std::string::npos) << boxes.last().text;
  const std::string entry = "* * *\r\nThe dBASE file '" + (old / "Aud.dbf").string() +
                            "' names its code page with the language byte 0x68, which is not known here: its texts "
                            "are read in code page 437.\r\n";
  const std::string text = log();
  ASSERT_NE(text.find(entry), std::string::npos) << text;
  EXPECT_EQ(text.find(entry, text.find(entry) + 1), std::string::npos);  // once, for both clients
  EXPECT_EQ(text.find("Client.dbf' names its code page"), std::string::npos);
}

// Values the older program's files hold that are not of their field's
// type ("n/a", "loud" and "13A" in number fields, "1O5" as a curve level,
// the dates 19991332 and 20010229) are each named in the log with the client,
// the old table and field and the text, and counted; where the office keeps
// the value as text, the text is stored as written. Names keep their
// apostrophes. Imported a second time, the folder adds no test again and
// repeats none of these entries.
TEST_F(OrvadosImportTest, UnreadableValuesAreStoredAsTextOrNamedAndCounted) {
  clientTable().languageMark(0x03).row({"C1", "O'Neil, Se\xE1n"}).write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}, {"ReptAvg2", 'N', 6}, {"LeptAvg3", 'N', 6},
             {"LEsrtHtl", 'N', 4}})
      .row({"C1", "AU1", "19991332", "n/a", "35", "loud"})
      .write(old / "Aud.dbf");
  std::vector<DbfField> crvFields = {{"AudCode", 'C', 10}, {"crvType", 'N', 4}};
  for (int i = 0; i < 14; ++i) crvFields.push_back({"L" + std::to_string(i), 'N', 10, 2});
  DbfWriter(crvFields).row({"AU1", "1", "10", "1O5", "30"}).write(old / "AudCrvs.dbf");
  DbfWriter({{"model", 'C', 20}, {"Serial", 'C', 20}, {"Battery", 'N', 4}, {"CCode", 'C', 12}, {"ACode", 'C', 10}})
      .row({"ZX-1", "S1", "13A", "C1", "A1"})
      .write(old / "Instrs.dbf");
  testTable().row({"A1", "T1", "10", "20010229"}).write(old / "Test.dbf");
  DbfWriter(curveFields()).row(curve({"T1", "SS", "", "400"}, {"50", "55"})).write(old / "Curvs.dbf");
  run();

  const auto client = one("SELECT CliCode, CliName, CliLastName FROM Client");
  EXPECT_EQ(client.at(1).asText(), "Seán");
  EXPECT_EQ(client.at(2).asText(), "O'Neil");
  const auto audiogram = one("SELECT t.TstDate, a.AudRPTAvgVal2, a.AudLPTAvgVal3, a.AudCode FROM Test t "
                             "JOIN AudioTest a USING (TstCode)");
  EXPECT_TRUE(audiogram.at(0).isNull());
  EXPECT_EQ(audiogram.at(1).asText(), "n/a");
  EXPECT_EQ(audiogram.at(2).asText(), "35");
  EXPECT_TRUE(one("SELECT AudSRTHtl FROM AudioParam WHERE AudLineNo = 1 AND AudCode = ?", {audiogram.at(3)}).at(0).isNull());
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData d JOIN CurveParam p USING (CurCode) WHERE p.CurType = 30"), 2);
  EXPECT_TRUE(one("SELECT TstDate FROM Test WHERE TstTypeNo = 3").at(0).isNull());
  EXPECT_EQ(one("SELECT HABattSize FROM CliAid").at(0).asText(), "13A");

  const std::string audiogramPlace = " Orvados Client Code: C1. Orvalis Client Code: " + client.at(0).asText() +
                                     ". Orvados Audiogram Code: AU1.\r\n";
  const std::string entries[] = {
      "Error No: 3421. The value 'n/a' of the field ReptAvg2 of the old table Aud (record 1) is not a number. It is "
      "stored as it was written." + audiogramPlace,
      "Error No: 3421. The value 'loud' of the field LEsrtHtl of the old table Aud (record 1) is not a number. It is "
      "not imported." + audiogramPlace,
      "Error No: 3421. The value '19991332' of the field date of the old table Aud (record 1) is not a date. It is not "
      "imported." + audiogramPlace,
      "Error No: 3421. The value '1O5' of the field L1 of the old table AudCrvs (record 1) is not a number. It is not "
      "imported." + audiogramPlace,
      "Error No: 3421. The value '20010229' of the field date of the old table Test (record 1) is not a date. It is not "
      "imported. Orvados Client Code: C1. Orvados Aid Code: A1. Orvados Test Code: T1.\r\n",
      "Error No: 3421. The value '13A' of the field Battery of the old table Instrs (record 1) is not a number. It is "
      "stored as it was written. Orvados Client Code: C1. Orvados Aid Code: A1 Orvados Aid Model: ZX-1\r\n",
  };
  const std::string text = log();
  for (const auto& entry : entries) EXPECT_NE(text.find("* * *\r\n" + entry), std::string::npos) << entry << text;
  EXPECT_EQ(orvadosImport().impErrorCount, 6) << text;
  EXPECT_NE(boxes.last().text.find(" 6 errors were recorded."), std::string::npos) << boxes.last().text;

  window.policyOption = 1;  // "Add only the tests of client"
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 2 + 2);
  EXPECT_EQ(orvadosImport().impErrorCount, 0) << log();
  EXPECT_EQ(orvadosImport().impAudTestCount + orvadosImport().impAidTestCount, 0);
  const std::string second = log().substr(text.size());
  EXPECT_EQ(second.find("Error No: 3421."), std::string::npos) << second;
  EXPECT_NE(second.find("Existing - Audiometric Test: Client Code: " + client.at(0).asText() + ". Orvados Client Code: C1."),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("Existing - Hearing Aid Test (Multi/Single Curve coupler Test): "), std::string::npos) << second;
}

// A date an older folder keeps as text is read as the office's windows
// wrote dates; a text that is no date is named and counted, and the
// audiogram comes without it.
TEST_F(OrvadosImportTest, ADateKeptAsTextThatIsNoDateIsNamed) {
  clientTable().row({"C1", "Ann One"}).write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'C', 10}})
      .row({"C1", "AU1", "2003/04/05"})
      .row({"C1", "AU2", "31.02.O3"})
      .write(old / "Aud.dbf");
  DbfWriter({{"AudCode", 'C', 10}, {"crvType", 'N', 4}}).write(old / "AudCrvs.dbf");
  run();
  const auto dates = office->query("SELECT TstDate FROM Test ORDER BY TstCode");
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_EQ(dates[0].at(0).asText(), "2003-04-05");
  EXPECT_TRUE(dates[1].at(0).isNull());
  EXPECT_EQ(orvadosImport().impErrorCount, 2) << log();  // this date, and no Instrs table
  EXPECT_NE(log().find("Error No: 3421. The value '31.02.O3' of the field date of the old table Aud is not a date. It "
                       "is not imported. Orvados Client Code: C1. Orvalis Client Code: "),
            std::string::npos)
      << log();
}

// A client row without a name keeps all it holds: it is added under its
// code, with its address, phone and notes, its audiogram and its aid come
// to it, and a second import finds it again by that code.
TEST_F(OrvadosImportTest, AClientWithoutANameIsAddedUnderItsCodeWithItsRecords) {
  clientTable().row({"C3", "", "45 OAK AVE", "BOSTON, MA 02134", "", "", "555-9876", "deaf left"}).write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}}).row({"C3", "AU3", "20030405"}).write(old / "Aud.dbf");
  DbfWriter({{"AudCode", 'C', 10}, {"crvType", 'N', 4}, {"L0", 'N', 10, 2}}).row({"AU3", "1", "40"}).write(old / "AudCrvs.dbf");
  instrsTable().row({"ZX-1", "S1", "", "", "", "", "", "C3", "A1"}).write(old / "Instrs.dbf");
  for (int option : {0, 1}) {
    window.policyOption = option;
    run();
    const auto client = one("SELECT CliCode, CliName, CliAddress, CliCity, CliPhone1, CliComment FROM Client");
    EXPECT_EQ(client.at(1).asText(), "Auto:" + client.at(0).asText());
    EXPECT_EQ(client.at(2).asText(), "45 OAK AVE");
    EXPECT_EQ(client.at(3).asText(), "BOSTON");
    EXPECT_EQ(client.at(4).asText(), "555-9876");
    EXPECT_EQ(client.at(5).asText(), "deaf left   ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 1", {client.at(0)}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode = ?", {client.at(0)}), 1);
    EXPECT_EQ(orvadosImport().impErrorCount, 0) << log();
  }
  EXPECT_EQ(orvadosImport().impExistClientCount, 1);  // found again by its code
}

// An older folder imported twice, or a run stopped part way and started
// again, leaves every test once: a test the office already holds for that
// client or aid (same kind, date, time and values) is passed over with one
// entry, and a test that differs from it in any value is not.
TEST_F(OrvadosImportTest, AFolderImportedAgainAddsNoTestTwice) {
  writeOldFolderOfWholeUnits(old, 6, 8, 2);
  auto totals = [this] {
    return std::vector<long long>{count("SELECT COUNT(*) FROM Client"), count("SELECT COUNT(*) FROM CliAid"),
                                  count("SELECT COUNT(*) FROM Test"), count("SELECT COUNT(*) FROM AudioParam"),
                                  count("SELECT COUNT(*) FROM CurveParam"), count("SELECT COUNT(*) FROM CurveData"),
                                  count("SELECT COUNT(*) FROM HitCurve")};
  };
  window.policyOption = 1;  // "Add only the tests of client"
  // Stopped after the fourth client, then run again, then run once more.
  window.onEvents = [&] {
    const auto clients = std::count_if(window.titles.begin(), window.titles.end(),
                                       [](const std::string& t) { return t.rfind("Importing Client: ", 0) == 0; });
    if (clients == 4) orvadosImport().importCancelFlag = -1;
  };
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 4);
  window.onEvents = {};
  run();
  EXPECT_EQ(orvadosImport().impAudTestCount, 2);
  EXPECT_EQ(orvadosImport().impAidTestCount, 16);
  const auto whole = totals();
  EXPECT_EQ(whole, (std::vector<long long>{6, 8, 6 + 16, 6 * 5, 6 * 3 + 16 * 2, 6 * 3 * 7 + 16 * 2 * 64, 16 * 2}));
  const std::size_t before = log().size();
  run();
  EXPECT_EQ(totals(), whole);
  EXPECT_EQ(orvadosImport().impAudTestCount + orvadosImport().impAidTestCount, 0);
  const std::string third = log().substr(before);
  std::size_t passedOver = 0;
  for (auto at = third.find("is already in the office"); at != std::string::npos;
       at = third.find("is already in the office", at + 1))
    ++passedOver;
  EXPECT_EQ(passedOver, 6u + 16u);

  // One level changed: that curve test is another test, and comes again.
  DbfWriter curves(curveFields());
  std::vector<std::string> points;
  for (int p = 0; p < 64; ++p) points.push_back(std::to_string(40 + p % 20) + ".5");
  for (int a = 1; a <= 8; ++a)
    for (int t = 0; t < 2; ++t) {
      const std::string test = "A" + std::to_string(a) + "T" + std::to_string(t);
      if (test == "A3T1") points[10] = "99";
      curves.row(curve({test, "SS", "", "400"}, points));
      curves.row(curve({test, "RS", "", "400"}, points));
      if (test == "A3T1") points[10] = "50.5";
    }
  curves.write(old / "Curvs.dbf");
  run();
  EXPECT_EQ(orvadosImport().impAidTestCount, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), whole[2] + 1);
}

// A folder written by hand, imported three times: two rows with neither a
// name nor a code, alike in all they hold, are two clients, found again
// with a third at the same address by what they hold; a name longer than
// its column is cut, the cut logged, and the client found again by the
// name as stored, its audiogram once; a table this import does not read is
// named in the log. Before "Add all client information as new" over what
// the office holds, the operator is asked, and No adds nothing.
TEST_F(OrvadosImportTest, AFolderImportedAgainNeitherRepeatsNorDropsAClient) {
  const std::string longName = "Smith, " + std::string(56, 'x') + "abc";  // a first name of 59 characters
  DbfWriter({{"CCode", 'C', 12}, {"name", 'C', 80}, {"Addr1", 'C', 40}, {"Addr2", 'C', 40}, {"Addr3", 'C', 40},
             {"Addr4", 'C', 40}, {"phone", 'C', 20}, {"note1", 'C', 40}})
      .row({"", "", "45 OAK AVE", "BOSTON, MA 02134", "", "", "555-1234", "walk-in"})
      .row({"", "", "45 OAK AVE", "BOSTON, MA 02134", "", "", "555-1234", "walk-in"})
      .row({"", "", "45 OAK AVE", "BOSTON, MA 02134", "", "", "555-9999", "walk-in"})
      .row({"C9", longName, "1 ELM ST"})
      .write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}}).row({"C9", "AU9", "20030405"}).write(old / "Aud.dbf");
  DbfWriter({{"AudCode", 'C', 10}, {"crvType", 'N', 4}, {"L0", 'N', 10, 2}}).row({"AU9", "1", "40"}).write(old / "AudCrvs.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"When", 'D', 8}}).row({"C9", "20240102"}).row({"", "20240103"}).write(old / "Appointments.dbf");
  instrsTable().write(old / "Instrs.dbf");

  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    import::ImportOrvadosDatabase(source());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Auto:' || CliCode AND CliPhone1 = '555-1234'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
    EXPECT_EQ(orvadosImport().impExistClientCount, run == 1 ? 0 : 4);
  }
  EXPECT_EQ(one("SELECT CliName FROM Client WHERE CliNo = 'C9'").at(0).asText(), std::string(50, 'x'));
  EXPECT_NE(log().find("Error No: 3163. The field Client.CliName is too small to accept the amount of data you "
                       "attempted to add (59 characters, at most 50). Its first 50 characters are stored; the 9 "
                       "characters cut are: 'xxxxxxabc'. Orvados Client Code: C9. Name: " + longName),
            std::string::npos)
      << log();
  EXPECT_NE(log().find("The old folder holds the table 'Appointments' (2 records), which this import does not read: it "
                       "is not imported."),
            std::string::npos)
      << log();

  const auto again = import::countClientsAddedAgain(source());
  EXPECT_EQ(again.clients, 4);
  EXPECT_EQ(again.audiograms, 1);
  EXPECT_TRUE(import::confirmClientsAddedAgain(source(), import::kTestsOnly));
  EXPECT_EQ(boxes.count(), 3u);  // the three closing boxes alone
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(import::confirmClientsAddedAgain(source(), import::kAddAsNew));
  EXPECT_EQ(boxes.last().text, "The folder '" + source() + "' holds 4 clients this database already has (imported "
                               "before, or entered here): 'Add all client information as new' would add each of them "
                               "again as a new client, with 1 audiogram. Do you want to add them again?");
  EXPECT_EQ(boxes.last().style.defaultButton, 2);
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

class CurveTableFaultTest : public OldFolderFixture {
 protected:
  // One aid with one IEC test (I1) and one ANSI test (N1), one row each.
  void writeTests() {
    clientTable().write(old / "Client.dbf");
    instrsTable().row({"Q1", "S9", "", "", "", "", "", "", "A9"}).write(old / "Instrs.dbf");
    testTable().row({"A9", "I1", "07", "20020304"}).row({"A9", "N1", "06", ""}).write(old / "Test.dbf");
    DbfWriter({{"CrvCode", 'C', 10}, {"aidType", 'N', 4}}).row({"I1", "1"}).write(old / "IEC.dbf");
    DbfWriter({{"CrvCode", 'C', 10}, {"aidType", 'N', 4}}).row({"N1", "2"}).write(old / "Ansi.dbf");
  }
  std::size_t entries(const std::string& text) const {
    const std::string all = log();
    std::size_t n = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(CurveTableFaultTest, AMissingAnsiCurveTableIsOneErrorAndADamagedIecOneRefusesTheFolder) {
  writeTests();
  const std::string bytes = DbfWriter(curveFields()).row(curve({"I1", "ss", "0", "800"}, {"40"})).dbfBytes();
  std::ofstream(old / "IECCrv.dbf", std::ios::binary) << bytes;
  run();
  EXPECT_EQ(orvadosImport().impErrorCount, 1) << log();
  EXPECT_EQ(entries("Error No: 3011. The database layer could not find the object 'AnsiCrv'"), 1u)
      << log();
  EXPECT_EQ(orvadosImport().impAidTestCount, 2);
  EXPECT_NE(boxes.last().text.find(" 1 errors were recorded."), std::string::npos);

  const long long tests = count("SELECT COUNT(*) FROM Test");
  std::ofstream(old / "IECCrv.dbf", std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 40);
  run();
  EXPECT_EQ(entries("Error No: 3049. The dBASE file '" + (old / "IECCrv.dbf").string() + "' is damaged"), 1u) << log();
  EXPECT_EQ(orvadosImport().impAidTestCount, 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), tests);
}

// A step refused inside one test is said once that test is done, and the
// next test of the same code is imported whole, for either kind of coupler
// test with parameters.
TEST_F(CurveTableFaultTest, AStepRefusedInOneTestLeavesTheNextTestWhole) {
  clientTable().write(old / "Client.dbf");
  instrsTable().row({"Q1", "S9", "", "", "", "", "", "", "A9"}).write(old / "Instrs.dbf");
  testTable().row({"A9", "I1", "07", "20020304"}).row({"A9", "N1", "06", ""}).write(old / "Test.dbf");
  DbfWriter({{"CrvCode", 'C', 10}, {"refFreq", 'N', 6}}).row({"I1", "999"}).row({"I1", "1000"}).write(old / "IEC.dbf");
  DbfWriter({{"CrvCode", 'C', 10}, {"avgfreq1", 'N', 6}}).row({"N1", "999"}).row({"N1", "1000"}).write(old / "Ansi.dbf");
  // The office refuses the first parameter row of each test.
  office->execute("CREATE TRIGGER refuseIec BEFORE INSERT ON HitPm2 WHEN NEW.HRefFr = 999 "
                  "BEGIN SELECT RAISE(ABORT, 'refused here'); END");
  office->execute("CREATE TRIGGER refuseAnsi BEFORE INSERT ON HitPm1 WHEN NEW.HAvf1 = 999 "
                  "BEGIN SELECT RAISE(ABORT, 'refused here'); END");
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM HitTest"), 4) << log();
  EXPECT_EQ(count("SELECT COUNT(*) FROM HitPm2 WHERE HRefFr = 1000"), 1) << log();
  EXPECT_EQ(count("SELECT COUNT(*) FROM HitPm1 WHERE HAvf1 = 1000"), 1) << log();
  EXPECT_EQ(entries("refused here"), 2u) << log();
}

TEST_F(CurveTableFaultTest, AMemoFileOfRandomBytesIsOneErrorAndNoText) {
  clientTable().row({"C1", "Ann One"}).write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}, {"Comment1", 'M', 10}})
      .row({"C1", "U1", "20040203", "a note"})
      .write(old / "Aud.dbf");
  std::string noise(2048, '\0');
  unsigned seed = 12345;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  std::ofstream(old / "Aud.dbt", std::ios::binary | std::ios::trunc) << noise;
  run();
  EXPECT_EQ(entries("Error No: 3049. The dBASE file '" + (old / "Aud.dbt").string() + "' is damaged"), 1u) << log();
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioTest"), 1);  // the audiogram itself is imported
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioTest WHERE TRIM(IFNULL(AudCommentL, '')) <> ''"), 0);
}

// Memo files as they come from the field, and damaged ones, beside both the
// client and the audiogram table: every client, aid and audiogram is
// imported with its .dbf fields and the aids keep their owners; a note the
// memo file cannot give is refused with one entry (one for a whole file).
TEST_F(CurveTableFaultTest, DamagedOrUnusualMemoFilesCostOnlyTheNotes) {
  DbfWriter clients({{"CCode", 'C', 12}, {"name", 'C', 40}, {"phone", 'C', 20}, {"note1", 'M', 10}, {"Note2", 'C', 20}});
  clients.row({"C1", "Doe, Jane", "555-1", "jane note", "n2"}).row({"C2", "Roe, Rick", "555-2", "rick note", ""});
  DbfWriter audiograms({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}, {"Comment1", 'M', 10}});
  audiograms.row({"C1", "U1", "20040201", "jane left"}).row({"C2", "U2", "20040202", "rick left"});
  struct Files {
    std::string dbf, memo;
    bool memoPresent = true;
  };
  enum Lost { None, WholeFile, OneNote };
  struct Case {
    const char* what;
    std::function<void(Files&, const DbfWriter&)> damage;
    Lost lost;
    std::size_t record = 0;  // whose note is refused (OneNote)
  };
  const auto pointer = [](std::size_t record, std::string text) {
    text.insert(0, 10 - text.size(), ' ');
    return [record, text](Files& f, const DbfWriter& w) { f.dbf.replace(w.valueOffset(record, 3), 10, text); };
  };
  const auto word = [](unsigned value) {
    return [value](Files& f, const DbfWriter&) {
      for (int i = 0; i < 4; ++i) f.memo[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
  };
  const std::vector<Case> cases = {
      {"as written", [](Files&, const DbfWriter&) {}, None},
      {"one end-of-file byte after the last block", [](Files& f, const DbfWriter&) { f.memo += '\x1A'; }, None},
      {"one spare block at the end", [](Files& f, const DbfWriter&) { f.memo += std::string(512, '\0'); }, None},
      {"random bytes",
       [](Files& f, const DbfWriter&) {
         unsigned seed = 99;
         for (char& c : f.memo) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
       },
       WholeFile},
      {"next free block 0", word(0), WholeFile},
      {"next free block huge", word(0xFFFFFFFFu), WholeFile},
      {"cut short", [](Files& f, const DbfWriter&) { f.memo.resize(512); }, WholeFile},
      {"empty", [](Files& f, const DbfWriter&) { f.memo.clear(); }, WholeFile},
      {"100 bytes", [](Files& f, const DbfWriter&) { f.memo.resize(100); }, WholeFile},
      {"missing", [](Files& f, const DbfWriter&) { f.memoPresent = false; }, WholeFile},
      {"cut inside the last note", [](Files& f, const DbfWriter&) { f.memo.resize(2 * 512 + 3); }, OneNote, 1},
      {"a pointer of text", pointer(0, "xy"), OneNote},
      {"a negative pointer", pointer(0, "-1"), OneNote},
      {"a huge pointer", pointer(0, "4000000000"), OneNote},
      {"a pointer past the end", pointer(0, "3"), OneNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(old);
    fs::create_directories(old);
    for (const auto& [writer, name] : {std::pair{&clients, "CLIENT"}, std::pair{&audiograms, "Aud"}}) {
      Files files;
      files.dbf = writer->dbfBytes(&files.memo);
      c.damage(files, *writer);
      std::ofstream(old / (std::string(name) + ".dbf"), std::ios::binary) << files.dbf;
      if (files.memoPresent) std::ofstream(old / (std::string(name) + ".dbt"), std::ios::binary) << files.memo;
    }
    instrsTable().row({"M1", "S1", "", "", "", "", "", "C1", "A1"}).row({"M2", "S2", "", "", "", "", "", "C2", "A2"})
        .write(old / "Instrs.dbf");
    DbfWriter({{"AudCode", 'C', 10}, {"crvType", 'N', 4}}).write(old / "AudCrvs.dbf");
    officePath = (home / (std::string(c.what) + ".mdb")).string();  // a new office file for each case
    db::createTemplateDatabase(officePath);
    shellState().currentDatabasePath = officePath;
    office = jet::ConnectionRegistry::shared(officePath);
    fs::remove(home / "ImportOrvadosDB.txt");
    run();

    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 2) << log();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode IS NULL"), 0);  // every aid has its owner
    EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid a JOIN Client c ON c.CliCode = a.CliCode "
                    "WHERE c.CliPhone1 = '555-' || substr(a.AidSerialNo, 2)"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Test t JOIN AudioTest a ON a.TstCode = t.TstCode JOIN Client c "
                    "ON c.CliCode = t.CliCode WHERE t.TstDate = '2004-02-0' || substr(c.CliPhone1, 5)"),
              2);
    const std::vector<std::string> comments = {"jane note n2  ", "rick note   "};
    const std::vector<std::string> lefts = {"jane left  ", "rick left  "};
    for (std::size_t r = 0; r < 2; ++r) {
      const bool refused = c.lost == WholeFile || (c.lost == OneNote && r == c.record);
      const jet::Value phone("555-" + std::to_string(r + 1));
      EXPECT_EQ(one("SELECT CliComment FROM Client WHERE CliPhone1 = ?", {phone}).at(0).asText(),
                refused ? comments[r].substr(comments[r].find(' ', 5)) : comments[r]);
      EXPECT_EQ(one("SELECT a.AudCommentL FROM AudioTest a JOIN Test t ON t.TstCode = a.TstCode JOIN Client c "
                    "ON c.CliCode = t.CliCode WHERE c.CliPhone1 = ?", {phone}).at(0).asText(),
                refused ? "  " : lefts[r]);
    }
    const std::size_t expected = c.lost == None ? 0u : 2u;  // one for each of the two memo files
    EXPECT_EQ(entries("* * *\r\nError No: 3049. The dBASE "), expected) << log();
    EXPECT_EQ(orvadosImport().impErrorCount, static_cast<int>(expected)) << log();
    if (c.lost == OneNote) {
      const std::string code = "C" + std::to_string(c.record + 1);
      EXPECT_EQ(entries(". The note is not imported. Orvados Client Code: " + code + ". Name: "), 1u) << log();
      EXPECT_EQ(entries(". The note is not imported. Orvados Client Code: " + code + ". Orvados Audiogram Code: U" +
                        std::to_string(c.record + 1)),
                1u)
          << log();
    }
  }
}

}  // namespace
}  // namespace orvalis::testing

#include <sqlite3.h>

#include "jet/ConnectionRegistry.h"
#include "support/OfficeWriterProcess.h"

namespace orvalis::testing {
namespace {

class FailedClientTest : public OldFolderFixture {
 protected:
  // Four clients, each with one aid of one model.
  void writeFolder() {
    DbfWriter clients = clientTable();
    DbfWriter aids = instrsTable();
    for (const char* name : {"Doe, Jane", "Roe, Ann", "Poe, Al", "Loe, Bo"}) {
      const std::string code = std::string("C") + name[0];
      clients.row({code, name});
      aids.row({"ZX-1", "S" + code, "", "L", "", "", "", code, "A" + code});
    }
    clients.write(old / "Client.dbf");
    aids.write(old / "Instrs.dbf");
    testTable().write(old / "Test.dbf");
    DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}}).write(old / "Aud.dbf");
    DbfWriter({{"AudCode", 'C', 10}, {"crvType", 'N', 4}, {"L0", 'N', 10, 2}}).write(old / "AudCrvs.dbf");
  }
  std::vector<std::string> owners() {
    std::vector<std::string> seen;
    for (const jet::Row& row : office->query("SELECT AidSerialNo, IFNULL(CliNo, '-') FROM CliAid LEFT JOIN Client "
                                             "USING (CliCode) ORDER BY AidSerialNo"))
      seen.push_back(row.at(0).asText() + " " + row.at(1).asText());
    return seen;
  }
};

// Another program holds the office from the moment the run has stored its
// first client, longer than the run waits: the second client is refused,
// and the run stops there, at once, rather than fail each client after it
// (every later write would wait and fail as that one did). It says so in
// one box, with what it stored by then; the log names the client refused
// and why, and no aid is stored without its owner. Run again, the rest
// come with their aids.
TEST_F(FailedClientTest, ALockPastTheWaitStopsTheRunAtTheClientItRefused) {
  writeFolder();
  const int waited = jet::ConnectionRegistry::busyTimeoutMs();
  jet::ConnectionRegistry::setBusyTimeoutMs(200);
  std::unique_ptr<HeldOfficeLock> lock;
  window.onEvents = [&] {
    const auto& state = orvadosImport();
    if (!lock && state.impClientCount == 1 && state.impErrorCount == 0) {
      lock = std::make_unique<HeldOfficeLock>(officePath);
      ASSERT_TRUE(lock->held());
    }
  };
  run();
  window.onEvents = nullptr;
  lock.reset();
  jet::ConnectionRegistry::setBusyTimeoutMs(waited);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(owners(), std::vector<std::string>{});
  EXPECT_EQ(orvadosImport().counters(), (std::array<int, 8>{1, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_NE(log().find("Error No: 3218. "), std::string::npos) << log();
  EXPECT_NE(log().find("Error occured while importing The Client - Orvados Client Code: CR. Name: Roe, Ann. The client "
                       "was rolled back and is not imported, nor are its audiograms and hearing aids."),
            std::string::npos)
      << log();
  EXPECT_EQ(log().find("Poe, Al"), std::string::npos) << log();
  ASSERT_EQ(boxes.count(), 1u) << ::testing::PrintToString(boxes.texts());
  const std::string box = boxes.last().text;
  EXPECT_NE(box.find("is interrupted!"), std::string::npos) << box;
  EXPECT_NE(box.find(" The import stopped when the office database first refused it. Error No: 3218. Could not use '" +
                     officePath +
                     "': it is locked by another user or program. Try again in a moment. By then 1 clients, 0 hearing aids and 0 tests had "
                     "been imported."),
            std::string::npos)
      << box;

  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 4);
  EXPECT_EQ(owners(), (std::vector<std::string>{"SCD CD", "SCL CL", "SCP CP", "SCR CR"}));
  EXPECT_EQ(orvadosImport().counters(), (std::array<int, 8>{3, 1, 4, 0, 0, 0, 1, 0}));
}

// A slice the office refuses to commit (as a full disk or an I/O error
// refuses it) is not counted: the window's and the log's totals are what
// the office holds, and the aid of the client taken back stays out.
TEST_F(FailedClientTest, ASliceTheOfficeRefusesIsNotCounted) {
  writeFolder();
  // Adding "Al" leaves a row whose client is missing when the commit checks it.
  office->execute("PRAGMA foreign_keys = ON");
  office->execute("CREATE TABLE Guard (Code INTEGER REFERENCES Client (CliCode) DEFERRABLE INITIALLY DEFERRED)");
  office->execute("CREATE TEMP TRIGGER Refused AFTER INSERT ON main.Client WHEN NEW.CliName = 'Al' "
                  "BEGIN INSERT INTO Guard VALUES (-1); END");
  run();
  office->execute("DROP TRIGGER temp.Refused");
  office->execute("PRAGMA foreign_keys = OFF");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 3);
  EXPECT_EQ(owners(), (std::vector<std::string>{"SCD CD", "SCL CL", "SCR CR"}));
  EXPECT_EQ(orvadosImport().counters(), (std::array<int, 8>{3, 1, 3, 0, 0, 1, 0, 0}));
  EXPECT_EQ(window.counts, orvadosImport().counters());
  EXPECT_NE(log().find("Total number of imported clients: 3\r\n"), std::string::npos) << log();
  EXPECT_NE(log().find("Total number of imported hearing aids: 3\r\n"), std::string::npos) << log();
  EXPECT_NE(log().find("The client 'Poe, Al' (Orvados Client Code: CP) was rolled back and is not imported."),
            std::string::npos)
      << log();
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// "Do not import any information" over a client the office holds: nothing
// of it comes, its aid neither (named in the log), and no aid is stored
// without an owner.
TEST_F(FailedClientTest, AClientLeftOutByTheRuleBringsNoAid) {
  writeFolder();
  office->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}, {"CliNo", "CD"}});
  window.policyOption = 2;
  run();
  EXPECT_EQ(owners(), (std::vector<std::string>{"SCL CL", "SCP CP", "SCR CR"}));
  EXPECT_NE(log().find("Not imported - Hearing Aid: ZX-1: SCD. Its client (Orvados Client Code: CD) is not imported"),
            std::string::npos)
      << log();
}

// Another workstation deletes the client here while the question of
// "Prompt what to do" about it is open. Taken as the same client ("No":
// tests only), the old client writes nothing under it, neither undoes its
// deletion nor brings its aid; the log names it as the client's error, and
// the run goes on with the next client.
TEST_F(FailedClientTest, AClientDeletedWhileAskedAboutGetsNothing) {
  writeFolder();
  const auto jane = office->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}, {"CliNo", "CD"}});
  boxes.thenAnswer(BoxAnswer::No).whileAsked([&](const MessageBoxRequest& request) {
    if (request.style.buttons != BoxButtons::YesNoCancel) return;
    auto otherDesk = jet::Connection::openFile(officePath);
    otherDesk->update("Client", {{"CliDel", true}}, "CliCode", jane);
  });
  window.policyOption = 3;
  run();
  EXPECT_EQ(count("SELECT CliDel FROM Client WHERE CliCode = ?", {jane}), 1);
  EXPECT_EQ(owners(), (std::vector<std::string>{"SCL CL", "SCP CP", "SCR CR"}));
  EXPECT_EQ(orvadosImport().impErrorCount, 1) << log();
  EXPECT_NE(log().find("Another user has deleted this client since it was shown here, so nothing of the old client "
                       "was written under it. Error occured while importing The Client - Orvados Client Code: CD. "
                       "Name: Doe, Jane."),
            std::string::npos)
      << log();
}

// with a client here: under "Add only the tests of client" the person is
// asked with both sides shown, and the answer decides; under "Prompt what
// to do" the question about the client shows both sides too.
TEST_F(FailedClientTest, AWeakLinkIsPutToThePerson) {
  clientTable().row({"", "Doe, Jane", "", "", "", "", "555-1234"}).write(old / "Client.dbf");
  instrsTable().write(old / "Instrs.dbf");
  const auto here = office->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}, {"CliNo", ""},
                                              {"CliAddress", "1 Elm St"}, {"CliPhone1", "555-1234"}});
  struct Case {
    int option;
    BoxAnswer answer;
    long long clients;
  };
  for (const Case& c : {Case{1, BoxAnswer::No, 2}, Case{1, BoxAnswer::Yes, 1}, Case{3, BoxAnswer::No, 1}}) {
    SCOPED_TRACE(std::to_string(c.option) + (c.answer == BoxAnswer::Yes ? " Yes" : " No"));
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {here});
    window.policyOption = c.option;
    ScriptedMessageBoxes boxes;
    boxes.thenAnswer(c.answer);
    run();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), c.clients);
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_NE(boxes.texts().front().find("Jane Doe\n   in this office:\n      no number, no birth date, phone 555-1234\n"
                                         "      1 Elm St\n   in the old database:\n      no number, no birth date, "
                                         "phone 555-1234\n      no address"),
              std::string::npos)
        << boxes.texts().front();
    EXPECT_EQ(boxes.asked().front().title, "Importing Client Records...");
  }
}


// The old tables compare client codes letter case aside, trailing blanks
// trimmed, and so does the run: the aid of a client the rule leaves out
// stays out with it, whatever the case of the code its aid row gives.
TEST_F(FailedClientTest, AnAidFollowsItsClientWhateverTheCaseOfItsCode) {
  clientTable().row({"c7", "Doe, Jane"}).write(old / "Client.dbf");
  instrsTable().row({"ZX-1", "S1", "", "L", "", "", "", "C7", "A1"}).write(old / "Instrs.dbf");
  testTable().write(old / "Test.dbf");
  office->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}, {"CliNo", "c7"}});
  window.policyOption = 2;  // "Do not import any information"
  run();
  EXPECT_EQ(owners(), std::vector<std::string>{});
  EXPECT_NE(log().find("Not imported - Hearing Aid: ZX-1: S1. Its client (Orvados Client Code: C7) is not imported"),
            std::string::npos)
      << log();
}

// One client's pair of aids of one model without a serial number, left and
// right, each with its coupler test: two aids, each with its own test, and
// the next run finds each again (where the folder holds k such aids and the
// office m, k - m are added).
TEST_F(FailedClientTest, APairOfSerialLessAidsOfOneModelStaysTwoAids) {
  clientTable().row({"C1", "Doe, Jane"}).write(old / "Client.dbf");
  instrsTable()
      .row({"Vita 3", "", "BTE", "L", "13", "", "", "C1", "A1"})
      .row({"Vita 3", "", "BTE", "R", "13", "", "", "C1", "A2"})
      .write(old / "Instrs.dbf");
  testTable().row({"A1", "T1", "10", "20010506"}).row({"A2", "T2", "10", "20010507"}).write(old / "Test.dbf");
  DbfWriter curves(curveFields());
  curves.row(curve({"T1", "ss", "", "400"}, {"10.5", "20"}));
  curves.row(curve({"T2", "ss", "", "400"}, {"30.5", "40"}));
  curves.write(old / "Curvs.dbf");
  for (int again = 0; again < 2; ++again) {
    SCOPED_TRACE(again);
    run();
    std::vector<std::string> aids;
    for (const jet::Row& r : office->query("SELECT AidEar, (SELECT GROUP_CONCAT(TstDate) FROM Test t WHERE "
                                           "t.CliAidCode = CliAid.CliAidCode), IFNULL(CliCode, 0) FROM CliAid "
                                           "ORDER BY CliAidCode"))
      aids.push_back(r.at(0).asText() + " " + r.at(1).asText() + " owner " + r.at(2).asText());
    EXPECT_EQ(aids, (std::vector<std::string>{"L 2001-05-06 owner 1", "R 2001-05-07 owner 1"})) << log();
    EXPECT_EQ(orvadosImport().impAidCount, again ? 0 : 2);
    EXPECT_EQ(orvadosImport().impExistAidCount, again ? 2 : 0);
  }
}

// The run lets another workstation save while a question waits for the
// person: the question about a weak link comes before the first write, and
// the one of "Prompt what to do" after the slice in hand is committed.
TEST_F(FailedClientTest, NoQuestionHoldsTheOffice) {
  class SlicedWindow : public RecordingImportWindow {
   public:
    std::int64_t msBetweenInput() const override { return 60000; }  // a slice would outlast the question
  };
  class AnotherWorkstation : public MessageBoxResponder {
   public:
    std::string path;
    std::vector<int> results;  // of a write begun while each question is up
    BoxAnswer respond(const MessageBoxRequest& request) override {
      if (request.style.icon == BoxIcon::Question || request.style.buttons == BoxButtons::YesNoCancel) {
        sqlite3* other = nullptr;
        sqlite3_open(path.c_str(), &other);
        sqlite3_busy_timeout(other, 0);
        results.push_back(sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr));
        sqlite3_close(other);
        return request.text.find("Are they the same person?") != std::string::npos ? BoxAnswer::Yes : BoxAnswer::No;
      }
      return BoxAnswer::OK;
    }
  };
  clientTable()
      .row({"C1", "Doe, Jane"})
      .row({"", "Smith, John", "9 ELM ST,", "SAN JOSE, CA 95112"})
      .write(old / "Client.dbf");
  instrsTable().write(old / "Instrs.dbf");
  const auto here = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliAddress", "1 Birch Rd"}});
  for (int option : {1, 3}) {
    SCOPED_TRACE(option);
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {here});
    SlicedWindow sliced;
    sliced.policyOption = option;
    orvadosImport().window = &sliced;
    AnotherWorkstation workstation;
    workstation.path = officePath;
    MessageBoxResponderOverride answer(&workstation);
    run();
    orvadosImport().window = &window;
    EXPECT_EQ(workstation.results, std::vector<int>{SQLITE_OK});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 2);  // Jane Doe added, John Smith found
  }
}
}  // namespace
}  // namespace orvalis::testing
