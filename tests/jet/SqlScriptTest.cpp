/*
 * Checks that a script is cut into statements only at semicolons outside comments and quotes, and
 * that each CREATE names its table.
 */
#include <gtest/gtest.h>

#include "jet/SqlScript.h"

using namespace orvalis::jet;

TEST(SqlScript, SplitsStatementsAndNamesTheirTables) {
  auto statements = splitSqlScript(
      "-- a comment; with a semicolon\n"
      "CREATE TABLE \"Test Type\" (TstTypeNo SMALLINT, TestType TEXT(255) DEFAULT 'a;b');\n"
      "CREATE INDEX TestType_No ON \"Test Type\" (TstTypeNo);\n"
      "/* block; comment */ CREATE TABLE Client(CliCode INTEGER);\n"
      "INSERT INTO Client VALUES (1);\n"
      "-- trailing comment only\n");
  // Four, as the trailing comment makes no statement; asserted because the indexing below needs
  // them.
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_EQ(statements[0].kind, "TABLE");
  EXPECT_EQ(statements[0].table, "Test Type");
  EXPECT_NE(statements[0].sql.find("'a;b'"), std::string::npos);
  EXPECT_EQ(statements[1].kind, "INDEX");
  EXPECT_EQ(statements[1].table, "Test Type");
  EXPECT_EQ(statements[2].table, "Client");
  // An INSERT creates nothing, so its kind stays empty.
  EXPECT_EQ(statements[3].kind, "");
}
