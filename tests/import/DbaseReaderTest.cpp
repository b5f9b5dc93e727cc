// The dBASE III reader against files written by the tests' own writer:
// every field type, deleted records, names without regard to case, memo
// texts, searches, and damaged files refused whole with their fault named.
#include <gtest/gtest.h>

#include <fstream>

#include "DbfWriter.h"
#include "jet/DbaseFolder.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using jet::DbaseError;
using jet::DbaseFolder;
using jet::Value;
namespace fs = std::filesystem;

class DbaseReaderTest : public ::testing::Test {
 protected:
  TempProgramFolder home;
  fs::path dir() const { return home.path(); }
};

DbfWriter clientTable() {
  DbfWriter table({{"CCode", 'C', 12}, {"name", 'C', 30}, {"amount", 'N', 8, 2}, {"visits", 'N', 4},
                   {"ratio", 'F', 10, 3}, {"born", 'D', 8}, {"active", 'L', 1}, {"notes", 'M', 10}});
  table.row({"C100", "Doe, Jane   ", "-327.68", "12", "1.5", "20010506", "T", "first line\r\nsecond"})
      .row({"C101", "Gone", "1", "1", "", "", "F", ""}, true)
      .row({"c102", "M\x81ller", "", "", "", "20010231", "?", ""})
      .row({"C103", "Blank", "  ", "7", "2", "        ", " ", ""});
  return table;
}

TEST_F(DbaseReaderTest, ReadsEveryTypeAndSkipsDeletedRecords) {
  clientTable().write(dir() / "CLIENT.DBF");
  auto folder = DbaseFolder::open(dir());
  auto table = folder->table("Client");  // found without regard to case
  ASSERT_EQ(table->rows().size(), 3u);
  const auto& first = table->rows()[0];
  EXPECT_EQ(first["name"].asText(), "Doe, Jane");  // trailing blanks dropped
  EXPECT_TRUE(first["AMOUNT"].isReal());
  EXPECT_DOUBLE_EQ(first["amount"].asReal(), -327.68);
  EXPECT_EQ(first["visits"], Value(12));
  EXPECT_DOUBLE_EQ(first["ratio"].asReal(), 1.5);
  EXPECT_EQ(first["born"].asText(), "2001-05-06");
  EXPECT_EQ(first["active"], Value(true));
  EXPECT_EQ(first["notes"].asText(), "first line\r\nsecond");
  EXPECT_EQ(first.at(0).asText(), "C100");  // by position too

  const auto& second = table->rows()[1];
  EXPECT_EQ(second["name"].asText(), "M\xC3\xBCller");  // code page 437 to UTF-8
  EXPECT_TRUE(second["amount"].isNull());
  EXPECT_TRUE(second["born"].isNull());  // 31 February is no date
  EXPECT_TRUE(second["active"].isNull());
  EXPECT_TRUE(second["notes"].isNull());
  const auto& third = table->rows()[2];
  EXPECT_TRUE(third["amount"].isNull());
  EXPECT_TRUE(third["born"].isNull());
  EXPECT_TRUE(third["active"].isNull());

  EXPECT_EQ(table->fieldIndex("ccode"), 0);
  EXPECT_EQ(table->fieldIndex("missing"), -1);
}

TEST_F(DbaseReaderTest, SearchesWithoutCaseAndNumbersByValue) {
  DbfWriter tests({{"ACode", 'C', 10}, {"CrvCode", 'C', 10}, {"TestType", 'N', 3}});
  tests.row({"A1", "C", "10"}).row({"a1", "A", "3"}).row({"A2", "X", "3"}).row({"A1 ", "B", "6"}).row({"A1", "D", "10"}, true);
  tests.write(dir() / "test.dbf");
  auto folder = DbaseFolder::open(dir());
  auto rows = folder->rowsWhere("TEST", "acode", Value("A1"), "CrvCode");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ((*rows[0])["CrvCode"].asText(), "A");
  EXPECT_EQ((*rows[1])["CrvCode"].asText(), "B");
  EXPECT_EQ((*rows[2])["CrvCode"].asText(), "C");
  EXPECT_EQ(folder->rowsWhere("Test", "TestType", Value("3")).size(), 2u);
  EXPECT_EQ(folder->rowsWhere("Test", "TestType", Value(3.0)).size(), 2u);
  EXPECT_EQ(folder->rowsWhere("Test", "ACode", Value("O'Hara")).size(), 0u);
  EXPECT_EQ(folder->table("test").get(), folder->table("Test").get());  // kept for the run
  EXPECT_THROW(folder->rowsWhere("Test", "Nope", Value("A1")), DbaseError);
}

TEST_F(DbaseReaderTest, MissingTablesAndFoldersHaveTheirNumbers) {
  auto folder = DbaseFolder::open(dir());
  try {
    folder->table("Instrs");
    FAIL();
  } catch (const DbaseError& e) {
    EXPECT_EQ(e.number(), 3011);
    EXPECT_NE(e.description().find("Instrs"), std::string::npos);
  }
  EXPECT_FALSE(folder->hasTable("Instrs"));
  try {
    DbaseFolder::open(dir() / "nowhere");
    FAIL();
  } catch (const DbaseError& e) {
    EXPECT_EQ(e.number(), 3044);
  }
}

TEST_F(DbaseReaderTest, DamagedFilesAreRefusedWholeNamingFileAndFault) {
  const std::string good = clientTable().dbfBytes();
  std::string memo;
  clientTable().dbfBytes(&memo);
  struct Case {
    const char* what;
    std::string bytes;
    std::string memo;
    const char* fault;
    const char* file = "Client.dbf";
  };
  std::string noTerminator = good;
  noTerminator[32 + 32 * 8] = ' ';
  std::string unknownType = good;
  unknownType[32 + 11] = 'X';
  std::vector<Case> cases = {
      {"short header", good.substr(0, 20), memo, "the header is too short"},
      {"no 0x0D", noTerminator, memo, "not ended by 0x0D"},
      {"truncated", good.substr(0, good.size() - 40), memo, "fewer record bytes than the header promises"},
      {"unknown type", unknownType, memo, "unknown type 'X'"},
      {"memo past end", good, memo.substr(0, 512), "past the end", "Client.dbt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir() / "Client.dbf", std::ios::binary | std::ios::trunc) << c.bytes;
    std::ofstream(dir() / "Client.dbt", std::ios::binary | std::ios::trunc) << c.memo;
    auto folder = DbaseFolder::open(dir());
    try {
      folder->table("Client");
      FAIL();
    } catch (const DbaseError& e) {
      EXPECT_EQ(e.number(), 3049);
      EXPECT_NE(e.description().find(c.file), std::string::npos) << e.description();
      EXPECT_NE(e.description().find(c.fault), std::string::npos) << e.description();
    }
    EXPECT_THROW(folder->table("client"), DbaseError);  // refused for the whole run, not read again
  }
}

}  // namespace
}  // namespace orvalis::testing
