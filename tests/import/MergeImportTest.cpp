// The merge import between two real office databases: existing clients under
// each policy, reference rows, a whole database merged into an empty one with
// every key translated, a test that cannot be copied, and the source left
// untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "MergeFixture.h"
#include "support/TableNames.h"
#include "import/merge/ExistingRecords.h"
#include "jet/ValueKinds.h"

namespace orvalis::testing {
namespace {

using import::merge::GetCliCode;
using import::merge::MergeChoices;
using import::merge::mergeImport;

class MergeImportTest : public MergeFixture {
 protected:
  std::int64_t sourceClient(const std::string& first, const std::string& last, const jet::Value& number) {
    return source->insert("Client", {{"CliName", first}, {"CliLastName", last}, {"CliNo", number}});
  }
  // An audiometric test with its rows: 1 AudioTest, 2 AudioParam, 1 curve of 3 points.
  std::int64_t audiogram(std::int64_t client) {
    const auto test = source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2004-02-03"}});
    const auto audio = source->insert("AudioTest", {{"TstCode", test}, {"AudCommentR", "right"}});
    source->insert("AudioParam", {{"AudCode", audio}, {"AudLineNo", 1}, {"AudSRTHtl", 30}});
    source->insert("AudioParam", {{"AudCode", audio}, {"AudLineNo", 2}, {"AudSRTHtl", 35}});
    const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
    for (int f : {500, 1000, 2000}) source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", f / 100}});
    return test;
  }
};

TEST_F(MergeImportTest, ExistingClientUnderPolicy11GetsTheServicePaymentAndTest) {
  source->insert("Manufacturer", {{"ManName", "ACME"}});
  source->insert("Manufacturer", {{"ManName", "Beta"}});
  const auto jane = sourceClient("Jane", "Doe", "101");
  const auto service = source->insert("Services", {{"CliCode", jane}, {"SerType", "Fitting"}, {"SerCharge", 1500000}});
  source->insert("Payments", {{"CliCode", jane}, {"serCode", service}, {"payAmount", 500000}});
  const auto sourceTest = audiogram(jane);
  office->insert("Manufacturer", {{"ManName", "Acme"}});
  const auto existing = office->insert("Client", {{"CliName", "jane"}, {"CliLastName", "doe"}, {"CliNo", "101"}});

  window.chosen.policyOption = 1;
  merge();

  EXPECT_EQ(current("SELECT COUNT(*) FROM Manufacturer"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Manufacturer WHERE ManName = 'Beta'"), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 1);
  const auto newService = current("SELECT SerCode FROM Services WHERE CliCode = ?", {existing});
  EXPECT_GT(newService, 0);
  EXPECT_EQ(current("SELECT serCode FROM Payments WHERE CliCode = ?", {existing}), newService);
  const auto test = current("SELECT TstCode FROM Test WHERE CliCode = ? AND TstTypeNo = 1", {existing});
  EXPECT_NE(test, sourceTest + 1000);  // a key of the current database
  const auto audio = current("SELECT AudCode FROM AudioTest WHERE TstCode = ?", {test});
  EXPECT_EQ(current("SELECT COUNT(*) FROM AudioParam WHERE AudCode = ?", {audio}), 2);
  const auto curve = current("SELECT CurCode FROM CurveParam WHERE TstCode = ?", {test});
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveData WHERE CurCode = ?", {curve}), 3);
  EXPECT_EQ(current("SELECT AudCommentR FROM AudioTest WHERE AudCode = ?", {audio}), 0);  // text "right" reads as 0
  EXPECT_EQ(office->scalar("SELECT AudCommentR FROM AudioTest WHERE AudCode = ?", {audio}).asText(), "right");

  const auto c = counters();
  EXPECT_EQ(c[import::merge::kManufacturers], 1);
  EXPECT_EQ(c[import::merge::kExistingClients], 1);
  EXPECT_EQ(c[import::merge::kClients], 0);
  EXPECT_EQ(c[import::merge::kAudioTests], 1);
  EXPECT_EQ(c[import::merge::kErrors], 0) << log();
  EXPECT_NE(log().find("* * *\r\nExisting Client found with the same name. First Name:'Jane' and Last Name: ' Doe'and "
                       "Client No: '101'.  (Only client's tests are imported to the existing client, not a new client "
                       "record).\r\n"),
            std::string::npos);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Warning!");
  EXPECT_EQ(boxes.last().text.rfind("The import operation of the Orvalis database under the '" + sourcePath +
                                        "' directory to the current Orvalis database is completed!",
                                    0),
            0u);
}

// An audiogram level past the audiogram's scale (250 dB HL) is copied as
// the imported database holds it, and named in the log with its test and
// in the closing box; it is no error of the run.
TEST_F(MergeImportTest, AnAudiogramLevelPastTheScaleIsCopiedAsHeldAndNamed) {
  const auto jane = sourceClient("Jane", "Doe", "101");
  const auto test = audiogram(jane);
  source->execute("UPDATE CurveData SET CurDatYVal = 250 WHERE CurDatXVal = 1000");
  merge();
  const auto copied = current("SELECT TstCode FROM Test WHERE TstTypeNo = 1");
  EXPECT_EQ(current("SELECT CurDatYVal FROM CurveData WHERE CurDatXVal = 1000"), 250);
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_NE(log().find("Kept marked - R. Air HTL at 1000 Hz holds 250: 250 is out of range: whole numbers from -20 to "
                       "120"),
            std::string::npos)
      << log();
  EXPECT_NE(log().find("Imported Test Code: " + std::to_string(test)), std::string::npos) << log();
  EXPECT_NE(boxes.last().text.find("no fitting takes them:\n- Test Code: " + std::to_string(copied) +
                                   ". R. Air HTL at 1000 Hz holds 250"),
            std::string::npos)
      << boxes.last().text;
  EXPECT_EQ(log().find("500 Hz holds"), std::string::npos);
}

// Every office table of the copy holds exactly the source's rows, and every
// key column names a row of the copy.
TEST_F(MergeImportTest, WholeDatabaseIntoAnEmptyOneKeepsEveryLink) {
  const auto maker = source->insert("Manufacturer", {{"ManName", "Acme"}});
  const auto instrument = source->insert("Instrument", {{"ManCode", maker}, {"InsModel", "Q5K"}, {"InsSerialNo", "1"}});
  const auto person = source->insert("Personel", {{"PerName", "Al"}, {"PerLastName", "Tech"}});
  const auto ann = sourceClient("Ann", "One", "1");
  const auto bob = sourceClient("Bob", "Two", jet::Value());
  const auto model = source->insert("HearingAid", {{"ManCode", maker}, {"AidModel", "ZX-1"}});
  const auto aid = source->insert("CliAid", {{"CliCode", ann}, {"AidCode", model}, {"AidSerialNo", "S1"}});
  source->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S2"}});  // available
  source->insert("AidRepair", {{"CliAidCode", aid}, {"ManCode", maker}, {"RepComment", "fixed"}});
  const auto service = source->insert("Services", {{"CliCode", ann}, {"AidCode", aid}, {"SerType", "Fit"}});
  source->insert("Payments", {{"CliCode", ann}, {"serCode", service}});
  audiogram(ann);
  audiogram(bob);
  const auto dslTest = source->insert("Test", {{"CliCode", bob}, {"TstTypeNo", 15}, {"InsCode", instrument}});
  const auto dsl = source->insert("DSLTest", {{"TstCode", dslTest}, {"DSLAidCode", aid}, {"DSLInsCode_1", instrument}});
  const auto dslData = source->insert("DSLTestData", {{"DSLTstCode", dsl}});
  source->insert("DSLData", {{"DSLDataCode", dslData}, {"DSLYDataVal", 5}});
  for (int kind : {3, 4, 7, 20, 21}) sourceAidTest(ann, aid, kind, {{"PerCode", person}, {"InsCode", instrument}});
  const auto impedanceAudio = source->scalar("SELECT MIN(AudCode) FROM AudioTest").asInteger();
  source->insert("AudioImpedance", {{"AudCode", impedanceAudio}, {"ImpDataNo", 1}});

  window.chosen.policyOption = 0;
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();

  for (const char* table : {"Manufacturer", "Instrument", "Personel", "Client", "HearingAid", "CliAid", "AidRepair",
                            "Services", "Payments", "Test", "AudioTest", "AudioParam", "AudioImpedance", "CurveParam",
                            "CurveData", "CrvDistData", "CrvInSrcData", "HitCurve", "HitTest", "HitPm1", "HitPm2",
                            "PolarTest", "PolarTestCurves", "PolarTestCurveData", "PolarTestDifferenceData", "DSLTest",
                            "DSLTestData", "DSLData"}) {
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    EXPECT_EQ(current(sql), count(*source, sql)) << table;
  }
  struct Link {
    const char* table;
    const char* column;
    const char* target;
    const char* key;
  };
  const Link links[] = {{"Instrument", "ManCode", "Manufacturer", "ManCode"},
                        {"HearingAid", "ManCode", "Manufacturer", "ManCode"},
                        {"CliAid", "CliCode", "Client", "CliCode"},
                        {"CliAid", "AidCode", "HearingAid", "AidCode"},
                        {"AidRepair", "CliAidCode", "CliAid", "CliAidCode"},
                        {"AidRepair", "ManCode", "Manufacturer", "ManCode"},
                        {"Services", "CliCode", "Client", "CliCode"},
                        {"Services", "AidCode", "CliAid", "CliAidCode"},
                        {"Payments", "CliCode", "Client", "CliCode"},
                        {"Payments", "serCode", "Services", "SerCode"},
                        {"Test", "CliCode", "Client", "CliCode"},
                        {"Test", "CliAidCode", "CliAid", "CliAidCode"},
                        {"Test", "InsCode", "Instrument", "InsCode"},
                        {"Test", "PerCode", "Personel", "PerCode"},
                        {"AudioTest", "TstCode", "Test", "TstCode"},
                        {"AudioParam", "AudCode", "AudioTest", "AudCode"},
                        {"AudioImpedance", "AudCode", "AudioTest", "AudCode"},
                        {"CurveParam", "TstCode", "Test", "TstCode"},
                        {"CurveData", "CurCode", "CurveParam", "CurCode"},
                        {"CrvDistData", "CurCode", "CurveParam", "CurCode"},
                        {"CrvInSrcData", "CurCode", "CurveParam", "CurCode"},
                        {"HitCurve", "CurCode", "CurveParam", "CurCode"},
                        {"HitTest", "TstCode", "Test", "TstCode"},
                        {"HitPm1", "HitCode", "HitTest", "HitCode"},
                        {"HitPm2", "HitCode", "HitTest", "HitCode"},
                        {"PolarTest", "TstCode", "Test", "TstCode"},
                        {"PolarTestCurves", "PolarTstCode", "PolarTest", "PolarTstCode"},
                        {"PolarTestCurveData", "PolarTstCurvesCode", "PolarTestCurves", "PolarTstCurvesCode"},
                        {"DSLTest", "TstCode", "Test", "TstCode"},
                        {"DSLTest", "DSLAidCode", "CliAid", "CliAidCode"},
                        {"DSLTest", "DSLInsCode_1", "Instrument", "InsCode"},
                        {"DSLTestData", "DSLTstCode", "DSLTest", "DSLTstCode"},
                        {"DSLData", "DSLDataCode", "DSLTestData", "DSLDataCode"}};
  for (const auto& link : links) {
    const std::string dangling = std::string("SELECT COUNT(*) FROM ") + link.table + " t WHERE t." + link.column +
                                 " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + link.target + " u WHERE u." + link.key +
                                 " = t." + link.column + ")";
    EXPECT_EQ(current(dangling), 0) << link.table << "." << link.column;
    const std::string sourceSet = std::string("SELECT COUNT(*) FROM ") + link.table + " WHERE " + link.column + " IS NOT NULL";
    EXPECT_EQ(current(sourceSet), count(*source, sourceSet)) << link.table << "." << link.column;
  }
  // Aid tests carry the aid's client too.
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test t JOIN CliAid a ON a.CliAidCode = t.CliAidCode WHERE t.CliCode = a.CliCode"),
            5);
}

TEST_F(MergeImportTest, PoliciesForExistingClients) {
  for (const char* name : {"Ann", "Bob", "Cy", "Dee"}) {
    sourceClient(name, "Same", "7");
    office->insert("Client", {{"CliName", name}, {"CliLastName", "Same"}, {"CliNo", "7"}});
  }
  source->insert("HearingAid", {{"AidModel", "ZX-1"}});
  struct Case {
    int option;
    std::vector<BoxAnswer> answers;
    long long clients;
    int existing;
    bool interrupted;
  };
  const Case cases[] = {{0, {}, 8, 4, false},
                        {1, {}, 4, 4, false},
                        {2, {}, 4, 4, false},
                        {3, {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel}, 5, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    office->execute("DELETE FROM Client WHERE CliCode > 4");
    boxes.clear();
    for (auto answer : c.answers) boxes.thenAnswer(answer);
    window.chosen.policyOption = c.option;
    merge();
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), c.clients);
    EXPECT_EQ(counters()[import::merge::kExistingClients], c.existing);
    EXPECT_EQ(current("SELECT COUNT(*) FROM HearingAid"), c.interrupted ? 0 : 1);  // no model after a Cancel
    office->execute("DELETE FROM HearingAid");
    EXPECT_EQ(boxes.last().text.find("is interrupted!") != std::string::npos, c.interrupted);
  }
  // Cancel at the third: the fourth was never read, the third read and not imported.
  EXPECT_EQ(GetCliCode(4), -1);
  EXPECT_EQ(GetCliCode(3), 0);
  EXPECT_EQ(GetCliCode(2), 2);
  EXPECT_EQ(boxes.asked().front().title, "Importing Client Records");
  EXPECT_NE(log().find("Finish -  Import Operation is interrupted before it is completed."), std::string::npos);
}

TEST_F(MergeImportTest, ClientNumbersDecideTheMatch) {
  office->insert("Client", {{"CliName", "Pat"}, {"CliLastName", "Lee"}, {"CliNo", "123"}});
  struct Case {
    jet::Value number;
    bool found;
  };
  const Case cases[] = {{jet::Value("123"), true}, {jet::Value("124"), false}, {jet::Value("A-7"), true},
                        {jet::Value(""), true}, {jet::Value(), true}};
  window.chosen.policyOption = 2;  // found clients are left out
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number.asText());
    source->execute("DELETE FROM Client");
    sourceClient("PAT", "lee", c.number);
    merge();
    EXPECT_EQ(counters()[import::merge::kExistingClients], c.found ? 1 : 0);
    office->execute("DELETE FROM Client WHERE CliCode > 1");
  }
}

TEST_F(MergeImportTest, ReferenceRowsMatchByNameAndTakeTheDeleteFlag) {
  source->insert("Manufacturer", {{"ManName", "ACME"}, {"ManDel", true}});
  source->insert("Manufacturer", {{"ManName", jet::Value()}});
  source->insert("Personel", {{"PerName", "O'Neil"}, {"PerLastName", "Pat"}});
  source->insert("Instrument", {{"InsModel", "Q5K"}, {"InsSerialNo", "2"}});
  office->insert("Manufacturer", {{"ManName", "acme"}});
  office->insert("Instrument", {{"InsModel", "Q5K"}, {"InsSerialNo", "1"}});
  merge();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Manufacturer"), 2);
  EXPECT_EQ(current("SELECT ManDel FROM Manufacturer WHERE ManName = 'ACME'"), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Instrument"), 2);  // another serial is another instrument
  EXPECT_EQ(current("SELECT COUNT(*) FROM Personel WHERE PerName = 'O''Neil'"), 1);
  merge();  // a second run adds again only the row without a name
  EXPECT_EQ(current("SELECT COUNT(*) FROM Manufacturer"), 3);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Personel"), 1);
  EXPECT_EQ(counters()[import::merge::kManufacturers], 1);
  const std::string text = log();
  EXPECT_NE(text.find("NEW Orvalis Database Import Operation.", text.find("    -    ")), std::string::npos);
}

TEST_F(MergeImportTest, ATestWhoseRowsCannotBeCopiedIsRolledBackWhole) {
  const auto ann = sourceClient("Ann", "One", "1");
  audiogram(ann);
  const auto bad = audiogram(ann);
  audiogram(ann);
  // A text longer than the current column, as an older or foreign file may hold.
  source->execute("UPDATE AudioTest SET AudCommentR = ? WHERE TstCode = ?", {jet::Value(std::string(300, 'x')), bad});
  source.reset();  // everything written, nothing left in the source's journal
  const auto before = readFile(sourcePath);
  import::merge::ImpOrvalis_DB(sourcePath);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM AudioTest"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM AudioParam"), 4);
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveParam"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveData"), 6);
  EXPECT_EQ(counters()[import::merge::kErrors], 1);
  EXPECT_EQ(counters()[import::merge::kAudioTests], 2);
  EXPECT_NE(log().find("Imported Test Code: " + std::to_string(bad)), std::string::npos);
  EXPECT_NE(boxes.last().text.find(" 1 errors were recorded."), std::string::npos);
  EXPECT_TRUE(readFile(sourcePath) == before);  // the source is only read
}

// Curve points and other rows without keys of their own are copied a curve
// at a time: long curves stored out of the order of their index, with
// numbers of each kind and empty values, come over in stored order with
// their kinds; a blob where a number belongs costs its point alone, and a
// text too long for a curve's header fails its whole test, the log naming
// table, row and column.
TEST_F(MergeImportTest, DetailRowsKeepTheirOrderAndKindsAndARefusedValueCostsItsPointOrItsTest) {
  const auto ann = sourceClient("Ann", "One", "1");
  const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
  const auto aid = source->insert("CliAid", {{"CliCode", ann}, {"AidCode", model}, {"AidSerialNo", "S1"}});
  auto coupler = [&](int points) {
    const auto test = source->insert("Test", {{"CliCode", ann}, {"CliAidCode", aid}, {"TstTypeNo", 3}});
    const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 82}});
    for (int p = points; p >= 1; --p) {  // highest frequency first: not the index's order
      jet::Value z = p % 3 == 0 ? jet::Value() : p % 3 == 1 ? jet::Value(p) : jet::Value(p + 0.25);
      source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", p * 50}, {"CurDatYVal", 60.5 + p % 7}, {"CurDatZVal", z}});
    }
    source->insert("HitCurve", {{"CurCode", curve}, {"HcCurType", 82}, {"HcDistStat", "ok"}});
    return curve;
  };
  const auto longCurve = coupler(250);
  const auto blobCurve = coupler(1);
  source->execute("UPDATE CurveData SET CurDatZVal = x'00ff10' WHERE CurCode = ?", {blobCurve});
  const auto badCurve = coupler(40);
  source->execute("UPDATE HitCurve SET HcDistStat = ? WHERE CurCode = ?", {jet::Value(std::string(300, 'x')), badCurve});
  const auto lastCurve = coupler(101);
  // A curve of a word's type after one already copied: the whole test goes,
  // the first curve and the points held for it too.
  const auto firstOfTwo = coupler(30);
  const auto twoCurveTest = count(*source, "SELECT TstCode FROM CurveParam WHERE CurCode = ?", {firstOfTwo});
  source->insert("CurveParam", {{"TstCode", twoCurveTest}, {"CurType", "wide"}});

  auto points = [](jet::Connection& db, std::int64_t curve) {
    std::vector<std::string> rows;
    for (const auto& row : db.query("SELECT CurDatXVal, CurDatYVal, quote(CurDatZVal) FROM CurveData "
                                    "WHERE CurCode = ? ORDER BY rowid",
                                    {jet::Value(static_cast<long long>(curve))}))
      rows.push_back(row.at(0).asText() + "|" + row.at(1).asText() + "|" + row.at(2).asText());
    return rows;
  };
  const auto sourcePoints = [&] {
    std::map<std::int64_t, std::vector<std::string>> all;
    for (auto curve : {longCurve, lastCurve}) all[curve] = points(*source, curve);
    return all;
  }();
  const auto blobRow = count(*source, "SELECT rowid FROM CurveData WHERE CurCode = ?", {blobCurve});
  const auto blobTest = count(*source, "SELECT TstCode FROM CurveParam WHERE CurCode = ?", {blobCurve});
  merge();

  EXPECT_EQ(counters()[import::merge::kAidTests], 3);
  EXPECT_EQ(counters()[import::merge::kErrors], 3) << log();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test"), 3);
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveData"), 250 + 101);
  EXPECT_EQ(current("SELECT COUNT(*) FROM HitCurve"), 3);
  const auto copied = office->query("SELECT CurCode FROM CurveParam ORDER BY CurCode");
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(points(*office, copied[0].at(0).asInteger()), sourcePoints.at(longCurve));
  EXPECT_TRUE(points(*office, copied[1].at(0).asInteger()).empty());  // the curve of the blob, without its point
  EXPECT_EQ(points(*office, copied[2].at(0).asInteger()), sourcePoints.at(lastCurve));
  EXPECT_NE(log().find("Error No: 3421. The value X'00FF10' of CurveData.CurDatZVal in row " + std::to_string(blobRow) +
                       " of the imported database is not a number. The point is not imported. "
                       "Imported Test Code: " + std::to_string(blobTest) + ". Test Type: 3."),
            std::string::npos)
      << log();
  EXPECT_NE(log().find(" of CurveParam.CurType in row " + std::to_string(firstOfTwo + 1) +
                       " of the imported database is not a number. The test was rolled back and is not imported. "
                       "Imported Test Code: " + std::to_string(twoCurveTest) + ". Test Type: 3."),
            std::string::npos)
      << log();
  EXPECT_NE(log().find("Error No: 3163. The field HitCurve.HcDistStat is too small to accept the amount of data you "
                       "attempted to add (300 characters, at most 255) in row "),
            std::string::npos)
      << log();
}

// A source of another layout may leave a column empty that the office
// needs a value in: the curve's test alone is refused and logged, the
// aid's other tests and their points still come.
TEST_F(MergeImportTest, AnEmptyValueTheOfficeNeedsFailsOnlyItsTest) {
  const auto ann = sourceClient("Ann", "One", "1");
  const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
  const auto aid = source->insert("CliAid", {{"CliCode", ann}, {"AidCode", model}, {"AidSerialNo", "S1"}});
  source->execute("DROP TABLE CurveParam");
  source->execute("CREATE TABLE CurveParam (CurCode INTEGER PRIMARY KEY AUTOINCREMENT, TstCode INTEGER, "
                  "CurType SMALLINT, CurDel INTEGER)");
  std::vector<std::int64_t> tests, curves;
  for (int i = 0; i < 3; ++i) {
    tests.push_back(source->insert("Test", {{"CliCode", ann}, {"CliAidCode", aid}, {"TstTypeNo", 3}}));
    curves.push_back(source->insert("CurveParam", {{"TstCode", tests.back()}, {"CurType", 82},
                                                   {"CurDel", i == 1 ? jet::Value() : jet::Value(0)}}));
    for (int p = 1; p <= 3; ++p)
      source->insert("CurveData", {{"CurCode", curves.back()}, {"CurDatXVal", p * 100}, {"CurDatYVal", 60 + p}});
  }
  merge();

  EXPECT_EQ(counters()[import::merge::kAidTests], 2);
  EXPECT_EQ(counters()[import::merge::kErrors], 1) << log();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveParam WHERE CurDel = 0"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveData"), 6);
  EXPECT_NE(log().find("The field CurveParam.CurDel in row " + std::to_string(curves[1]) +
                       " of the imported database holds no value, and it needs one. The test was rolled back and is "
                       "not imported. Imported Test Code: " + std::to_string(tests[1]) + ". Test Type: 3."),
            std::string::npos)
      << log();
}

TEST_F(MergeImportTest, SourcesThatAreNoOfficeDatabase) {
  writeFile(home / "notes.mdb", "plain text, not a database");
  struct Case {
    std::string path;
    const char* start;
  };
  const Case cases[] = {{(home / "missing.mdb").string(), "ImpOrvalis_DB_Error: 3024: "},
                        {(home / "notes.mdb").string(), "ImpOrvalis_DB_Error: 3049: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    boxes.clear();
    import::merge::ImpOrvalis_DB(c.path);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text.rfind(c.start, 0), 0u) << boxes.last().text;
    EXPECT_EQ(counters(), (std::array<int, 11>{}));
    EXPECT_EQ(window.titles.back(), "The Import operation is interrupted and terminated with an error...");
  }
  EXPECT_NE(log().find("Error: - Finish -Import Operation is interrupted and terminated, before it is completed."),
            std::string::npos);
}

TEST_F(MergeImportTest, ConfirmationTexts) {
  using Tests = MergeChoices::Tests;
  const std::string p = "/cur.mdb", s = "/src.mdb";
  struct Case {
    bool all;
    Tests tests;
    std::vector<std::string> office, test;
    std::vector<int> kinds;
    bool client;
    std::string expected;
  };
  const std::string tail = "' from the external database: '/src.mdb'. ";
  const Case cases[] = {
      {true, Tests::All, {}, {}, {}, false,
       "All types of data will be transferred to the current database: '/cur.mdb" + tail + "Do you want to start the transfer now?"},
      {true, Tests::Selected, {}, {"Ansi 87"}, {4}, false,
       "All types of office data and following types of test data ( Ansi 87.) will be transferred to the current "
       "database:'/cur.mdb" + tail + "do you want to start the transfer now?"},
      {true, Tests::None, {}, {}, {}, false,
       "No Test data but all types of office data will be transferred to the current database: '/cur.mdb" + tail +
           "Do you want to start the transfer now?"},
      {false, Tests::All, {"Hearing Aid"}, {}, {}, false,
       "Following types of Office data: ( Hearing Aid.)and all types of test data but not Audimetric tests(because "
       "'Client' is not selected in the office data types list.) will be transferred to the current database: "
       "'/cur.mdb" + tail + "Do you want to start the transfer now?"},
      {false, Tests::Selected, {"Hearing Aid"}, {"Ansi 87"}, {4}, false,
       "Following types of office data: ( Hearing Aid.) and following types of test data ( Ansi 87.)  will be "
       "transferred to the current database:'/cur.mdb" + tail + "do you want to start the transfer now?"},
      {false, Tests::None, {}, {}, {}, false,
       "No Test data but following types of office data: (None.) will be transferred to the current database: "
       "'/cur.mdb" + tail + "Do you want to start the transfer now?"},
  };
  for (const auto& c : cases) {
    MergeChoices choices;
    choices.allOfficeData = c.all;
    choices.tests = c.tests;
    choices.selectedTestKinds = c.kinds;
    choices.officeRows[0] = c.client;
    EXPECT_EQ(import::merge::confirmationText(choices, c.office, c.test, p, s), c.expected);
  }
  EXPECT_EQ(import::merge::listText({"Client", "Personnel"}), "( Client, Personnel.)");
}

TEST_F(MergeImportTest, OnlySelectedOfficeDataAndCancelBetweenClients) {
  source->insert("Manufacturer", {{"ManName", "Acme"}});
  sourceClient("Ann", "One", "1");
  sourceClient("Bob", "Two", "2");
  window.chosen.allOfficeData = false;
  merge();  // nothing selected: no step runs
  EXPECT_EQ(current("SELECT COUNT(*) FROM Manufacturer") + current("SELECT COUNT(*) FROM Client"), 0);
  EXPECT_EQ(boxes.last().text.find("is completed!") != std::string::npos, true);

  window.chosen.officeRows[0] = true;
  window.onEvents = [this] {
    if (!window.titles.empty() && window.titles.back() == "Importing New Client: Ann One. ")
      mergeImport().importCancelFlag = true;
  };
  merge();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Manufacturer"), 0);
  EXPECT_EQ(window.titles.back(), "The Import operation is interrupted, before completion...");
}

// Values of the wrong kind for their column are never stored: a word in a
// number column of an audiogram's speech lines fails the audiogram, a word
// as a curve point costs that point, a date that is no date leaves the
// test's date out, an office record keeps every other value; each refusal
// is logged naming table, row and column, and counted.
// A number written as text and a date in the form older files kept it are
// values of the right kind and come over in the stored form.
TEST_F(MergeImportTest, ValuesOfTheWrongKindAreRefusedAndLoggedNeverStored) {
  const auto ann = source->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "One"}, {"CliBirthDate", "yesterday"},
                                             {"CliRegDate", "2004-02-29"}});
  source->insert("Services", {{"CliCode", ann}, {"SerType", "Fit"}, {"SerCharge", "free"}});
  source->insert("Services", {{"CliCode", ann}, {"SerType", "Check"}, {"SerCharge", "125000"}});
  const auto loudAudiogram = audiogram(ann);
  source->execute("UPDATE AudioParam SET AudSRTHtl = 'n/a' WHERE AudCode IN (SELECT AudCode FROM AudioTest WHERE TstCode = ?)"
                  " AND AudLineNo = 2", {loudAudiogram});
  const auto goodAudiogram = audiogram(ann);
  const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
  const auto aid = source->insert("CliAid", {{"CliCode", ann}, {"AidCode", model}, {"AidSerialNo", "S1"}});
  auto coupler = [&](const jet::Value& date, const jet::Value& level) {
    const auto test = source->insert("Test", {{"CliAidCode", aid}, {"TstTypeNo", 3}, {"TstDate", date}});
    const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 82}});
    for (int f : {500, 1000, 2000})
      source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", f == 1000 ? level : jet::Value(60.5)}});
    return test;
  };
  const auto loud = coupler(jet::Value("2009-05-01"), jet::Value("loud"));
  const auto undated = coupler(jet::Value("not a date"), jet::Value(61.0));
  const auto typed = coupler(jet::Value("5/2/2003"), jet::Value(" 62.5 "));
  const auto loudRow = count(*source, "SELECT rowid FROM CurveData WHERE CurDatYVal = 'loud'");
  window.chosen.policyOption = 0;
  merge();

  const auto c = counters();
  EXPECT_EQ(c[import::merge::kErrors], 5) << log();
  EXPECT_EQ(c[import::merge::kAidTests], 3);
  EXPECT_EQ(c[import::merge::kAudioTests], 1);
  // Nothing of the wrong kind anywhere in the office.
  for (const auto& table : orvalis::testing::tableNames(*office)) {
    const jet::TableInfo info = office->tableInfo(table);
    for (const auto& column : info.columns) {
      const jet::ColumnKind kind = jet::columnKindOf(column);
      if (kind == jet::ColumnKind::Any) continue;
      for (const auto& row : office->query("SELECT " + jet::quoteName(column.name) + " FROM " + jet::quoteName(info.name)))
        EXPECT_FALSE(jet::wrongKindOf(kind, row.at(0))) << info.name << "." << column.name << " " << row.at(0).asText();
    }
  }
  const auto client = office->query("SELECT CliBirthDate, CliRegDate FROM Client").at(0);
  EXPECT_TRUE(client.at(0).isNull());
  EXPECT_EQ(client.at(1).asText(), "2004-02-29");
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services WHERE SerCharge IS NULL AND SerType = 'Fit'"), 1);
  EXPECT_EQ(current("SELECT SerCharge FROM Services WHERE SerType = 'Check'"), 125000);
  EXPECT_EQ(current("SELECT COUNT(*) FROM AudioTest"), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM AudioParam"), 2);
  EXPECT_EQ(office->query("SELECT TstDate FROM Test WHERE TstTypeNo = 3 ORDER BY TstCode").size(), 3u);
  EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 3 AND TstDate IS NULL").asInteger(), 1);
  EXPECT_EQ(office->scalar("SELECT TstDate FROM Test WHERE TstDate LIKE '2003%'").asText(), "2003-05-02");
  EXPECT_EQ(office->scalar("SELECT typeof(CurDatYVal) || ' ' || CurDatYVal FROM CurveData WHERE CurDatXVal = 1000 "
                           "AND CurDatYVal > 62").asText(),
            "real 62.5");
  // The good audiogram's points, and the coupler tests' but the one that is no number.
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveData"), 3 + 9 - 1);

  const std::string text = log();
  for (const std::string& entry :
       {"Error No: 3421. The value 'yesterday' of Client.CliBirthDate in row " + std::to_string(ann) +
            " of the imported database is not a date (YYYY-MM-DD)",
        std::string("Error No: 3421. The value 'free' of Services.SerCharge in row "),
        std::string("Error No: 3421. The value 'n/a' of AudioParam.AudSRTHtl in row "),
        "Error No: 3421. The value 'loud' of CurveData.CurDatYVal in row " + std::to_string(loudRow) +
            " of the imported database is not a number. The point is not imported. Imported Test Code: " +
            std::to_string(loud) + ". Test Type: 3.",
        "Error No: 3421. The value 'not a date' of Test.TstDate in row " + std::to_string(undated) +
            " of the imported database is not a date (YYYY-MM-DD). The test is imported without it. Imported Test "
            "Code: " + std::to_string(undated) + "."})
    EXPECT_NE(text.find(entry), std::string::npos) << entry << "\n" << text;
  EXPECT_NE(text.find("Imported Test Code: " + std::to_string(loudAudiogram) + ". Test Type: 1."), std::string::npos);
  EXPECT_EQ(text.find("Imported Test Code: " + std::to_string(goodAudiogram) + ". Test Type"), std::string::npos);
  EXPECT_EQ(text.find("Imported Test Code: " + std::to_string(typed) + "."), std::string::npos);
}

// What a merge of the office's own backup, with a few rows changed or
// added since, would add to the records it holds, for each choice: a found
// client takes the charges and payments it lacks under "Add only the tests
// of client" (at most that under "Prompt what to do"), and is added again
// with all of them and its tests under "Add all client information as
// new"; a found hearing aid takes the repairs and tests it lacks; under "Do
// not import any information" nothing of a found client comes, its aids
// neither. A client added again finds its aids held by its first copy:
// one aid of a model and serial number is stored once, so they are found
// aids, which take the repairs and tests they lack. The counts are what
// the run then adds.
TEST_F(MergeImportTest, AdditionsToRecordsTheOfficeHoldsAreCountedForEachChoice) {
  const auto model = office->insert("HearingAid", {{"AidModel", "ZX-1"}});
  for (int i = 1; i <= 3; ++i) {
    const auto client = office->insert("Client", {{"CliName", "Client" + std::to_string(i)}, {"CliLastName", "Same"},
                                                  {"CliNo", std::to_string(100 + i)}});
    for (int s = 0; s < 2; ++s) office->insert("Services", {{"CliCode", client}, {"SerCharge", 10000 * (i + s)}});
    office->insert("Payments", {{"CliCode", client}, {"payAmount", 5000}});
    office->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}});
    if (i == 3) continue;
    const auto aid = office->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S" + std::to_string(i)}});
    for (int kind : {3, 4}) office->insert("Test", {{"CliAidCode", aid}, {"CliCode", client}, {"TstTypeNo", kind}});
    office->insert("AidRepair", {{"CliAidCode", aid}, {"RepComment", "fixed"}});
  }
  source.reset();
  std::filesystem::remove(sourcePath);
  office->compactCopyTo(sourcePath);  // the office's own backup
  source = jet::Connection::openFile(sourcePath);
  // Since the backup: a test of another date, a third charge of the first
  // client, the second client's payment of another amount, a repair.
  source->execute("UPDATE Test SET TstDate = '2020-01-02' WHERE TstTypeNo = 4 AND TstCode = "
                  "(SELECT min(TstCode) FROM Test WHERE TstTypeNo = 4)");
  source->insert("Services", {{"CliCode", 1}, {"SerCharge", 10000}});
  source->execute("UPDATE Payments SET payAmount = 7000 WHERE CliCode = 2");
  source->insert("AidRepair", {{"CliAidCode", 1}, {"RepComment", "fixed again"}});

  using Tests = MergeChoices::Tests;
  struct Case {
    int option;
    Tests tests;
    std::vector<int> kinds;
    long long taking, services, payments, clientTests, aidsFound, aidTests, repairs;
  };
  // The tests of the office's own backup are the office's own: only a
  // second copy of a client ("Add all client information as new") takes
  // them, and one test the source holds with another date is new anywhere.
  const Case cases[] = {
      {1, Tests::All, {}, 3, 1, 1, 0, 2, 1, 1},       {0, Tests::All, {}, 3, 7, 3, 3, 2, 1, 1},
      {2, Tests::All, {}, 0, 0, 0, 0, 0, 0, 0},       {3, Tests::All, {}, 3, 1, 1, 0, 2, 1, 1},
      {1, Tests::None, {}, 3, 1, 1, 0, 2, 0, 1},      {1, Tests::Selected, {4}, 3, 1, 1, 0, 2, 1, 1},
      {1, Tests::Selected, {3}, 3, 1, 1, 0, 2, 0, 1}, {1, Tests::Selected, {1}, 3, 1, 1, 0, 2, 0, 1},
  };
  source.reset();
  auto sourceDb = jet::Connection::openUnchanging(sourcePath);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    MergeChoices choices;
    choices.policyOption = c.option;
    choices.tests = c.tests;
    choices.selectedTestKinds = c.kinds;
    const auto a = import::merge::countAdditionsToExisting(*sourceDb, *office, choices);
    EXPECT_EQ(a.clientsFound, 3);
    EXPECT_EQ((std::vector<long long>{a.clientsTaking, a.services, a.payments, a.clientTests, a.aidsFound, a.aidTests,
                                      a.repairs}),
              (std::vector<long long>{c.taking, c.services, c.payments, c.clientTests, c.aidsFound, c.aidTests,
                                      c.repairs}));
    EXPECT_EQ(a.eachClientAsked, c.option == 3);
    EXPECT_EQ(a.aidsAddedAgain, 0);
  }
  MergeChoices addAgain;
  addAgain.policyOption = 0;
  EXPECT_EQ(import::merge::additionsQuestion(import::merge::countAdditionsToExisting(*sourceDb, *office, addAgain), "/b.mdb"),
            "The database '/b.mdb' holds clients or hearing aids this database already has, and the import would add "
            "to them:\n- 3 clients found here would be added again as new clients, with 7 service charges, 3 "
            "payments and 3 tests;\n- 2 hearing aids found here would receive 1 test and 1 repair;\nA charge, "
            "payment, repair or test already here, with the same values, is passed over: those counted are the ones "
            "this database does not hold. Do you want to add them?\nYes: they are added.\nNo: nothing is imported.");
  MergeChoices defaults;
  const auto a = import::merge::countAdditionsToExisting(*sourceDb, *office, defaults);
  sourceDb.reset();
  source = jet::Connection::openFile(sourcePath);

  const long long services = current("SELECT COUNT(*) FROM Services"), tests = current("SELECT COUNT(*) FROM Test");
  merge();  // the run adds what was counted
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services"), services + a.services);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Payments"), 3 + a.payments);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test"), tests + a.clientTests + a.aidTests);
  EXPECT_EQ(current("SELECT COUNT(*) FROM AidRepair"), 2 + a.repairs);
  EXPECT_EQ(current("SELECT SUM(payAmount) FROM Payments WHERE CliCode = 2"), 12000);
}

// "Add all client information as new" over the office's own backup: each
// client comes a second time, but its aid is stored once: the second copy
// finds it held by the first, and the person is asked whether to move it.
// Kept where it is, it keeps its one repair and test; moved, it goes with
// them to the second copy.
TEST_F(MergeImportTest, AClientAddedAgainFindsItsAidHeldByTheFirstCopy) {
  const auto model = office->insert("HearingAid", {{"AidModel", "ZX-1"}});
  const auto client = office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Doe"}, {"CliNo", "1"}});
  const auto aid = office->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S1"}});
  office->insert("Test", {{"CliAidCode", aid}, {"CliCode", client}, {"TstTypeNo", 3}, {"TstDate", "2012-01-01"}});
  office->insert("AidRepair", {{"CliAidCode", aid}, {"RepComment", "new tube"}});
  source.reset();
  std::filesystem::remove(sourcePath);
  office->compactCopyTo(sourcePath);
  source = jet::Connection::openFile(sourcePath);
  window.chosen.policyOption = 0;
  boxes.alwaysAnswer("Do you want to move it to", BoxAnswer::No);
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 2);
  std::vector<std::string> moves;
  for (const std::string& text : boxes.texts())
    if (text.find("Do you want to move it to") != std::string::npos) moves.push_back(text);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_NE(moves.front().find("The hearing aid ZX-1: S1 of the client Ann Doe (Client Code: " + std::to_string(client) +
                               ") is, in the imported database, held by Ann Doe (Client Code: 2)."),
            std::string::npos)
      << moves.front();
  EXPECT_EQ(current("SELECT COUNT(*) FROM CliAid"), 1);
  EXPECT_EQ(current("SELECT CliCode FROM CliAid"), client);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test WHERE CliAidCode IS NOT NULL"), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM AidRepair"), 1);
  EXPECT_NE(log().find("Not moved - Hearing Aid: ZX-1: S1 (Aid Code: " + std::to_string(aid) +
                       ") stays with the client (Client Code: " + std::to_string(client) + "), as you answered"),
            std::string::npos)
      << log();
}

// Under "Prompt what to do" the question is asked with the slice committed,
// and another workstation deletes the client here while it is open. Taken
// as the same client ("No": tests only), the imported client writes nothing
// under it, nor undoes its deletion; the log names it as the client's error,
// and the run goes on with the next client. A client the source holds as
// deleted, found here deleted already, still gets its records.
TEST_F(MergeImportTest, AClientDeletedWhileAskedAboutGetsNothing) {
  const auto jane = sourceClient("Jane", "Doe", "101");
  const auto service = source->insert("Services", {{"CliCode", jane}, {"SerType", "Fitting"}, {"SerCharge", 1500000}});
  source->insert("Payments", {{"CliCode", jane}, {"serCode", service}, {"payAmount", 500000}});
  audiogram(jane);
  const auto bob = sourceClient("Bob", "Roe", "102");
  source->insert("Services", {{"CliCode", bob}, {"SerType", "Repair"}, {"SerCharge", 10000}});
  const auto cy = source->insert("Client", {{"CliName", "Cy"}, {"CliLastName", "Poe"}, {"CliNo", "103"}, {"CliDel", true}});
  source->insert("Services", {{"CliCode", cy}, {"SerType", "Repair"}, {"SerCharge", 20000}});
  const auto existing = office->insert("Client", {{"CliName", "jane"}, {"CliLastName", "doe"}, {"CliNo", "101"}});
  const auto deletedHere =
      office->insert("Client", {{"CliName", "cy"}, {"CliLastName", "poe"}, {"CliNo", "103"}, {"CliDel", true}});
  boxes.thenAnswer(BoxAnswer::No).thenAnswer(BoxAnswer::No).whileAsked([&](const MessageBoxRequest& request) {
    if (request.style.buttons != BoxButtons::YesNoCancel || request.text.find("'Jane'") == std::string::npos) return;
    auto otherDesk = jet::Connection::openFile(officePath);
    otherDesk->update("Client", {{"CliDel", true}}, "CliCode", existing);
  });
  window.chosen.policyOption = 3;
  merge();

  EXPECT_EQ(current("SELECT CliDel FROM Client WHERE CliCode = ?", {existing}), 1);
  for (const char* table : {"Services", "Payments", "Test"})
    EXPECT_EQ(current(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CliCode = ?", {existing}), 0) << table;
  EXPECT_EQ(counters()[import::merge::kErrors], 1) << log();
  EXPECT_NE(log().find("Another user has deleted this client since it was shown here, so nothing of the imported "
                       "client was written under it. Imported Client Code: " + std::to_string(jane) + ". Jane Doe."),
            std::string::npos)
      << log();
  const auto added = current("SELECT CliCode FROM Client WHERE CliName = 'Bob'");
  EXPECT_GT(added, existing);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services WHERE CliCode = ?", {added}), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services WHERE CliCode = ?", {deletedHere}), 1);
  EXPECT_EQ(current("SELECT CliDel FROM Client WHERE CliCode = ?", {deletedHere}), 1);
}

// of the newer layout hold. Merged from one, the choice comes along; a test
// of an office of the older layout comes without it, as it is read there;
// merged again, each test is found the same test, whichever layout it came
// from.
TEST_F(MergeImportTest, AFittingTestOfAnOlderOrANewerOfficeComesAsItIsStored) {
  const auto dslTest = [&](std::int64_t client, std::vector<jet::Field> ear) {
    const auto test = source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 15}, {"TstDate", "2007-03-04"}});
    ear.push_back({"TstCode", test});
    source->insert("DSLTest", ear);
  };
  dslTest(sourceClient("Ann", "One", "1"), {{"DSLDataEar", 1}, {"DSLMax", 1}});
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(current("SELECT DSLMax FROM DSLTest"), 1);

  source->execute("ALTER TABLE DSLTest DROP COLUMN DSLMax");
  dslTest(sourceClient("Bob", "Two", "2"), {{"DSLDataEar", 1}});
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    merge();
    EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
    EXPECT_EQ(current("SELECT COUNT(*) FROM DSLTest"), 2);
    EXPECT_EQ(current("SELECT COUNT(*) FROM DSLTest WHERE DSLMax = 1"), 1);
  }
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

class MergeSourceEdgesTest : public MergeFixture {};

TEST_F(MergeSourceEdgesTest, ASourceWithoutAccountTablesSkipsThemSilently) {
  source->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "One"}});
  source->execute("DROP TABLE Services");
  source->execute("DROP TABLE Payments");
  merge();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
}

// The source is checked before anything is written: a damaged one is
// refused with the words of SQLite's check, one that lacks a table or a
// column the merge reads is refused naming it, and the current file is left
// as it was; columns of a newer source that this database lacks are named
// in the log and the rest is merged.
TEST_F(MergeSourceEdgesTest, ASourceLackingWhatTheMergeReadsIsRefusedBeforeAnyWrite) {
  const auto client = source->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "One"}});
  const auto test = source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}});
  const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
  for (int f : {500, 1000}) source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", 20}});
  source.reset();
  const auto contents = [this] {
    std::map<std::string, long long> rows;
    for (const auto& table : office->query("SELECT name FROM sqlite_master WHERE type = 'table'"))
      rows[table.at(0).asText()] = current("SELECT COUNT(*) FROM \"" + table.at(0).asText() + "\"");
    return rows;
  };
  office->insert("Client", {{"CliName", "Zed"}, {"CliLastName", "Current"}});
  const auto before = contents();
  struct Case {
    const char* change;
    const char* named;
    int number;
  };
  const std::vector<Case> cases = {
      {"ALTER TABLE CurveData RENAME COLUMN CurCode TO CurveCode", "its table 'CurveData' has no column 'CurCode'.", 3265},
      {"ALTER TABLE CliAid RENAME COLUMN AidSerialNo TO Serial", "its table 'CliAid' has no column 'AidSerialNo'.", 3265},
      {"ALTER TABLE AudioTest RENAME COLUMN TstCode TO TestCode", "its table 'AudioTest' has no column 'TstCode'.", 3265},
      {"DROP TABLE Personel", "it has no table 'Personel'.", 3078},
      // The tests' client key re-declared as text: the index by client no
      // longer finds the client's tests, which would be left behind.
      {"PRAGMA writable_schema = ON;"
       "UPDATE sqlite_master SET sql = replace(sql, 'CliCode INTEGER', 'CliCode TEXT') WHERE name = 'Test';",
       "it is damaged (NUMERIC value in Test.CliCode).", 3049},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const std::string copy = (home / "Damaged.mdb").string();
    std::filesystem::remove(copy);
    jet::Connection::openFile(sourcePath, jet::OpenMode::ReadOnly)->compactCopyTo(copy);
    jet::Connection::openFile(copy)->executeScript(c.change);
    boxes.clear();
    import::merge::ImpOrvalis_DB(copy);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "ImpOrvalis_DB_Error: " + std::to_string(c.number) + ": The database '" + copy +
                                     "' cannot be imported: " + c.named);
    EXPECT_EQ(contents(), before);
    EXPECT_NE(log().find("Error No: " + std::to_string(c.number) + ". The database '" + copy + "' cannot be imported"),
              std::string::npos);
  }

  // A newer layout: columns the current database lacks are named and left out.
  source = jet::Connection::openFile(sourcePath);
  source->execute("ALTER TABLE Client ADD COLUMN CliShoeSize INTEGER");
  source->execute("ALTER TABLE CurveData ADD COLUMN CurDatWVal REAL");
  source->execute("ALTER TABLE CurveData ADD COLUMN CurDatNote TEXT");
  merge();
  EXPECT_EQ(current("SELECT COUNT(*) FROM CurveData"), 2);
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_NE(log().find("* * *\r\nColumns of the imported database that the current database lacks are not imported: "
                       "Client: CliShoeSize.\r\n"),
            std::string::npos)
      << log();
  EXPECT_NE(log().find("lacks are not imported: CurveData: CurDatWVal, CurDatNote.\r\n"), std::string::npos) << log();
}

// The run itself refuses the current database as its source, however it is
// reached: the current database may have changed since the window opened.
TEST_F(MergeSourceEdgesTest, TheCurrentDatabaseIsNeverMergedIntoItself) {
  office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "One"}});
  std::filesystem::create_symlink(officePath, home / "Link.mdb");
  for (const std::string& path : {officePath, (home / "Link.mdb").string(), (home / "." / "Office.mdb").string()}) {
    SCOPED_TRACE(path);
    boxes.clear();
    import::merge::ImpOrvalis_DB(path);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "ImpOrvalis_DB_Error: 3000: Database cannot import to itself. Please select a "
                                 "different database to import.");
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 1);
  }
}

TEST_F(MergeSourceEdgesTest, ALogThatCannotBeOpenedEndsTheRunBeforeAnyStep) {
  source->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "One"}});
  std::filesystem::create_directories(home / "ImportOrvalisDB.txt");  // a folder where the log should be
  source.reset();
  import::merge::ImpOrvalis_DB(sourcePath);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 0);
  EXPECT_EQ(window.titles.back(), "The Import operation is interrupted and terminated with an error...");
  EXPECT_EQ(window.running.back(), false);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "ImpOrvalis_DB_Error: 3027: The log file '" + (home / "ImportOrvalisDB.txt").string() +
                                   "' could not be written: Is a directory. Nothing was imported: the import does not "
                                   "run without its log.");
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

std::map<fs::path, std::string> folderContents(const fs::path& folder) {
  std::map<fs::path, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) contents[entry.path()] = readFile(entry.path());
  return contents;
}

class ReadOnlySourceTest : public MergeFixture {};

TEST_F(ReadOnlySourceTest, AWalSourceInAReadOnlyFolderIsMergedAndLeftAsItWas) {
  const fs::path share = home / "share";
  fs::create_directories(share);
  const std::string sharedSource = (share / "Source.mdb").string();
  {
    db::createTemplateDatabase(sharedSource);
    auto writer = jet::Connection::openFile(sharedSource);  // write-ahead logging, as every office file
    writer->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  }
  ASSERT_EQ(readFile(sharedSource).substr(18, 2), std::string("\x02\x02"));  // still a WAL-mode file
  const auto before = folderContents(share);
  fs::permissions(share, fs::perms::owner_read | fs::perms::owner_exec);
  import::merge::ImpOrvalis_DB(sharedSource);
  fs::permissions(share, fs::perms::owner_all);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client WHERE CliName = 'Ann'"), 1) << log();
  EXPECT_EQ(counters()[import::merge::kErrors], 0);
  EXPECT_EQ(folderContents(share), before);
}

TEST_F(ReadOnlySourceTest, CommittedWorkStillInTheSourcesLogIsMerged) {
  // The source is open elsewhere and its last work sits in its log only.
  auto writer = jet::Connection::openFile(sourcePath);
  writer->execute("PRAGMA wal_autocheckpoint=0");
  writer->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Ray"}});
  ASSERT_GT(fs::file_size(sourcePath + "-wal"), 0u);
  const auto before = readFile(sourcePath);
  source.reset();
  import::merge::ImpOrvalis_DB(sourcePath);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client WHERE CliName = 'Bob'"), 1) << log();
  EXPECT_EQ(readFile(sourcePath), before);
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// The office holds "Pro 3" of two makers; the source brings one maker's
// "PRO 3" with an aid: the aid joins that maker's model, and neither model
// changes its name or maker.
class MergeModelsOfMakersTest : public MergeFixture {};
TEST_F(MergeModelsOfMakersTest, AModelTwoMakersHaveIsFoundByItsMaker) {
  const auto acme = office->insert("Manufacturer", {{"ManName", "Acme"}});
  const auto horwerk = office->insert("Manufacturer", {{"ManName", "Hörwerk Süd"}});
  const auto acmePro = office->insert("HearingAid", {{"AidModel", "Pro 3"}, {"ManCode", acme}});
  const auto horwerkPro = office->insert("HearingAid", {{"AidModel", "Pro 3"}, {"ManCode", horwerk}});
  office->insert("CliAid", {{"AidCode", acmePro}, {"AidSerialNo", "A-1"}});
  const auto sourceMaker = source->insert("Manufacturer", {{"ManName", "Hörwerk Süd"}});
  const auto sourceModel = source->insert("HearingAid", {{"AidModel", "PRO 3"}, {"ManCode", sourceMaker}});
  source->insert("CliAid", {{"AidCode", sourceModel}, {"AidSerialNo", "H-9"}});
  window.chosen.policyOption = 0;
  merge();
  std::vector<std::string> models;
  for (const jet::Row& r : office->query("SELECT h.AidCode, h.AidModel, m.ManName FROM HearingAid h "
                                         "LEFT JOIN Manufacturer m ON m.ManCode = h.ManCode ORDER BY 1"))
    models.push_back(r.at(1).asText() + " of " + r.at(2).asText());
  EXPECT_EQ(models, (std::vector<std::string>{"Pro 3 of Acme", "Pro 3 of Hörwerk Süd"}));
  EXPECT_EQ(office->scalar("SELECT AidCode FROM CliAid WHERE AidSerialNo = 'A-1'").asInteger(), acmePro);
  EXPECT_EQ(office->scalar("SELECT AidCode FROM CliAid WHERE AidSerialNo = 'H-9'").asInteger(), horwerkPro);
}

}  // namespace
}  // namespace orvalis::testing
