// Which values a column of each declared type takes when they come from
// another file: numbers in number columns (a text that reads as one too),
// stored dates of real days in date columns, anything elsewhere; no value
// and a blank text fit every column.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "jet/ValueKinds.h"

namespace orvalis::testing {
namespace {

using jet::ColumnKind;

// Builds a column from its declared type alone, which is all the kind is judged by here.
jet::ColumnInfo column(const std::string& declared) {
  jet::ColumnInfo info;
  info.declaredType = declared;
  jet::parseDeclaredType(declared, info.baseType, info.textSize);
  // Runs after the parse has filled the fields: a size is kept for text columns only.
  if (!info.isText()) info.textSize.reset();
  return info;
}

TEST(ValueKinds, KindsOfDeclaredTypes) {
  // TIME and an empty declaration count as Any, so such columns refuse nothing by kind.
  const std::pair<const char*, ColumnKind> cases[] = {
      {"INTEGER", ColumnKind::Number}, {"SMALLINT", ColumnKind::Number}, {"DOUBLE", ColumnKind::Number},
      {"CURRENCY", ColumnKind::Number}, {"TINYINT", ColumnKind::Number}, {"DATE", ColumnKind::Date},
      {"DATETIME", ColumnKind::Date},  {"TIME", ColumnKind::Any},       {"TEXT(50)", ColumnKind::Any},
      {"TEXT", ColumnKind::Any},       {"BLOB", ColumnKind::Any},       {"", ColumnKind::Any}};
  for (const auto& [declared, kind] : cases) EXPECT_EQ(jet::columnKindOf(column(declared)), kind) << declared;
}

TEST(ValueKinds, WhatEachKindRefuses) {
  struct Case {
    ColumnKind kind;
    // The SQLite storage class is given apart from the text, so integer, float and null rows leave
    // the text empty.
    int storage;
    const char* text;
    // True where wrongKindOf must return a reason, false where it must return no value.
    bool refused;
  };
  // The near misses matter most: "12a" starts as a number and "1e" lacks its exponent's digits, so
  // both are refused, while 29 February passes in 2004, a leap year, and not in 2003.
  const Case cases[] = {
      {ColumnKind::Number, SQLITE_INTEGER, "", false}, {ColumnKind::Number, SQLITE_FLOAT, "", false},
      {ColumnKind::Number, SQLITE_NULL, "", false},    {ColumnKind::Number, SQLITE_TEXT, "  ", false},
      {ColumnKind::Number, SQLITE_TEXT, " -12.5 ", false}, {ColumnKind::Number, SQLITE_TEXT, "1e3", false},
      {ColumnKind::Number, SQLITE_TEXT, "loud", true}, {ColumnKind::Number, SQLITE_TEXT, "12a", true},
      {ColumnKind::Number, SQLITE_TEXT, "1e", true},   {ColumnKind::Number, SQLITE_BLOB, "\x01", true},
      {ColumnKind::Date, SQLITE_TEXT, "2004-02-29", false}, {ColumnKind::Date, SQLITE_TEXT, "2003-02-29", true},
      {ColumnKind::Date, SQLITE_TEXT, "not a date", true},  {ColumnKind::Date, SQLITE_TEXT, "5/2/2003", true},
      {ColumnKind::Date, SQLITE_INTEGER, "", true},         {ColumnKind::Date, SQLITE_NULL, "", false},
      {ColumnKind::Any, SQLITE_TEXT, "anything", false},    {ColumnKind::Any, SQLITE_BLOB, "\x01", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jet::wrongKindOf(c.kind, c.storage, c.text).has_value(), c.refused)
        << static_cast<int>(c.kind) << " " << c.storage << " '" << c.text << "'";
  // This overload takes the storage class from the value itself; the reason is worded to follow a
  // column or value name.
  EXPECT_EQ(*jet::wrongKindOf(ColumnKind::Number, jet::Value("loud")), "is not a number");
  // The digits spell the real day 2004-02-29, yet an integer is refused, since a date must be
  // stored as text.
  EXPECT_EQ(*jet::wrongKindOf(ColumnKind::Date, jet::Value(20040229)), "is not a date (YYYY-MM-DD)");
}

}  // namespace
}  // namespace orvalis::testing
