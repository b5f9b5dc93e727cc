// Numbers, truth values, colours and dates as text; the program clock.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "support/MenuDateExample.h"

using namespace orvalis;
using orvalis::testing::menuExample;

namespace {

TEST(NumberText, ShortestText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {112.3 - 77, "35.3"},     {0.1 + 0.2, "0.3"},   {1.0 / 3, "0.333333333333333"},
      {0, "0"},                 {-0.0, "0"},          {0.5, "0.5"},
      {-0.25, "-0.25"},         {100, "100"},         {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},          {0.0001, "0.0001"},   {2.5e-5, "2.5E-05"},
      {-7.125, "-7.125"},       {227, "227"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.text;
  EXPECT_EQ(singleText(65.4f), "65.4");
  EXPECT_EQ(singleText(0.1f), "0.1");
  EXPECT_EQ(singleText(-36.883f), "-36.883");
}

// A measured value is stored through one writer, as the number its window
// shows; read back and saved again, it is stored as the same number. A value
// an earlier ANSI session stored in the float's longer shortest form is read
// as that float and stored again as shown.
TEST(StoredMeasuredValue, IsStoredAsShownAndSavedAgainUnchanged) {
  struct Case {
    double measured;
    double stored;
  } cases[] = {
      {62.38f, 62.38},         {22.4f, 22.4},           {98.88f, 98.88},       {0.1f, 0.1},
      {-36.883f, -36.883},     {118.0f, 118},           {-999.0f, -999},       {1e-5f, 1e-5},
      {100.0f / 3, 33.33333},  {2.0f / 3, 0.6666667},   {37.300003f, 37.3},    {0, 0},
      {33.333332, 33.33333},   {45.666668, 45.66667},   {1048.5625f, 1048.562},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(numberText(c.measured));
    EXPECT_EQ(singlePrecisionValue(c.measured), c.stored);
    EXPECT_EQ(singlePrecisionValue(c.stored), c.stored) << "saved again, the value changed";
  }

  // Every level, gain, time and frequency in tenths and hundredths an
  // instrument gives, and averages the windows work out from them.
  int differ = 0;
  for (int n = -20000; n <= 80000; ++n) {
    for (float measured : {n / 100.0f, n / 10.0f, (n / 100.0f + 0.07f) / 3.0f}) {
      const double stored = singlePrecisionValue(measured);
      if (stored != *parseNumber(singleText(measured)) || singlePrecisionValue(stored) != stored) ++differ;
    }
  }
  EXPECT_EQ(differ, 0) << "values stored as another number than shown, or changed when saved again";
}

TEST(NumberText, FormatPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {65.4, "##.##", "65.4"},   {100, "##.##", "100."},    {0.5, "##.##", ".5"},
      {-3.25, "##.##", "-3.25"}, {2, "##.##", "2."},        {0.25, "##.##", ".25"},
      {0, "##.##", "."},         {2.345, "##.##", "2.35"},  {1.005, "#.##", "1.01"},
      {1.5, "##.##", "1.5"},     {20, ".#", "20."},         {0.5, ".#", ".5"},
      {12.34, ".#", "12.3"},     {0.04, ".#", "."},         {0, "0.0", "0.0"},
      {1.25, "0.0", "1.3"},      {-0.04, "0.0", "0.0"},     {5, "0.00", "5.00"},
      {-12.345, "0.00", "-12.35"}, {2.5, "0", "3"},         {-2.5, "0", "-3"},
      {0, "###", ""},            {12, "###", "12"},         {42, "0000000", "0000042"},
      {1234567.891, "#,##0.00", "1,234,567.89"}, {999.996, "##.##", "1000."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatNumber(c.value, c.pattern), c.text) << c.value << " through " << c.pattern;
}

TEST(NumberText, HalfToEvenRounding) {
  struct Case {
    double value;
    int decimals;
    double rounded;
  } cases[] = {
      {12.25, 1, 12.2}, {12.35, 1, 12.4}, {12.75, 1, 12.8}, {0.125, 2, 0.12}, {2.5, 0, 2},
      {3.5, 0, 4},      {0.5, 0, 0},      {-2.5, 0, -2},    {-1.4, 0, -1},    {-1.9, 0, -2},
      {65.5, 0, 66},    {64.5, 0, 64},    {9.5, 0, 10},     {12.3456, 3, 12.346}, {-0.05, 1, -0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
}

TEST(NumberText, ParsingNumbersAndWholeNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {" 12 ", 12},    {"-3.5", -3.5},  {"+.5", 0.5},        {"1e3", 1000},      {"&HFF", 255},
      {"&HFFFF", -1},  {"&H10000", 65536}, {"&O17", 15},     {"abc", std::nullopt}, {"", std::nullopt},
      {".", std::nullopt}, {"1.2.3", std::nullopt}, {"12abc", std::nullopt}, {"1e", std::nullopt},
      {"&HG1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';

  EXPECT_EQ(toInt16("2.5"), 2);
  EXPECT_EQ(toInt16("3.5"), 4);
  EXPECT_EQ(toInt16("-32768"), -32768);
  EXPECT_EQ(toInt16("32768"), std::nullopt);
  EXPECT_EQ(toInt16("x"), std::nullopt);
  EXPECT_EQ(toInt32("16711680"), 16711680);
  EXPECT_EQ(toInt32("2147483648"), std::nullopt);
  EXPECT_EQ(toUInt8("255"), 255);
  EXPECT_EQ(toUInt8("256"), std::nullopt);
  EXPECT_EQ(toUInt8("-1"), std::nullopt);
}

TEST(TruthAndColourText, Conversions) {
  struct BoolCase {
    const char* text;
    std::optional<bool> value;
  } bools[] = {{"True", true},  {"TRUE", true},   {" false ", false},    {"FALSE", false},   {"1", true},        {"0", false},
               {"-1", true},    {"0.0", false},   {"yes", std::nullopt}, {"", std::nullopt}, {"Tru", std::nullopt}};
  for (const BoolCase& c : bools) EXPECT_EQ(parseBoolean(c.text), c.value) << '"' << c.text << '"';

  struct ColourCase {
    const char* text;
    std::optional<std::int32_t> colour;
  } colours[] = {
      {"&HFF&", 255},
      {"&H00404040", 0x404040},
      {"&H80000012", static_cast<std::int32_t>(0x80000012u)},
      {"&H0", 0},
      {"&HC00000&", 0xC00000},
      {"&H00C00000 ", 0xC00000},
      {"10900520", 10900520},
      {"-2147483630", static_cast<std::int32_t>(0x80000012u)},
      {"&HXYZ", std::nullopt},
      {"&H123456789", std::nullopt},
      {"&O17", std::nullopt},
      {"blue", std::nullopt},
  };
  for (const ColourCase& c : colours) EXPECT_EQ(parseColour(c.text), c.colour) << '"' << c.text << '"';
  EXPECT_EQ(colourDecimalText(10900520), "10900520");
}

// A test list's date and time: joined by a full stop only when both are
// there, so a missing date never shows as punctuation.
TEST(DateText, DateAndTimeJoinOnlyWhatIsThere) {
  const char* cases[][3] = {{"2010/02/25", "10:30", "2010/02/25. 10:30"},
                            {"", "11:00", "11:00"},
                            {"2010/02/25", "", "2010/02/25"},
                            {"", "", ""}};
  for (const auto& c : cases) EXPECT_EQ(dateAndTimeText(c[0], c[1]), c[2]) << c[0] << "|" << c[1];
}

TEST(DateText, FormatsOfTheSettings) {
  LocalDateTime when{2003, 2, 14, 9, 5, 7, 0};
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"yyyy/mm/dd", "2003/02/14"},  {"mmm dd yyyy", "Feb 14 2003"},   {"dd mmm yyyy", "14 Feb 2003"},
      {"yyyy mmm dd", "2003 Feb 14"}, {"mm/dd/yyyy", "02/14/2003"},    {"dd/mm/yyyy", "14/02/2003"},
      {"hh:mm", "09:05"},            {"hh:nn:ss", "09:05:07"},         {"h:m", "9:5"},
      {"dddd, mmmm d", "Friday, February 14"}, {"yy-m-d", "03-2-14"},  {"\"Date: \"yyyy", "Date: 2003"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDateTime(when, c.format), c.text) << c.format;
  EXPECT_EQ(isoDateText(when), "2003-02-14");
  EXPECT_EQ(isoTimeText(when), "09:05:07");

  EXPECT_EQ(generalDateFormatIndex("dd/mm/yyyy"), 4);
  EXPECT_EQ(kGeneralDateFormats[4].displayPattern, "dd/MM/yyy");
  EXPECT_EQ(generalDateFormatIndex("yyyy-mm-dd"), -1);
}

// Every window, list, report and log shows a date and a time through the
// settings' general formats, the defaults standing in where none is set.
TEST(DateText, TheGeneralFormatsOrTheirDefaults) {
  const LocalDateTime when{2003, 2, 14, 9, 5, 7, 0};
  const ShellState savedState = shellState();
  const std::string savedTime = shellTables().generalTimeFormat;
  struct Case {
    const char* dateFormat;
    const char* timeFormat;
    const char* date;
    const char* time;
  } cases[] = {{"dd/mm/yyyy", "hh:nn:ss", "14/02/2003", "09:05:07"},
               {"", "", "2003/02/14", "09:05"},
               {"mm/dd/yyyy", "h:mm AM/PM", "02/14/2003", "9:05 AM"}};
  for (const Case& c : cases) {
    shellState().generalDateFormat = c.dateFormat;
    shellTables().generalTimeFormat = c.timeFormat;
    EXPECT_EQ(generalDateText(when), c.date) << c.dateFormat;
    EXPECT_EQ(generalTimeText(when), c.time) << c.timeFormat;
    EXPECT_EQ(storedDateShown("2003-02-14"), c.date) << c.dateFormat;
  }
  shellState() = savedState;
  shellTables().generalTimeFormat = savedTime;
}

// A date is read from the form the office stores, and from nothing else: a
// text made for showing is never read back as a date.
TEST(DateText, OnlyTheStoredFormReadsAsAStoredDate) {
  struct Case {
    const char* stored;
    std::optional<LocalDateTime> date;
  } cases[] = {
      {"2003-02-14", LocalDateTime{2003, 2, 14, 0, 0, 0, 0}},
      {"2000-02-29 09:05", LocalDateTime{2000, 2, 29, 9, 5, 0, 0}},
      {"2000-02-29 09:05:07", LocalDateTime{2000, 2, 29, 9, 5, 7, 0}},
      // Shown forms, in any order, are no stored date.
      {"03/04/1950", std::nullopt},
      {"1950/04/03", std::nullopt},
      {"Apr 03 1950", std::nullopt},
      {"1950-4-3", std::nullopt},
      {" 1950-04-03", std::nullopt},
      {"2003-02-30", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2003-02-14 25:00", std::nullopt},
      {"2003-02-14T09:05", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readStoredDate(c.stored), c.date) << '"' << c.stored << '"';
}

// A stored date is shown in each of the six formats (and any other format
// in force) once, from the stored form; a value that is none shows as it
// stands.
TEST(DateText, AStoredDateShowsInEachGeneralFormat) {
  struct Case {
    const char* format;
    const char* april3;    // 1950-04-03
    const char* december;  // 1961-12-01
  } cases[] = {{"mmm dd yyyy", "Apr 03 1950", "Dec 01 1961"}, {"dd mmm yyyy", "03 Apr 1950", "01 Dec 1961"},
               {"yyyy mmm dd", "1950 Apr 03", "1961 Dec 01"}, {"mm/dd/yyyy", "04/03/1950", "12/01/1961"},
               {"dd/mm/yyyy", "03/04/1950", "01/12/1961"},    {"yyyy/mm/dd", "1950/04/03", "1961/12/01"},
               {"dd.mm.yyyy", "03.04.1950", "01.12.1961"}, {"", "1950/04/03", "1961/12/01"}};
  for (const Case& c : cases) {
    EXPECT_EQ(storedDateText("1950-04-03", c.format), c.april3) << c.format;
    EXPECT_EQ(storedDateText("1961-12-01", c.format), c.december) << c.format;
    for (const char* other : {"", "unknown", "03/04/1950", "1950-04-31", "1950-04-03 10:00:00"})
      EXPECT_EQ(storedDateText(other, c.format), other) << c.format;
  }
}

// A stored time shows in the office's time format, twelve-hour or not,
// whatever form of the stored time it is (with or without seconds, the hour
// of one digit); a value that is no stored time shows as it stands.
TEST(TimeText, AStoredTimeShowsInTheGeneralTimeFormat) {
  struct Case {
    const char* stored;
    const char* hhmm;     // "hh:mm"
    const char* twelve;   // "h:mm AM/PM"
  } cases[] = {{"07:34:00", "07:34", "7:34 AM"}, {"21:05:30", "21:05", "9:05 PM"}, {"21:05", "21:05", "9:05 PM"},
               {"9:05", "09:05", "9:05 AM"},     {"00:10:05", "00:10", "12:10 AM"}, {"12:00", "12:00", "12:00 PM"},
               {"", "", ""},                     {"late", "late", "late"},          {"25:00", "25:00", "25:00"},
               {"9:05 PM", "9:05 PM", "9:05 PM"}, {"07:34:", "07:34:", "07:34:"},   {"123:00", "123:00", "123:00"},
               {"07:3a", "07:3a", "07:3a"}};
  for (const Case& c : cases) {
    EXPECT_EQ(storedTimeText(c.stored, "hh:mm"), c.hhmm) << '"' << c.stored << '"';
    EXPECT_EQ(storedTimeText(c.stored, ""), c.hhmm) << '"' << c.stored << '"';
    EXPECT_EQ(storedTimeText(c.stored, "h:mm AM/PM"), c.twelve) << '"' << c.stored << '"';
  }
}

// Each of the six general date formats reads the example its main-menu
// entry shows, its own form and its picker's, and the stored form; another
// order of the same fields is no date. A refusal names the form the menu
// shows.
TEST(DateText, EachGeneralFormatReadsTheExampleItsMenuShows) {
  const LocalDateTime example{2003, 2, 14, 0, 0, 0, 0}, april3{1950, 4, 3, 0, 0, 0, 0};
  struct Case {
    const char* format;
    const char* menuForm;
    std::vector<const char*> read;     // each 1950-04-03
    std::vector<const char*> refused;
  } cases[] = {
      {"mmm dd yyyy", "mmm/dd/yyyy", {"Apr/03/1950", "Apr 03 1950", "Apr 03, 1950", "april/3/1950"},
       {"03/Apr/1950", "1950/Apr/03", "Apr.03.1950", "Apr/03/50"}},
      {"dd mmm yyyy", "dd/mmm/yyyy", {"03/Apr/1950", "03 Apr 1950", "3/apr/1950"},
       {"Apr/03/1950", "1950/Apr/03", "03-Apr-1950", "03/04/1950"}},
      {"yyyy mmm dd", "yyyy/mmm/dd", {"1950/Apr/03", "1950 Apr 03", "1950, Apr 03"},
       {"Apr/03/1950", "03/Apr/1950", "50/Apr/03"}},
      {"mm/dd/yyyy", "mm/dd/yyyy", {"04/03/1950", "4/3/1950"}, {"03/Apr/1950", "1950/04/03", "04.03.1950"}},
      {"dd/mm/yyyy", "dd/mm/yyyy", {"03/04/1950", "3/4/1950"}, {"03.04.1950", "1950/04/03", "03-04-1950"}},
      {"yyyy/mm/dd", "yyyy/mm/dd", {"1950/04/03", "1950/4/3"}, {"03/04/1950", "1950.04.03", "50/04/03"}},
  };
  ASSERT_EQ(std::size(cases), kGeneralDateFormats.size());
  for (std::size_t i = 0; i < kGeneralDateFormats.size(); ++i) {
    const GeneralDateFormat& f = kGeneralDateFormats[i];
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(f.caption));
    ASSERT_EQ(f.format, c.format);
    EXPECT_EQ(parseTypedDate(menuExample(f), f.format), example) << menuExample(f);
    EXPECT_EQ(parseTypedDate(formatDateTime(example, f.format), f.format), example);
    EXPECT_EQ(parseTypedDate("2003-02-14", f.format), example);
    for (const char* typed : c.read) EXPECT_EQ(parseTypedDate(typed, f.format), april3) << typed;
    for (const char* typed : c.refused) EXPECT_EQ(parseTypedDate(typed, f.format), std::nullopt) << typed;
    EXPECT_EQ(menuForm(f), c.menuForm);
    EXPECT_EQ(dateFormatAsMenuShows(f.format), c.menuForm);
  }
  EXPECT_EQ(dateFormatAsMenuShows("dd.mm.yyyy"), "dd.mm.yyyy");
}

TEST(ProgramClock, TestClockStandsInForTheSystem) {
  ManualClock manual(LocalDateTime{2008, 2, 28, 23, 59, 59, 500});
  Clock* before = setClock(&manual);
  programClock().sleep(std::chrono::milliseconds(1500));
  EXPECT_EQ(programClock().now(), (LocalDateTime{2008, 2, 29, 0, 0, 1, 0}));
  manual.advance(std::chrono::hours(24));
  EXPECT_EQ(manual.now(), (LocalDateTime{2008, 3, 1, 0, 0, 1, 0}));
  manual.set(LocalDateTime{2009, 12, 31, 23, 0, 0, 0});
  manual.advance(std::chrono::hours(1));
  EXPECT_EQ(manual.now(), (LocalDateTime{2010, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(programClock().ticksMs(), 1500 + 24 * 3600 * 1000 + 3600 * 1000);
  EXPECT_EQ(setClock(before), &manual);

  LocalDateTime now = programClock().now();
  EXPECT_TRUE(isValidCalendarDate(now.year, now.month, now.day));
  EXPECT_GE(now.year, 2020);
  std::int64_t t0 = programClock().ticksMs();
  programClock().sleep(std::chrono::milliseconds(2));
  EXPECT_GE(programClock().ticksMs() - t0, 2);
}

}  // namespace
