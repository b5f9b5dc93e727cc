// A captured test stored on a real office database file and read back: the
// curve rows as written, the curve information rebuilt from the stored codes,
// the order of curves, and a save that fails storing nothing.
#include <gtest/gtest.h>

#include "Ansi87Fixture.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "link/InstrumentModels.h"
#include "support/TempProgramFolder.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/StoredCurveRows.h"

namespace orvalis {
namespace {

// These tests run against a real database file built from the template in a temporary folder, with
// one client and one aid already filed. The capture tests first decode a fixed ANSI block into the
// shared curve tables and data window, then save from that same state, so captureFixture has to
// run before save. What was stored is checked in two ways: by direct SQL on the rows, and by
// reading the curves back and rebuilding their information table. Other tests skip the capture and
// insert rows themselves, to reach orders and code combinations the fixture block does not give.
class StoredCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = (home / "Office.mdb").string();
    db::createTemplateDatabase(path);
    db = jet::Connection::openFile(path);
    // The client and the aid the saved tests are filed under.
    db->insert("Client", {{"CliCode", 12}, {"CliName", "Ann"}});
    // Aid 34 belongs to client 12, the same pair that save() writes into its test row.
    db->insert("CliAid", {{"CliAidCode", 34}, {"CliCode", 12}});
  }

  // A captured ANSI S3.22-1987 test from the fixture block.
  void captureFixture() {
    // One distortion slot for each of the two curves the decoder is told to expect. gtest's ASSERT
    // macros need a function returning void, and a failure here ends only this helper, not the
    // test that called it.
    tables.distortionBuffer.assign(2, DistortionPoints{});
    ASSERT_EQ(decodeAnsi87Block(testing::ansi87FixtureBlock(), {testStateAnsi87, 2, modelKL82}, tables, testWindow,
                                dataWindow),
              CaptureVerdict::Accepted);
  }

  // Stores what captureFixture left in the tables and in grids 3, 4 and 6. The optional callback
  // receives the connection and the new test's code, which lets a test add rows of its own or fail
  // the save midway. A save that gives no code returns 0.
  std::int64_t save(const std::function<void(jet::Connection&, std::int64_t)>& parameters = {}) {
    NewTestRow row{12, 34, testStateAnsi87, "2026/12/13", "09:05", std::nullopt, 5, ""};
    return saveNewCouplerTest(*db, row, ansi87CurveSaver(), tables, {1, 2},
                              {&dataWindow.grid3, &dataWindow.grid4, &dataWindow.grid6}, parameters)
        .value_or(0);
  }

  // The statement must hold exactly one placeholder, which takes the key.
  long long count(const char* sql, std::int64_t key) { return db->scalar(sql, {key}).asInteger(); }

  // Declared before the connection because members are destroyed in reverse order: the fixture
  // lets go of the database before the folder holding its file goes.
  testing::TempProgramFolder home;
  std::shared_ptr<jet::Connection> db;
  CurveTables tables;
  CouplerTestWindowModel testWindow;
  TestDataWindowModel dataWindow;
};

// What every coupler-test saver (the coupler-test windows, the response
// window, the control panel) stores for a grid cell and a curve code.
TEST(StoredCurveValues, CellsAndCodesAreStoredAsTheirColumnsHoldThem) {
  // Empty and non-numeric text give no value, while "0" is a real zero. Numbers are rounded to two
  // decimals: 35.254 becomes 35.25 and 35.255 becomes 35.26. For "-0.004" the comparison cannot
  // tell -0.0 from 0.0, so the sign of the zero is not checked.
  struct Cell {
    const char* text;
    std::optional<double> stored;
  } cells[] = {{"", std::nullopt}, {"x", std::nullopt}, {"0", 0.0},       {"35.254", 35.25},
               {"35.255", 35.26}, {"0.004", 0.0},     {"-0.004", 0.0},   {"200", 200.0}};
  for (const Cell& c : cells) EXPECT_EQ(storedPointValue(c.text), c.stored) << c.text;

  // Whether a text code is turned into a number depends on the field: 15 and 17 hold numbers, so
  // "77" becomes 77 and "BTE" becomes null, while field 9 keeps "SPL" as text. A code that is
  // already a number passes unchanged.
  struct Code {
    int field;
    jet::Value code;
    jet::Value stored;
  } codes[] = {{15, jet::Value(std::string("77")), jet::Value(77LL)},
               {17, jet::Value(std::string("60.5")), jet::Value(60.5)},
               {15, jet::Value(std::string("BTE")), jet::Value()},
               {9, jet::Value(std::string("SPL")), jet::Value(std::string("SPL"))},
               {16, jet::Value(3LL), jet::Value(3LL)}};
  for (const Code& c : codes) EXPECT_EQ(storedCurveCode(c.field, c.code), c.stored) << c.field << " " << c.code.asText();
}

TEST_F(StoredCurves, ACapturedTestIsStoredAndReadBack) {
  captureFixture();
  const std::int64_t tst = save();

  const jet::Row test = db->query("SELECT * FROM Test WHERE TstCode = ?", {tst}).at(0);
  EXPECT_EQ(test["CliCode"].asInteger(), 12);
  EXPECT_EQ(test["CliAidCode"].asInteger(), 34);
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 4);
  EXPECT_TRUE(test["TstComment"].isNull());
  EXPECT_TRUE(test["PerCode"].isNull());

  // By curve code the input/output curve (type 80) comes first and the two graph curves after it.
  // readCouplerCurves below orders by type instead, which puts the same curve last.
  const auto curves = db->query("SELECT * FROM CurveParam WHERE TstCode = ? ORDER BY CurCode", {tst});
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(curves[0]["CurType"].asInteger(), 80);
  EXPECT_EQ(curves[0]["CurXTitle"].asText(), "Input Amp.");
  EXPECT_TRUE(curves[0]["curfxflag0"].isNull());
  EXPECT_EQ(curves[1]["CurYMeas"].asText(), " dB.");
  EXPECT_EQ(curves[1]["CurFxSrcAmp"].asInteger(), 9000);  // header words as received
  EXPECT_EQ(curves[2]["curfxflag0"].asInteger(), 0x0400);
  EXPECT_EQ(curves[2]["CurFxNoiseRed"].asInteger(), 16);

  const std::int64_t io = curves[0]["CurCode"].asInteger();
  const std::int64_t c1 = curves[1]["CurCode"].asInteger();
  const std::int64_t c2 = curves[2]["CurCode"].asInteger();
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ?", io), 8);    // the blank output is left out
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ?", c1), 63);   // 0 dB stored, missing point not
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ?", c2), 80);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CrvDistData WHERE CurCode = ?", c1), 15);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CrvDistData WHERE CurCode = ?", c2), 0);
  // The row count alone would not show which point was dropped; this pins the 0 dB level to 5200
  // Hz.
  EXPECT_EQ(db->scalar("SELECT CurDatYVal FROM CurveData WHERE CurCode = ? AND CurDatXVal = 5200", {c1}).asReal(), 0.0);

  const jet::Row hit = db->query("SELECT * FROM HitCurve WHERE CurCode = ?", {c1}).at(0);
  EXPECT_EQ(hit["HcSignalType"], jet::Value(1));  // the digit text stored as its number
  EXPECT_EQ(hit["HcCurType"], jet::Value(1));
  // Here the source level is in dB, while CurveParam keeps the header word in hundredths: 9000
  // there is 90 here.
  EXPECT_EQ(hit["HcSrcAmp"].asReal(), 90.0);
  EXPECT_EQ(hit["HcEnv"].asText(), "Chmb");
  // The value is stored as it came, not as null; loadHitCurveParams later turns it into the text
  // "N/A".
  EXPECT_EQ(hit["HcBiasSrc"].asInteger(), -32768);

  // Read back: the curves' rows, then each graph curve's information from
  // its HitCurve row, which holds what the capture labelled it with.
  const std::vector<StoredCurve> readBack = readCouplerCurves(*db, tst, std::int16_t{80});
  ASSERT_EQ(readBack.size(), 3u);
  CurveTables reopened;
  // The table is sized before loading, since the loop fills entries 1 and 2. Its entries count
  // from 1 and readBack from 0, hence the k - 1.
  reopened.curveInfoTable.redim(2);
  for (std::int16_t k = 1; k <= 2; ++k) {
    const StoredCurve& curve = readBack[static_cast<std::size_t>(k - 1)];
    // Guards the dereference below. The loop stops before the input/output curve, so only the
    // graph curves need a HitCurve row.
    ASSERT_TRUE(curve.hitCurve);
    loadHitCurveParams(reopened.curveInfoTable, k, *curve.hitCurve, *db, testStateAnsi87);
  }
  EXPECT_EQ(reopened.curveInfoTable.label(1), "1.Sngl. Tone. SPL. 90 dB.");
  EXPECT_EQ(reopened.curveInfoTable.entry(1).field(2).text, "No Distortion meas.");
  EXPECT_EQ(reopened.curveInfoTable.entry(2).field(19).text, "12.34 dB.");
  EXPECT_EQ(reopened.curveInfoTable.entry(2).field(20).text, "16X");
  EXPECT_EQ(readBack[0].points[0].frequency, 200.0);
  EXPECT_EQ(readBack[0].points[0].level, 80.0);
  EXPECT_EQ(readBack[1].header[4], 6000);
  EXPECT_EQ(readBack[2].curType, 80);
  EXPECT_FALSE(readBack[2].headerStored);  // the input/output curve has no header codes
  // For the input/output curve the frequency member carries the input level, here 50 dB.
  EXPECT_EQ(readBack[2].points[0].frequency, 50.0);
}

// A stored test saved again writes what a person changed of its header, and
// nothing else: an emptied comment leaves the stored one; an operator or
// analyzer chosen is stored, and counts as a change until it is.
TEST_F(StoredCurves, SavingAStoredTestAgainChangesOnlyItsHeader) {
  captureFixture();
  const std::int64_t tst = save();
  const std::int64_t pat = db->insert("Personel", {{"PerName", "Pat"}, {"PerDel", 0}});
  // Taken before any header update and compared at the end, to show that no curve points were
  // added or removed.
  const long long points = db->scalar("SELECT COUNT(*) FROM CurveData").asInteger();
  // A column name cannot be bound as a parameter, so it is joined into the statement; only the
  // test code is bound.
  const auto read = [&](const char* column) { return db->scalar(std::string("SELECT ") + column + " FROM Test WHERE TstCode = ?", {tst}); };
  // Turns a null column into nullopt, the form in which StoredTestHeader takes an operator or
  // analyzer that was not chosen.
  const auto code = [&](const char* column) {
    const jet::Value v = read(column);
    return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.asInteger());
  };
  const std::optional<std::int64_t> analyzer = code("InsCode");
  // The comment is null in the database and empty here, and the two must count as equal.
  const StoredTestHeader asStored{"", code("PerCode"), analyzer};
  EXPECT_FALSE(storedTestHeaderChanged(*db, tst, asStored));
  EXPECT_TRUE(updateStoredTestHeader(*db, tst, asStored));  // nothing to write
  EXPECT_TRUE(read("TstComment").isNull());
  const StoredTestHeader commented{"after repair", asStored.perCode, analyzer};
  EXPECT_TRUE(storedTestHeaderChanged(*db, tst, commented));
  EXPECT_TRUE(updateStoredTestHeader(*db, tst, commented));
  EXPECT_EQ(read("TstComment").asText(), "after repair");
  EXPECT_FALSE(storedTestHeaderChanged(*db, tst, commented));
  EXPECT_FALSE(storedTestHeaderChanged(*db, tst, asStored)) << "an emptied comment leaves the stored one";
  // Repeats the stored comment so that the operator is the only difference.
  const StoredTestHeader byPat{"after repair", pat, analyzer};
  EXPECT_TRUE(storedTestHeaderChanged(*db, tst, byPat));
  EXPECT_TRUE(updateStoredTestHeader(*db, tst, byPat));
  EXPECT_EQ(read("PerCode").asInteger(), pat);
  EXPECT_FALSE(storedTestHeaderChanged(*db, tst, byPat));
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CurveData").asInteger(), points);
}

TEST_F(StoredCurves, CurvesComeBackInAscendingTypeWhateverTheOrderTheyWereAdded) {
  const std::int64_t tst = insertTestRow(*db, {.cliCode = 1, .cliAidCode = 1, .testType = testStateIec, .date = "d", .time = "t"});
  // Added out of order on purpose: sorting by curve code would give 78, 77, 80, so only a sort by
  // type passes. These curves have neither points nor HitCurve rows and must still be returned.
  for (int type : {78, 77, 80}) db->insert("CurveParam", {{"TstCode", tst}, {"CurType", type}});
  std::vector<std::int64_t> types;
  for (const StoredCurve& c : readCouplerCurves(*db, tst)) types.push_back(*c.curType);
  EXPECT_EQ(types, (std::vector<std::int64_t>{77, 78, 80}));
}

TEST_F(StoredCurves, ASaveThatFailsPartWayStoresNothing) {
  captureFixture();
  EXPECT_THROW(save([](jet::Connection& c, std::int64_t tst) {
                 // Writes a row before throwing, so the rollback has to undo the callback's own
                 // insert as well as the saver's rows.
                 c.insert("HitTest", {{"TstCode", tst}});
                 throw std::runtime_error("parameter row refused");
               }),
               std::runtime_error);
  // gtest builds a new fixture, and so a new database, for each test; whole-table counts of 0 are
  // therefore exact.
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Test").asInteger(), 0);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM HitTest").asInteger(), 0);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CurveParam").asInteger(), 0);
}

// Stored header codes back to curve information.
TEST_F(StoredCurves, StoredCodesBackToTexts) {
  // One HitCurve row and what it must turn into. The texts and codes are keyed by field number,
  // and fields not listed are not checked.
  struct Case {
    const char* name;
    std::optional<int> curType;  // nullopt: no CurveParam row for the curve
    std::vector<jet::Field> columns;
    // The same curve type can read differently by test kind: type 91 is labelled OSPL90 for JIS
    // and SSPL90 for ANSI.
    std::int32_t testState;
    std::vector<std::pair<int, std::string>> texts;
    std::vector<std::pair<int, jet::Value>> codes;
  };
  using V = jet::Value;
  // Field 15 joins curve type, signal, unit and source level: type 91, signal 1, "SPL" and 90 give
  // "1.SSPL90. Tone. SPL. 90 dB.". Absent columns matter too: without HcSrcAmp the level stays
  // blank, and without a curve row the type falls back to "Curve(Other)" with code 19. In field
  // 19, an HcCrvRms of -1 reads "N/A" but 0 is a true "0 dB.".
  const Case cases[] = {
      {"telecoil and weighted power of 64 points",
       10,
       {{"HcSignalType", 1}, {"HcSrcType", 1}, {"HcEnv", "Tcoil"}, {"HcFiltering", "wp"}, {"HcCurveVal", "SPL"}},
       testStateAnsi87,
       {{6, "Telecoil"}, {7, ""}, {15, "1.Response. Tone. SPL.   dB."}},
       {{6, V("Tcoil")}, {17, V(" ")}}},
      {"filtering N and an unknown distortion code",
       10,
       {{"HcSrcType", 2}, {"HcFiltering", "N"}, {"HcDistStat", "Some"}, {"HcSrcAmp", 0}},
       testStateAnsi87,
       {{7, "None"}, {2, ""}, {1, "Undefined"}, {17, ""}},
       {{7, V("n")}, {1, V(0)}}},
      {"no curve row",
       std::nullopt,
       {{"HcSignalType", 1}, {"HcCurveVal", "SPL"}, {"HcSrcAmp", 90}},
       testStateAnsi87,
       {{15, "1.Curve(Other). Tone. SPL. 90 dB."}},
       {{15, V(19)}}},
      {"SSPL90 of a JIS test",
       91,
       {{"HcSignalType", 1}, {"HcCurveVal", "SPL"}, {"HcSrcAmp", 90}, {"HcCType", 22}},
       testStateJis,
       {{15, "1.OSPL90. Tone. SPL. 90 dB."}, {16, "POGO"}},
       {{15, V(91)}, {16, V(7)}}},
      {"SSPL90 of an ANSI test",
       91,
       {{"HcSignalType", 1}, {"HcCurveVal", "SPL"}, {"HcSrcAmp", 90}, {"HcCType", 31}},
       testStateAnsi87,
       {{15, "1.SSPL90. Tone. SPL. 90 dB."}, {16, "Generic Curve"}},
       {{16, V(4)}}},
      {"bare label and SPLITS source level",
       76,
       {{"HcSrcAmp", 65}, {"HcCrvRms", -1}, {"HcNsRed", 1}, {"HcBiasSrc", -32768}, {"HcBiasFreq", 1000}, {"HcCType", 0}},
       testStateAnsi96,
       {{15, "1.SPLITS. Undefined. . 65 "}, {17, "65 "}, {19, "N/A"}, {20, "1X"}, {21, "N/A"}, {22, "1000 Hz."}, {16, "UnKnown"}},
       {{21, V(-32768.0)}, {16, V(14)}}},
      {"bare label type",
       72,
       {{"HcSrcAmp", 50}, {"HcCrvRms", 0}},
       testStateAnsi96,
       {{15, "I/O 1K. 50 dB."}, {19, "0 dB."}, {20, "OFF"}},
       {}},
  };
  for (const Case& c : cases) {
    // Stands for a curve code that has no CurveParam row; it is replaced as soon as the case gives
    // a type.
    std::int64_t curCode = 999999;
    if (c.curType) curCode = db->insert("CurveParam", {{"TstCode", 1}, {"CurType", *c.curType}});
    // Copied because the cases are const and the curve code is known only after the insert above.
    std::vector<jet::Field> fields = c.columns;
    fields.push_back({"CurCode", curCode});
    db->insert("HitCurve", fields);
    const jet::Row row = db->query("SELECT * FROM HitCurve WHERE CurCode = ?", {curCode}).at(0);
    // A new table for each case, so no text or code from the case before can satisfy a check.
    CurveInfoTable table;
    table.redim(1);
    loadHitCurveParams(table, 1, row, *db, c.testState);
    // A field's text can also be null, so an expected "" demands a text that is present and empty.
    for (const auto& [field, text] : c.texts) EXPECT_EQ(table.entry(1).field(field).text, text) << c.name << " " << field;
    for (const auto& [field, code] : c.codes) EXPECT_EQ(table.entry(1).field(field).code, code) << c.name << " " << field;
    // Leaves HitCurve empty for the next case; the CurveParam rows stay, each under its own code.
    db->execute("DELETE FROM HitCurve");
  }
}

}  // namespace
}  // namespace orvalis
