// Field validators, path helpers and help topics.
#include <gtest/gtest.h>

#include "shell/helpers/FieldValidators.h"
#include "shell/helpers/HelpContexts.h"
#include "shell/helpers/PathHelpers.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;

// Most checks here are tables: each row pairs an input with the expected answer, and the loop
// prints the input beside a failure so that the row can be found. The rows use EXPECT, so one
// wrong row does not stop the rest. Only the application path check needs set-up, a temporary
// program folder kept for the length of the test.
TEST(FieldValidators, NumericConversion) {
  struct Case {
    const char* text;
    bool numeric;
  } cases[] = {
      {"35.3", true}, {" -12 ", true},  {"+ 4", true}, {"1,000.5", true}, {".5", true},
      {"1e3", true},  {"2.5D-1", true}, {"", false},   {"  ", false},     {"-", false},
      {"1e", false},  {"12a", false},   {",5", false}, {"1.2.3", false},
  };
  // Spaces may stand around the number and after its sign, a comma may follow a digit but not
  // lead, and an exponent (E or D) needs digits: "2.5D-1" passes, "1e" fails.
  for (const Case& c : cases) EXPECT_EQ(isNumericText(c.text), c.numeric) << c.text;
}

TEST(FieldValidators, WhatASaveTakesFromADatePicker) {
  // No date, or a date in the stored form; any other text is one the person
  // typed that names no date in the office's format, which the save refuses.
  for (const char* picked : {"", "1952-02-29", "2026-12-31"}) EXPECT_TRUE(isPickedDate(picked)) << picked;
  // 1951-02-29 and 1950-04-31 have the stored shape but are not on the calendar; the others fail
  // on shape alone.
  for (const char* typed : {"12/31/2026", "1951-02-29", "1950-04-31", "1950-4-3", "1950/04/30", " 1950-04-30",
                            "1950-04-30 10:00"})
    EXPECT_FALSE(isPickedDate(typed)) << typed;
}

TEST(FieldValidators, SocialSecurityNumbers) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"123-45-6789", true},  {"", true},
      {"___-__-____", true},  {"123456789", false},
      {"12-345-6789", false}, {"123-45-678", false},
      {"abc-de-fghi", false}, {"123-45-6789 ", false},
      {"123-4x-6789", false}, {"123_45_6789", false},
  };
  // An empty field and a mask of underscores alone both pass as no number given. Nothing is
  // trimmed, so one trailing space fails.
  for (const Case& c : cases) EXPECT_EQ(checkSocSecFormat(c.text), c.ok) << c.text;
}

TEST(PathHelpers, AddBackslashAddsOneSeparator) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/data/orvalis  ", "/data/orvalis/"},
      {"/data/orvalis/", "/data/orvalis/"},
      {"/data/orvalis/  ", "/data/orvalis/  "},  // already ends with the separator: left as it was
      {"", "/"},
  };
  for (const Case& c : cases) {
    // The helper edits its argument in place, so each row works on its own copy.
    std::string path = c.in;
    addBackslash(path);
    EXPECT_EQ(path, c.out) << '"' << c.in << '"';
  }
}

TEST(PathHelpers, AppPathIsTheProgramFolderWithTheSeparator) {
  orvalis::testing::TempProgramFolder home;
  EXPECT_EQ(getAppPath(), home.path().string() + "/");
}

TEST(HelpContexts, WindowTopics) {
  EXPECT_EQ(helpContextIdFor("formmain1"), 86);
  EXPECT_EQ(helpContextIdFor("ujofrmdb"), 76);
  EXPECT_EQ(helpContextIdFor("NoahXMLImport"), 60);
  // The second argument picks the topic within one window: 0 gives 115, 2 gives 116.
  EXPECT_EQ(helpContextIdFor("DSLOptionsForm", 0), 115);
  EXPECT_EQ(helpContextIdFor("DSLOptionsForm", 2), 116);
  EXPECT_EQ(helpContextIdFor("frmStartUp"), 0);
}
