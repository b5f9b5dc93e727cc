// The upgrade on real files: a new database is complete and left untouched,
// an old-layout database is brought to the current schema, failing steps do
// not stop the others, and files that are no office database are not changed.
#include <gtest/gtest.h>

#include <set>

#include "OfficeDbFixture.h"
#include "db/SchemaDefinition.h"
#include "db/UpgradeSteps.h"
#include "jet/ConnectionRegistry.h"
#include "jet/SqlScript.h"
#include "support/OfficeWriterProcess.h"
#include "support/TableNames.h"

namespace orvalis::testing {
namespace {

using jet::Connection;

class UpgradeTest : public OfficeDbFixture {
 protected:
  // An office database as older releases left it: text dates, columns and
  // tables missing, code rows wrong or missing. `omit` leaves tables out.
  std::string makeOldDatabase(const std::set<std::string>& omit = {}) {
    const std::string path = (folder / "old.mdb").string();
    auto db = Connection::createFile(path);
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"Client",
         "CREATE TABLE Client (CliCode INTEGER PRIMARY KEY, CliName TEXT(50), CliLastName TEXT(50), CliNo TEXT(20),"
         " CliBirthDate TEXT(20), CliRegDate TEXT(20), CliLastEntryDate TEXT(20), CliDel INTEGER NOT NULL DEFAULT 0)"},
        {"Test", "CREATE TABLE Test (TstCode INTEGER PRIMARY KEY, CliCode INTEGER, TstTypeNo SMALLINT, TstDel INTEGER)"},
        {"HearingAid", "CREATE TABLE HearingAid (AidCode INTEGER PRIMARY KEY, aidBattSize TEXT(20), aidSubType TEXT(20))"},
        {"CliAid", "CREATE TABLE CliAid (CliAidCode INTEGER PRIMARY KEY, CliCode INTEGER, AidCode INTEGER)"},
        {"Instrument", "CREATE TABLE Instrument (InsCode INTEGER PRIMARY KEY, InsManDate TEXT, InsCalibDate TEXT)"},
        {"Personel",
         "CREATE TABLE Personel (PerCode INTEGER PRIMARY KEY, PerBirthDate TEXT, PerStartDate TEXT, PerFinishDate TEXT)"},
        {"AidRepair", "CREATE TABLE AidRepair (RepCode INTEGER PRIMARY KEY, RepSentDate TEXT, RepBackDate TEXT)"},
        {"HitPm1", "CREATE TABLE HitPm1 (HitCode INTEGER, HTestType SMALLINT)"},
        {"DSLTest", "CREATE TABLE DSLTest (DSLTstCode INTEGER PRIMARY KEY, TstCode INTEGER)"},
        // One of the columns the upgrade adds is already there, in another case.
        {"DSLTestDefaults", "CREATE TABLE DSLTestDefaults (CliCode INTEGER, DSLDEar SMALLINT, nallimiting SMALLINT)"},
        {"DSLTestData", "CREATE TABLE DSLTestData (DSLDataCode INTEGER PRIMARY KEY, DSLTstCode INTEGER)"},
        {"Test Type", "CREATE TABLE \"Test Type\" (TstTypeNo SMALLINT, TestType TEXT(255))"},
        {"CurveType", "CREATE TABLE CurveType (CCode SMALLINT, CType TEXT(255))"},
        {"DSLDataType", "CREATE TABLE DSLDataType (DSLDataTypeNo SMALLINT, DSLDataType TEXT(255))"},
        // An older services table under a lower-case name, without most columns.
        {"services", "CREATE TABLE services (SerCode INTEGER PRIMARY KEY, CliCode INTEGER, serDate TEXT)"},
    };
    for (const auto& [name, sql] : tables)
      if (!omit.count(name)) db->execute(sql);
    auto run = [&](const std::string& table, const std::string& sql, jet::Params params = {}) {
      if (!omit.count(table)) db->execute(sql, params);
    };
    run("Client", "INSERT INTO Client VALUES (1, 'Anna', 'Lee', '17', '1/5/2003', '2003/12/31', '', 0)");
    run("Client", "INSERT INTO Client VALUES (2, 'Bo', 'Ek', '18', 'not a date', NULL, '31.12.1999', 0)");
    run("HearingAid", "INSERT INTO HearingAid VALUES (1, '312', 'ITE'), (2, '', NULL)");
    run("CliAid", "INSERT INTO CliAid VALUES (1, 1, 1), (2, 1, 2), (3, NULL, 99)");
    run("Personel", "INSERT INTO Personel VALUES (1, 'Jan 5, 2003', '5-Jan-2003', '2003-01-05 10:30:00')");
    run("AidRepair", "INSERT INTO AidRepair VALUES (1, '13/1/2003', '31/2/2003')");
    run("services", "INSERT INTO services VALUES (1, 1, '2003/01/05')");
    run("Test Type", "INSERT INTO \"Test Type\" VALUES (4, 'ANSI S3.22-1987'), (11, 'Target'), (18, 'Custom'), (1, NULL)");
    run("CurveType", "INSERT INTO CurveType VALUES (200, 'Mine'), (19, 'Curve')");
    run("DSLDataType", "INSERT INTO DSLDataType VALUES (101, 'NAL_REspl_tg')");
    return path;
  }

  jet::Value value(Connection& db, const std::string& sql, jet::Params params = {}) { return db.scalar(sql, params); }

  // The upgrade of the current office on opening, which must neither fail
  // a step nor say a word.
  void upgradeSilently() {
    auto result = db::upgradeDatabaseAt(shellState().currentDatabasePath);
    EXPECT_TRUE(result.failedSteps.empty()) << messageTexts();
    EXPECT_TRUE(messages.empty()) << messageTexts();
  }

  // How SQLite would read `select`, a line a step.
  static std::string planOf(Connection& db, const std::string& select) {
    std::string plan;
    db.forEach("EXPLAIN QUERY PLAN " + select, {}, [&](const jet::Row& r) {
      plan += r.at(3).asText() + "\n";
      return true;
    });
    return plan;
  }
};

TEST_F(UpgradeTest, ANewDatabaseHasEveryTableColumnAndCodeRow) {
  auto db = current();
  for (const auto& statement : jet::splitSqlScript(db::baseSchemaSql()))
    if (statement.kind == "TABLE") EXPECT_TRUE(db->tableExists(statement.table)) << statement.table;
  const std::vector<std::pair<std::string, std::size_t>> upgradeTables = {
      {"PolarTest", 16},  {"PolarTestCurves", 20}, {"PolarTestCurveData", 4}, {"PolarTestDifferenceData", 4},
      {"Services", 8},    {"Payments", 8},         {"ServiceTypes", 3},       {"AudioImpedance", 22},
      {"DSLSaveSelections", 110}};
  for (const auto& [table, count] : upgradeTables) EXPECT_EQ(db->tableInfo(table).columns.size(), count) << table;
  EXPECT_FALSE(db->tableExists("UnconvertedDates"));

  EXPECT_EQ(value(*db, "SELECT count(*) FROM \"Test Type\"").asInteger(), 19);
  EXPECT_EQ(value(*db, "SELECT count(*) FROM CurveType").asInteger(), 128);
  EXPECT_EQ(value(*db, "SELECT count(*) FROM DSLDataType").asInteger(), 54);
  const std::vector<std::pair<int, std::string>> curveNames = {
      {44, "L. Bone Mask Level"}, {50, "L. Bone Mask Level"}, {79, "Response"}, {109, "NoData"}, {19, "Curve"},
      {34, "R.Bone Masked"},      {128, "Polar Difference (dBGain)"}};
  for (const auto& [code, name] : curveNames)
    EXPECT_EQ(value(*db, "SELECT CType FROM CurveType WHERE CCode = ?", {code}).asText(), name) << code;
  EXPECT_EQ(value(*db, "SELECT DSLDataType FROM DSLDataType WHERE DSLDataTypeNo = 101").asText(), "NAL_REspl_tg ");
  EXPECT_EQ(value(*db, "SELECT SerTypeName FROM ServiceTypes WHERE SerTypeCode = 2").asText(),
            "Audiological Test Follow Up ");
  EXPECT_EQ(value(*db, "SELECT count(*) FROM \"Test Type\" WHERE TstTypeNo IN (18, 19)").asInteger(), 0);

  // The columns the programs read and write, as the table list names them.
  const std::vector<std::pair<std::string, std::vector<std::string>>> named = {
      {"Client", {"CliCode", "CliName", "CliLastName", "CliNo", "cliSocSec", "CliGender", "CliBirthDate", "cliRegDate",
                  "CliLastEntryDate", "CliAddress", "CliCity", "CliState", "CliZipCode", "CliCountry", "CliPhone1",
                  "cliPhone2", "cliOfficePhone", "cliCellPhone3", "CliEmail", "CliPhysician", "Cliillness",
                  "CliHearingLoss", "CliInsAgency", "CliInsGroupNo", "CliInsPolicyNo", "cliInsPhone", "CliComment",
                  "CliPicture", "CliDel"}},
      {"HearingAid", {"AidCode", "ManCode", "AidModel", "AidType", "AidSubType", "AidBattType", "AidBattSize",
                      "AidComment", "AidDel"}},
      {"CliAid", {"CliAidCode", "CliCode", "AidCode", "AidSerialNo", "AidEar", "HAType", "HABattSize", "HAWarrantyDate",
                  "HAPurchaseDate", "HAColor", "HAShape", "HAPicture", "HAComment"}},
      {"Manufacturer", {"ManCode", "ManName", "ManType", "ManAddress", "ManCity", "ManState", "ManZipCode",
                        "ManCountry", "ManPhone", "ManEmail", "ManComment", "ManDel"}},
      {"Instrument", {"InsCode", "ManCode", "InsModel", "InsType", "InsSerialNo", "InsManDate", "InsCalibDate",
                      "InsCalibOpr", "InsComment", "InsDel"}},
      {"Personel", {"PerCode", "PerName", "PerLastName", "PerSocSec", "PerGender", "PerBirthDate", "PerStartDate",
                    "PerFinishDate", "PerDuty", "PerAddress", "PerCity", "PerState", "PerZipCode", "PerCountry",
                    "PerPhone1", "PerPhone2", "PerPicture", "PerComment", "PerDel"}},
      {"AidRepair", {"RepCode", "CliAidCode", "ManCode", "RepSentDate", "RepBackDate", "RepComment"}},
      {"Test", {"TstCode", "CliCode", "CliAidCode", "TstTypeNo", "TstDate", "TstTime", "PerCode", "InsCode",
                "TstComment", "TstUser", "TstDel"}},
      {"RefCurve", {"TstCode", "CurCode", "RefNo", "RefComment"}},
      {"CurveParam", {"CurCode", "TstCode", "CurType", "CurEar", "CurDel"}},
      {"CurveData", {"CurCode", "CurDatXVal", "CurDatYVal", "CurDatZVal"}},
      {"CrvDistData", {"CurCode", "CDDatXVal", "CDDatYVal"}},
      {"DSLData", {"DSLDataCode", "DSLInputVal", "DSLXDataVal", "DSLYDataVal", "DSLZDataVal"}},
      {"AudioParam", {"AudCode", "AudLineNo"}},
      {"HitPm1", {"HitCode", "RSETS"}},
      {"HitTest", {"HitCode", "HitbattSize", "HitIOFr"}},
      {"HitCurve", {"CurCode", "HcFlg1", "HcFlg2", "HcHdr1", "HcHdr2", "HcCNum"}},
      {"AudioTest", {"AudCode", "AudSpcTst3", "AudSpcTst4"}},
      {"DSLTest", {"DSLTstCode", "TstCode", "DSLDataEar", "NALNumOfAids", "DSLVersion", "NALUseBCValues"}},
      {"DSLTestData", {"DSLDataCode", "DSLTstCode", "DSLDataType", "crvState", "CrvSignalType"}},
      {"DSLTestDefaults", {"CliCode", "DSLDEar", "NALNumOfAids", "DSLDSignalFilter", "DSLDMax", "NALUseBCValues"}},
  };
  for (const auto& [table, columns] : named) {
    auto info = db->tableInfo(table);
    for (const auto& column : columns) EXPECT_NE(info.find(column), nullptr) << table << "." << column;
  }
  // Keys are numbered by the database, yes/no columns are never empty.
  auto client = db->tableInfo("Client");
  EXPECT_TRUE(client.find("CliCode")->primaryKey);
  EXPECT_TRUE(client.find("CliDel")->notNull);
  EXPECT_EQ(client.find("CliDel")->defaultValue, "0");
  EXPECT_EQ(db->tableInfo("PolarTest").find("isEmpty")->defaultValue, "1");
  EXPECT_TRUE(client.find("CliBirthDate")->isDate());
  EXPECT_EQ(db->tableInfo("Services").find("SerCharge")->declaredType, "CURRENCY");
}

TEST_F(UpgradeTest, ASecondUpgradeChangesNothing) {
  auto db = current();
  const std::string before = schemaAndCounts(*db);
  const auto changesBefore = value(*db, "SELECT total_changes()").asInteger();
  auto result = db::upgradeDatabaseAt(shellState().currentDatabasePath);
  db::UpdateDatabase();
  EXPECT_TRUE(result.officeDatabase);
  EXPECT_TRUE(result.failedSteps.empty());
  EXPECT_EQ(value(*db, "SELECT total_changes()").asInteger(), changesBefore);
  EXPECT_EQ(schemaAndCounts(*db), before);
  EXPECT_TRUE(messages.empty()) << messageTexts();
}

TEST_F(UpgradeTest, AnOldLayoutDatabaseIsBroughtCurrent) {
  const std::string path = makeOldDatabase();
  auto result = db::upgradeDatabaseAt(path);
  EXPECT_TRUE(result.failedSteps.empty()) << messageTexts();
  EXPECT_TRUE(messages.empty()) << messageTexts();
  auto db = jet::ConnectionRegistry::shared(path);

  // Every table of the upgrade exists; the old lower-case services table was
  // recognised and left as it was.
  for (const char* t : {"PolarTest", "PolarTestCurves", "PolarTestCurveData", "PolarTestDifferenceData", "Payments",
                        "ServiceTypes", "AudioImpedance", "DSLSaveSelections"})
    EXPECT_TRUE(db->tableExists(t)) << t;
  EXPECT_EQ(db->tableInfo("Services").name, "services");
  EXPECT_EQ(db->tableInfo("Services").columns.size(), 3u);
  EXPECT_EQ(value(*db, "SELECT count(*) FROM ServiceTypes").asInteger(), 6);

  // Added columns, and the aids' sizes and types filled from their models.
  EXPECT_NE(db->tableInfo("HitPm1").find("RSETS"), nullptr);
  EXPECT_EQ(db->tableInfo("Test").find("TstUser")->textSize, 50);
  EXPECT_EQ(db->tableInfo("DSLTest").columns.size(), 2u + 26u + 2u);
  EXPECT_EQ(db->tableInfo("DSLTestDefaults").columns.size(), 3u + 14u + 1u);
  EXPECT_EQ(db->tableInfo("DSLTestData").columns.size(), 2u + 7u);
  EXPECT_EQ(value(*db, "SELECT HABattSize FROM CliAid WHERE CliAidCode = 1").asText(), "312");
  EXPECT_EQ(value(*db, "SELECT HAType FROM CliAid WHERE CliAidCode = 1").asText(), "ITE");
  EXPECT_TRUE(value(*db, "SELECT HABattSize FROM CliAid WHERE CliAidCode = 2").isNull());
  EXPECT_TRUE(value(*db, "SELECT HAType FROM CliAid WHERE CliAidCode = 2").isNull());
  EXPECT_TRUE(value(*db, "SELECT HABattSize FROM CliAid WHERE CliAidCode = 3").isNull());

  // The client list's order index as the schema declares it; a table too old
  // for its list's columns gets none.
  EXPECT_EQ(value(*db, "SELECT sql FROM sqlite_master WHERE name = 'Client_ListOrder'").asText(),
            db::indexDefinitionStatement("Client_ListOrder"));
  EXPECT_EQ(value(*db, "SELECT count(*) FROM sqlite_master WHERE name = 'Personel_ListOrder'").asInteger(), 0);

  // Dates converted; the converted columns now stand last.
  auto client = db->tableInfo("Client");
  ASSERT_EQ(client.columns.size(), 9u);
  EXPECT_EQ(client.columns[6].name, "CliBirthDate");
  EXPECT_EQ(client.columns[8].name, "CliLastEntryDate");
  EXPECT_TRUE(client.columns[6].isDate());
  const std::vector<std::tuple<std::string, std::string, int, const char*>> dates = {
      {"Client", "CliBirthDate", 1, "2003-01-05"},   {"Client", "CliBirthDate", 2, nullptr},
      {"Client", "CliRegDate", 1, "2003-12-31"},     {"Client", "CliRegDate", 2, nullptr},
      {"Client", "CliLastEntryDate", 1, nullptr},    {"Client", "CliLastEntryDate", 2, "1999-12-31"},
      {"Personel", "PerBirthDate", 1, "2003-01-05"}, {"Personel", "PerStartDate", 1, "2003-01-05"},
      {"Personel", "PerFinishDate", 1, "2003-01-05"}, {"AidRepair", "RepSentDate", 1, "2003-01-13"},
      {"AidRepair", "RepBackDate", 1, nullptr},      {"services", "serDate", 1, "2003-01-05"}};
  for (const auto& [table, column, key, expected] : dates) {
    jet::Value v = value(*db, "SELECT " + column + " FROM " + table + " WHERE rowid = ?", {key});
    if (expected)
      EXPECT_EQ(v.asText(), expected) << table << "." << column << " " << key;
    else
      EXPECT_TRUE(v.isNull()) << table << "." << column << " " << key << ": " << v.asText();
  }
  // Texts that are no date are kept with their row.
  auto kept = db->query("SELECT TableName, ColumnName, RowKey, OriginalText FROM UnconvertedDates ORDER BY LogCode");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].at(0).asText() + "." + kept[0].at(1).asText() + "#" + kept[0].at(2).asText() + "=" +
                kept[0].at(3).asText(),
            "Client.CliBirthDate#2=not a date");
  EXPECT_EQ(kept[1].at(3).asText(), "31/2/2003");
  EXPECT_FALSE(db->tableInfo("Client").find("tempDateField"));

  // Code rows completed and corrected with case and blanks counting; rows the
  // lists do not hold, and empty names, stay.
  EXPECT_EQ(value(*db, "SELECT TestType FROM \"Test Type\" WHERE TstTypeNo = 4").asText(), "ANSI S3.22 - 1987");
  EXPECT_EQ(value(*db, "SELECT TestType FROM \"Test Type\" WHERE TstTypeNo = 11").asText(), "target");
  EXPECT_EQ(value(*db, "SELECT TestType FROM \"Test Type\" WHERE TstTypeNo = 18").asText(), "Custom");
  EXPECT_TRUE(value(*db, "SELECT TestType FROM \"Test Type\" WHERE TstTypeNo = 1").isNull());
  EXPECT_EQ(value(*db, "SELECT count(*) FROM \"Test Type\"").asInteger(), 20);
  EXPECT_EQ(value(*db, "SELECT count(*) FROM CurveType").asInteger(), 129);
  EXPECT_EQ(value(*db, "SELECT CType FROM CurveType WHERE CCode = 200").asText(), "Mine");
  EXPECT_EQ(value(*db, "SELECT DSLDataType FROM DSLDataType WHERE DSLDataTypeNo = 101").asText(), "NAL_REspl_tg ");

  // Once current, the file is left alone, and the model's values are not
  // copied into the aids again.
  db->execute("UPDATE HearingAid SET aidBattSize = '13' WHERE AidCode = 1");
  const std::string before = schemaAndCounts(*db);
  db::upgradeDatabaseAt(path);
  EXPECT_EQ(schemaAndCounts(*db), before);
  EXPECT_EQ(value(*db, "SELECT HABattSize FROM CliAid WHERE CliAidCode = 1").asText(), "312");
  EXPECT_TRUE(messages.empty()) << messageTexts();
}

// A file laid out before the lists had their order indexes (and the client
// search and the social-security look-up theirs) gets them on opening,
// silently, and the client list's order is then read through its index.
TEST_F(UpgradeTest, AFileWithoutTheListOrderIndexesGetsThem) {
  const std::vector<std::string> indexes = {"Client_ListOrder",       "HearingAid_ListOrder",   "Manufacturer_ListOrder",
                                            "Instrument_ListOrder",   "Personel_ListOrder",     "Client_CliSocSec",
                                            "Client_SearchOrder",     "Client_SearchNo",        "Client_SearchZipCode",
                                            "Client_SearchBirthDate", "Client_SearchLastVisit"};
  auto db = current();
  const std::string laidOut = schemaAndCounts(*db);
  for (const auto& name : indexes) {
    ASSERT_FALSE(db::indexDefinitionStatement(name).empty()) << name;
    db->execute("DROP INDEX " + name);
  }
  upgradeSilently();
  EXPECT_EQ(schemaAndCounts(*db), laidOut);
  const std::string plan = planOf(*db, "SELECT CliCode FROM Client WHERE Client.CliDel = 0 ORDER BY "
                                       "Client.CliLastName, Client.CliName, Client.CliCode LIMIT 64 OFFSET 500");
  EXPECT_NE(plan.find("COVERING INDEX Client_ListOrder"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

// The links of an office made by an earlier version carry an index of the
// source client alone, whose columns begin the index of the client and key:
// it goes on opening, silently, and a source client's links are still
// read through an index.
TEST_F(UpgradeTest, TheLinksLoseTheFormerIndexOfTheirSourceClient) {
  auto db = current();
  if (!db->tableExists("CopiedRecords"))
    for (const std::string& statement : db::tableDefinitionStatements("CopiedRecords")) db->execute(statement);
  const std::string laidOut = schemaAndCounts(*db);
  EXPECT_EQ(laidOut.find("CopiedRecords_Client "), std::string::npos);
  db->execute("CREATE INDEX CopiedRecords_Client ON CopiedRecords (LinkSource, SrcClient)");
  upgradeSilently();
  EXPECT_EQ(schemaAndCounts(*db), laidOut);
  const std::string plan = planOf(*db, "SELECT OfficeTable, OfficeKey, SrcKey FROM CopiedRecords WHERE LinkSource = "
                                       "'M' AND SrcClient = '7' ORDER BY CopyCode");
  EXPECT_NE(plan.find("INDEX CopiedRecords_ClientKey"), std::string::npos) << plan;
}

// Names stored with blanks at their ends, as they were before names were
// trimmed, lose them, so that "Lee " is found as "Lee" and the maker
// "Hörwerk Süd " is no second one beside "Hörwerk Süd"; inner blanks stay.
TEST_F(UpgradeTest, NamesStoredWithBlanksAtTheirEndsLoseThem) {
  auto db = current();
  db->insert("Client", {{"CliName", " Ann"}, {"CliLastName", "Lee \t"}});
  db->insert("Manufacturer", {{"ManName", "Hörwerk Süd\xC2\xA0"}});
  db->insert("HearingAid", {{"AidModel", "  Pro  3 "}});
  db->insert("Personel", {{"PerName", "Ayşe"}, {"PerLastName", "IŞIK "}});
  db->insert("Instrument", {{"InsModel", " Q3K"}, {"InsSerialNo", "7"}});
  auto result = db::upgradeDatabaseAt(shellState().currentDatabasePath);
  EXPECT_TRUE(result.failedSteps.empty()) << messageTexts();
  EXPECT_EQ(db->scalar("SELECT CliName || '|' || CliLastName FROM Client").asText(), "Ann|Lee");
  EXPECT_EQ(db->scalar("SELECT ManName FROM Manufacturer").asText(), "Hörwerk Süd");
  EXPECT_EQ(db->scalar("SELECT AidModel FROM HearingAid").asText(), "Pro  3");
  EXPECT_EQ(db->scalar("SELECT PerName || '|' || PerLastName FROM Personel").asText(), "Ayşe|IŞIK");
  EXPECT_EQ(db->scalar("SELECT InsModel FROM Instrument").asText(), "Q3K");
}

// A program starting while another workstation saves: its start-up steps
// read before they write, write only what they must, wait for a
// colleague's short save, and never end in a box because another desk is
// saving. Names to tidy with the office held past the wait are tidied at a
// later start.
struct StartWhileAColleagueSaves {
  const char* name;
  bool namesToTidy;
  bool releasedWhenWaited;  // the colleague's save ends as the start-up waits
  bool tidied;
};
void PrintTo(const StartWhileAColleagueSaves& c, std::ostream* os) { *os << c.name; }

class EachColleaguesSave : public UpgradeTest, public ::testing::WithParamInterface<StartWhileAColleagueSaves> {};

const StartWhileAColleagueSaves kColleaguesSaves[] = {
    {"TidyNamesNeedNoWrite", false, false, false},
    {"NamesTidiedOnceTheShortSaveEnds", true, true, true},
    {"NamesLeftForALaterStartWhenTheOfficeStaysHeld", true, false, false},
};

TEST_P(EachColleaguesSave, NoStepEndsInABox) {
  const StartWhileAColleagueSaves& c = GetParam();
  auto db = current();
  const std::string path = shellState().currentDatabasePath;
  db::upgradeDatabaseAt(path);  // brought up to date first: the office as every day
  db->insert("Client", {{"CliName", c.namesToTidy ? "Ann " : "Ann"}, {"CliLastName", "Lee"}});
  messages.clear();
  const int wait = jet::ConnectionRegistry::busyTimeoutMs();
  // Held past the wait: the wait is made short, the office held all along.
  if (!c.releasedWhenWaited) jet::ConnectionRegistry::setBusyTimeoutMs(300);
  HeldOfficeLock colleague(path);
  ASSERT_TRUE(colleague.held());
  bool waited = false;
  jet::ConnectionRegistry::setLockWaitObserver([&](bool waiting) {
    if (!waiting) return;
    waited = true;
    if (c.releasedWhenWaited) colleague.release();
  });
  const auto result = db::upgradeDatabaseAt(path);
  jet::ConnectionRegistry::setLockWaitObserver({});
  jet::ConnectionRegistry::setBusyTimeoutMs(wait);
  colleague.release();
  EXPECT_TRUE(result.failedSteps.empty()) << messageTexts();
  EXPECT_TRUE(messages.empty()) << messageTexts();
  EXPECT_EQ(waited, c.namesToTidy);
  EXPECT_EQ(db->scalar("SELECT CliName FROM Client WHERE CliLastName = 'Lee'").asText(), c.tidied || !c.namesToTidy ? "Ann" : "Ann ");
}

INSTANTIATE_TEST_SUITE_P(StartUp, EachColleaguesSave, ::testing::ValuesIn(kColleaguesSaves),
                         [](const ::testing::TestParamInfo<StartWhileAColleagueSaves>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(UpgradeTest, AFailingStepDoesNotStopTheOthers) {
  struct Case {
    std::string missing;
    std::string failedStep;
  };
  const std::vector<Case> cases = {{"DSLDataType", "UpdateDatabaseCurveTypes"},
                                   {"HitPm1", "UpdateDatabaseAnsiParameterFields"},
                                   {"DSLTest", "UpdateDatabaseDSL_NALFields"},
                                   {"Personel", "ConvertTextdateToDate"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    std::filesystem::remove(folder / "old.mdb");
    messages.clear();
    const std::string path = makeOldDatabase({c.missing});
    auto result = db::upgradeDatabaseAt(path);
    EXPECT_EQ(result.failedSteps, std::vector<std::string>{c.failedStep});
    ASSERT_EQ(messages.size(), 1u) << messageTexts();
    EXPECT_EQ(messages[0].text.rfind(c.failedStep + "_", 0), 0u) << messages[0].text;
    auto db = jet::ConnectionRegistry::shared(path);
    // The steps after the failing one still ran.
    EXPECT_TRUE(db->tableExists("DSLSaveSelections"));
    EXPECT_EQ(value(*db, "SELECT count(*) FROM CurveType").asInteger(), 129);
    if (c.missing == "DSLDataType") {
      EXPECT_EQ(value(*db, "SELECT count(*) FROM \"Test Type\"").asInteger(), 20);
    }
    if (c.missing == "DSLTest") {
      // The step's other tables still get their columns.
      EXPECT_EQ(db->tableInfo("DSLTestDefaults").columns.size(), 3u + 14u + 1u);
      EXPECT_EQ(db->tableInfo("DSLTestData").columns.size(), 2u + 7u);
      EXPECT_NE(messages[0].text.find("DSLTest"), std::string::npos) << messages[0].text;
    }
    if (c.missing == "Personel") {
      // The conversion stops at the missing table; the columns before it are converted.
      EXPECT_TRUE(db->tableInfo("Instrument").find("InsCalibDate")->isDate());
      EXPECT_FALSE(db->tableInfo("AidRepair").find("RepSentDate")->isDate());
    }
  }
}

TEST_F(UpgradeTest, DatesAreReadInTheOrderOfTheGeneralDateFormat) {
  struct Case {
    const char* format;
    const char* birth;
    const char* converted;
  };
  const Case cases[] = {
      {"dd/mm/yyyy", "05/02/2003", "2003-02-05"}, {"dd mmm yyyy", "05/02/2003", "2003-02-05"},
      {"mm/dd/yyyy", "05/02/2003", "2003-05-02"}, {"yyyy/mm/dd", "05/02/2003", "2003-05-02"},
      {"dd/mm/yyyy", "02/14/2003", "2003-02-14"},  // no 14th month: the day shows itself
      {"dd/mm/yyyy", "2003 Feb 14", "2003-02-14"}, {"mm/dd/yyyy", "2003 Feb 14", "2003-02-14"},
      {"dd/mm/yyyy", "2003/Feb/14", "2003-02-14"},
  };
  const std::string kept = shellState().generalDateFormat;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.birth);
    std::filesystem::remove(folder / "old.mdb");
    const std::string path = makeOldDatabase();
    Connection::openFile(path)->execute("UPDATE Client SET CliBirthDate = ? WHERE CliCode = 1", {c.birth});
    shellState().generalDateFormat = c.format;
    db::upgradeDatabaseAt(path);
    EXPECT_EQ(value(*jet::ConnectionRegistry::shared(path), "SELECT CliBirthDate FROM Client WHERE CliCode = 1").asText(),
              c.converted);
  }
  shellState().generalDateFormat = kept;
}

TEST_F(UpgradeTest, AColumnThatCannotBeConvertedKeepsItsTexts) {
  const std::string path = makeOldDatabase();
  {
    auto db = Connection::openFile(path);
    // An index on the column keeps SQLite from removing it.
    db->execute("CREATE INDEX blocks_drop ON Client (CliRegDate)");
  }
  auto result = db::upgradeDatabaseAt(path);
  EXPECT_TRUE(result.failedSteps.empty());
  ASSERT_EQ(messages.size(), 1u) << messageTexts();
  EXPECT_EQ(messages[0].text.rfind("transferTextToDateType_ERROR: ", 0), 0u);
  auto db = jet::ConnectionRegistry::shared(path);
  auto client = db->tableInfo("Client");
  EXPECT_FALSE(client.find("CliRegDate")->isDate());
  EXPECT_EQ(client.find("tempDateField"), nullptr);
  EXPECT_EQ(value(*db, "SELECT CliRegDate FROM Client WHERE CliCode = 1").asText(), "2003/12/31");
  // The columns around it were converted.
  EXPECT_TRUE(client.find("CliBirthDate")->isDate());
  EXPECT_TRUE(client.find("CliLastEntryDate")->isDate());
  EXPECT_TRUE(db->tableInfo("AidRepair").find("RepBackDate")->isDate());
}

TEST_F(UpgradeTest, AFileThatCannotBeWrittenIsLeftAsItIs) {
  const std::string path = makeOldDatabase();
  auto db = Connection::openFile(path, jet::OpenMode::ReadOnly);
  const std::string before = schemaAndCounts(*db);
  // The column steps pass over it quietly, except the fitting columns' step,
  // which says so once for each column it could not add.
  EXPECT_NO_THROW(db::UpdateDatabaseAidFields(*db));
  EXPECT_NO_THROW(db::UpdateDatabaseAnsiParameterFields(*db));
  EXPECT_NO_THROW(db::UpdateDatabaseTestTable(*db));
  EXPECT_TRUE(messages.empty());
  db::UpdateDatabaseDSL_NALFields(*db);
  EXPECT_EQ(messages.size(), 26u + 14u + 7u);
  EXPECT_EQ(messages.at(0).text, "TableDef not Updatable! Unable to complete task.");
  // Steps that must write fail with a read-only error instead of half-working.
  try {
    db::UpdateDatabaseCurveTypes(*db);
    ADD_FAILURE() << "code rows written to a read-only file";
  } catch (const jet::DbError& e) {
    EXPECT_EQ(e.kind(), jet::ErrorKind::ReadOnly);
  }
  EXPECT_EQ(schemaAndCounts(*db), before);
}

TEST_F(UpgradeTest, AFullDiskLeavesNoStepHalfDoneAndTheNextUpgradeFinishes) {
  const std::string path = makeOldDatabase();
  auto db = jet::ConnectionRegistry::shared(path);
  // The file may not grow: the steps that need new pages run out of room.
  db->scalar("PRAGMA max_page_count = " + db->scalar("PRAGMA page_count").asText());
  auto result = db::upgradeDatabaseAt(path);
  EXPECT_NE(messageTexts().find("Not enough space on disk"), std::string::npos) << messageTexts();
  EXPECT_FALSE(db->inTransaction());
  // Each date column is either converted whole or still holds its texts.
  for (const auto& table : orvalis::testing::tableNames(*db)) EXPECT_EQ(db->tableInfo(table).find("tempDateField"), nullptr) << table;
  const jet::TableInfo client = db->tableInfo("Client");
  auto birth = client.find("CliBirthDate");
  EXPECT_EQ(value(*db, "SELECT CliBirthDate FROM Client WHERE CliCode = 1").asText(),
            birth->isDate() ? "2003-01-05" : "1/5/2003");
  if (birth->isDate())
    EXPECT_EQ(value(*db, "SELECT OriginalText FROM UnconvertedDates WHERE RowKey = 2").asText(), "not a date");
  else
    EXPECT_EQ(value(*db, "SELECT CliBirthDate FROM Client WHERE CliCode = 2").asText(), "not a date");

  messages.clear();
  db->scalar("PRAGMA max_page_count = 1073741823");
  result = db::upgradeDatabaseAt(path);
  EXPECT_TRUE(result.failedSteps.empty()) << messageTexts();
  EXPECT_TRUE(messages.empty()) << messageTexts();
  EXPECT_TRUE(db->tableInfo("Client").find("CliBirthDate")->isDate());
  EXPECT_EQ(value(*db, "SELECT CliBirthDate FROM Client WHERE CliCode = 1").asText(), "2003-01-05");
  EXPECT_EQ(value(*db, "SELECT count(*) FROM UnconvertedDates WHERE OriginalText = 'not a date'").asInteger(), 1);
  EXPECT_EQ(value(*db, "SELECT count(*) FROM CurveType").asInteger(), 129);
  EXPECT_TRUE(db->tableExists("DSLSaveSelections"));
}

TEST_F(UpgradeTest, AnEmptyFileNamedAsTheDatabaseIsNotChanged) {
  const std::filesystem::path empty = folder / "Empty.mdb";
  writeFile(empty.string(), "");
  shellState().currentDatabasePath = empty.string();
  db::UpdateDatabase();
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
  EXPECT_FALSE(std::filesystem::exists(empty.string() + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(empty.string() + "-shm"));
  ASSERT_EQ(messages.size(), 1u) << messageTexts();
  EXPECT_EQ(messages[0].text, "UpdateDatabase_Error: The file '" + empty.string() +
                                  "' is not an Orvalis office database (it has no Client and Test tables). It was not "
                                  "changed.");
}

TEST_F(UpgradeTest, FilesThatAreNoOfficeDatabaseAreNotChanged) {
  const std::string other = (folder / "other.mdb").string();
  Connection::createFile(other)->execute("CREATE TABLE Orders (Id INTEGER)");
  auto result = db::upgradeDatabaseAt(other);
  EXPECT_TRUE(result.opened);
  EXPECT_FALSE(result.officeDatabase);
  EXPECT_EQ(orvalis::testing::tableNames(*Connection::openFile(other, jet::OpenMode::ReadOnly)), std::vector<std::string>{"Orders"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("not an Orvalis office database"), std::string::npos);

  messages.clear();
  const std::string text = (folder / "letter.mdb").string();
  writeFile(text, std::string(2048, 'L'));
  result = db::upgradeDatabaseAt(text);
  EXPECT_FALSE(result.opened);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.rfind("UpdateDatabase_Error: ", 0), 0u);
  EXPECT_EQ(readFile(text), std::string(2048, 'L'));

  messages.clear();
  result = db::upgradeDatabaseAt((folder / "gone.mdb").string());
  EXPECT_FALSE(result.opened);
  EXPECT_FALSE(std::filesystem::exists(folder / "gone.mdb"));
}

}  // namespace
}  // namespace orvalis::testing
