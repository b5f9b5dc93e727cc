// The test date and time as the audiogram screen shows them (the general
// date and time formats) and as the office database stores them (ISO date,
// HH:MM:SS time).
#pragma once

#include <optional>
#include <string>

namespace orvalis::audiometry {

// A typed date, read in the general date format alone (parseTypedDate):
// its ISO text for storing and its text in that format; nullopt when the
// text is no date in it.
struct TypedDate {
  std::string iso;
  std::string shown;
};
std::optional<TypedDate> readTypedDate(const std::string& text);
// What the save says of a test date box that holds no date.
std::string testDateRefusedText();
// The save's refusal of a time box whose text is no time, naming the
// office's time format.
std::string testTimeRefusedText();

// A typed time ("9:05", "09:05:30", "9:05 PM", or the office's own time
// format: "9.05" where it is "h.nn") as HH:MM:SS; nullopt when the text is
// no time of day.
std::optional<std::string> readTypedTime(const std::string& text);

}  // namespace orvalis::audiometry
