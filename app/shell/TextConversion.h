// Numbers, truth values, colours, dates and times as the system shows and
// stores them in text. Every window, report and settings reader goes through
// these, so a value reads the same everywhere. Measured values stay numbers;
// they become text only here, at the edge.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/Clock.h"

namespace orvalis {

// ---- numbers -------------------------------------------------------------

// The shortest text of a double: 15 significant digits, trailing zeros
// dropped, so 112.3 - 77 gives "35.3". Very large or small magnitudes take the
// exponent form "1E+15", "1E-05".
std::string numberText(double value);

// The same for a single-precision value: 7 significant digits, so a level kept
// as a float (65.4f) shows as "65.4".
std::string singleText(float value);

// A measured value as the office database stores it: kept in single
// precision, it is written as the number singleText shows, its 7 significant
// digits, so 62.38 is stored as 62.38 and not as the 62.380001068115234 the
// float is, and a gain worked out as 37.300003f is stored as the 37.3 the
// window shows. Every store of a measured value writes through here, so one
// value is stored as one number whichever window saved it, and a value stored
// so, read and saved again, is written as it was.
double singlePrecisionValue(double value);

// A number through a format pattern of '#' and '0' digit places with an
// optional '.' and ',' grouping: "##.##", "#.##", ".#", "0.0", "0.00", "0",
// "###", "0000000", "#,##0.00". A '0' place always shows a digit, a '#' place
// only a significant one; the decimal point is written whenever the pattern has
// one (200 through "##.##" gives "2." and 0.25 gives ".25"). The value is
// rounded to the pattern's decimals with halves away from zero, as the
// format function always did; a result that rounds to zero has no sign.
std::string formatNumber(double value, std::string_view pattern);

// Rounds to `decimals` places (0 or more) with an exact half going to the even
// digit: 12.25 -> 12.2, 12.35 -> 12.4, 2.5 -> 2. The decimal text of the value
// (15 significant digits) decides what is a half, as the operator sees it.
double roundHalfEven(double value, int decimals = 0);

// A whole number from a double, half to even (2.5 -> 2, 3.5 -> 4).
double roundToEvenWhole(double value);

// The numeric value of a text, or nullopt when it is not a number: blanks
// around it are ignored; a sign, digits with one optional decimal point and an
// optional exponent ("1e3"), or a hexadecimal "&H.." / octal "&O.." literal.
std::optional<double> parseNumber(std::string_view text);
bool isNumeric(std::string_view text);

// Conversions of a text to the integer types the settings hold: numeric text
// rounded half to even; nullopt when not numeric or out of the type's range.
std::optional<std::int16_t> toInt16(std::string_view text);
std::optional<std::int32_t> toInt32(std::string_view text);
std::optional<std::uint8_t> toUInt8(std::string_view text);

// ---- truth values --------------------------------------------------------

// A text taken as a Boolean: "True" or "False" in any case, or a number (0 is
// false, anything else true); nullopt for any other text.
std::optional<bool> parseBoolean(std::string_view text);

// ---- colours -------------------------------------------------------------

// A colour number (red + 256 green + 65536 blue; top bit set for a system
// colour) from "&H" followed by up to 8 hex digits, with or without a closing
// "&" ("&HFF&", "&H00404040", "&H80000012"), or from a decimal number.
std::optional<std::int32_t> parseColour(std::string_view text);

// The decimal form the colour windows store ("10900520").
std::string colourDecimalText(std::int32_t colour);

// ---- dates and times -----------------------------------------------------

// A date or time through a format text of the settings: "yyyy" / "yy" year,
// "m" / "mm" month, "mmm" / "mmmm" month name, "d" / "dd" day, "ddd" / "dddd"
// weekday name, "h" / "hh" hour (24-hour clock), "n" / "nn" minute (also "m" /
// "mm" right after an hour), "s" / "ss" second; any other character stands for
// itself and text in double quotes is copied. "AM/PM", "am/pm", "A/P", "a/p"
// or "AMPM" writes the half of the day and sets the hours on a twelve-hour
// clock. "yyyy/mm/dd" gives 2003/02/14, "mmm dd yyyy" gives Feb 14 2003,
// "hh:mm" gives 09:05, "h:mm AM/PM" gives 9:05 PM for 21:05.
std::string formatDateTime(const LocalDateTime& when, std::string_view format);

// A time of day read in a time format as formatDateTime writes it ("h.nn"
// reads "9.05"; "h:mm AM/PM" reads "9:05 PM"): each field of one or two
// digits, the format's other signs as they stand in any letter case, blanks
// free around them. nullopt for any other text, or where the format holds a
// date field.
std::optional<LocalDateTime> parseTypedTime(std::string_view text, std::string_view format);

// True when the date exists in the calendar (years 100 to 9999).
bool isValidCalendarDate(int year, int month, int day);

// The one reader of a date as the office stores it: "YYYY-MM-DD", and a
// date and time "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS". Nothing for any
// other text: a date shown in some format is never read back as a date.
std::optional<LocalDateTime> readStoredDate(std::string_view stored);

// The one reader of a time of day as the office stores it: "HH:MM:SS" or
// "HH:MM" (the hour of one digit too, as older offices wrote it). Nothing
// for any other text: a time shown in some format is never read back.
std::optional<LocalDateTime> readStoredTime(std::string_view stored);

// A stored time ("21:05:00") in a time format ("h:mm AM/PM" gives "9:05
// PM"; an empty format is the default "hh:mm"); the empty text, and any
// value that is no stored time, as it stands.
std::string storedTimeText(std::string_view stored, std::string_view format);

// A stored date ("1950-04-03") in a date format ("dd/mm/yyyy" gives
// "03/04/1950"; an empty format is the default "yyyy/mm/dd"); the empty
// text, and any value that is no stored date, as it stands.
std::string storedDateText(std::string_view stored, std::string_view format);

// A date a person typed in a date field, read in the office's own general
// date format: every date box, picker and criteria box reads through this
// one reader. Its three fields come in the format's order, the year of four
// digits, the month of one or two or, where the format names months, its
// English name, the day of one or two; between them stands the format's own
// separator, the one its picker shows or the one of the main menu's example
// ("/" for "dd/mm/yyyy"; a blank, ", " or "/" for "mmm dd yyyy"), blanks
// around it allowed. The form the office
// stores ("1950-04-03"), which no format can read as another date, is read
// in every format. Nothing for any other text: a day the calendar lacks
// ("1950/04/31"), another order, a two-digit year or another separator
// ("29/05/05", "50/04/03" or "1950.04.03" where the format is yyyy/mm/dd;
// "03-04-1950" where it is dd/mm/yyyy) are no date, never one guessed from
// another order.
std::optional<LocalDateTime> parseTypedDate(std::string_view text, std::string_view generalDateFormat);

// The ISO text of the date ("2003-02-14"), as the office database stores it,
// and of a time ("09:05:00").
std::string isoDateText(const LocalDateTime& when);
std::string isoTimeText(const LocalDateTime& when);

// A shown date and a shown time as the test lists join them ("2010/02/25.
// 10:30"): the full stop joins a time to its date, so a test without a date
// shows its time alone and one without a time its date alone.
std::string dateAndTimeText(const std::string& shownDate, const std::string& shownTime);

// The six general date formats the operator can choose, with the display
// pattern the date pickers use for each.
struct GeneralDateFormat {
  std::string_view caption;
  std::string_view format;
  std::string_view displayPattern;
};
inline constexpr std::array<GeneralDateFormat, 6> kGeneralDateFormats = {{
    {"'mmm/dd/yyyy' (exp: Feb/14/2003)", "mmm dd yyyy", "MMM dd, yyy"},
    {"'dd/mmm/yyyy' (exp: 14/Feb/2003)", "dd mmm yyyy", "dd MMM yyy"},
    {"'yyyy/mmm/dd' (exp: 2003/Feb/14)", "yyyy mmm dd", "yyy, MMM dd"},
    {"'mm/dd/yyyy' (exp: 02/14/2003)", "mm/dd/yyyy", "MM/dd/yyy"},
    {"'dd/mm/yyyy' (exp: 14/02/2003)", "dd/mm/yyyy", "dd/MM/yyy"},
    {"'yyyy/mm/dd' (exp: 2003/02/14)", "yyyy/mm/dd", "yyy/MM/dd"},
}};
inline constexpr std::string_view kDefaultDateFormat = "yyyy/mm/dd";
inline constexpr std::string_view kDefaultTimeFormat = "hh:mm";

// Index of a stored general date format in kGeneralDateFormats (exact text),
// or -1.
int generalDateFormatIndex(std::string_view format);

// The form a format's main-menu entry names ("dd/mmm/yyyy" for
// "'dd/mmm/yyyy' (exp: 14/Feb/2003)").
std::string_view menuForm(const GeneralDateFormat& format);
// The form the main menu names for a stored general date format ("dd/mmm/yyyy"
// for "dd mmm yyyy"); a format that is none of the six as it stands.
std::string_view dateFormatAsMenuShows(std::string_view format);

}  // namespace orvalis
