#include "audiometry/TestDateTexts.h"

#include <cctype>
#include <cstdio>

#include "shell/GeneralFormats.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis::audiometry {

std::optional<TypedDate> readTypedDate(const std::string& text) {
  // Read only in the office's own format: "05/06/07" is no date where the
  // format is yyyy/mm/dd, never one guessed from another order.
  const auto when = parseTypedDate(text, generalDateFormatText());
  if (!when) return std::nullopt;
  return TypedDate{isoDateText(*when), generalDateText(*when)};
}

std::string testDateRefusedText() {
  return officeDateFormatSentence("You should enter 'Test Date' in this format: ", " . The test is not saved!");
}

std::string testTimeRefusedText() {
  return "You should enter 'Time' in this format: " + generalTimeFormatText() + " . The test is not saved!";
}

namespace {

std::optional<LocalDateTime> parseTime(const std::string& text) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  auto number = [&](int maxDigits) -> std::optional<int> {
    int value = 0, digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < maxDigits) {
      value = value * 10 + (text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  };
  skipBlanks();
  const auto hour = number(2);
  if (!hour || i >= text.size() || text[i] != ':') return std::nullopt;
  ++i;
  const auto minute = number(2);
  if (!minute) return std::nullopt;
  int second = 0;
  if (i < text.size() && text[i] == ':') {
    ++i;
    const auto s = number(2);
    if (!s) return std::nullopt;
    second = *s;
  }
  skipBlanks();
  int h = *hour;
  if (i < text.size()) {
    std::string rest = text.substr(i);
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    rest = names::upperName(rest);
    if (rest == "AM" || rest == "PM") {
      if (h < 1 || h > 12) return std::nullopt;
      if (rest == "AM" && h == 12) h = 0;
      if (rest == "PM" && h != 12) h += 12;
    } else if (!rest.empty()) {
      return std::nullopt;
    }
  }
  if (h > 23 || *minute > 59 || second > 59) return std::nullopt;
  LocalDateTime when;
  when.hour = h;
  when.minute = *minute;
  when.second = second;
  return when;
}

}  // namespace

std::optional<std::string> readTypedTime(const std::string& text) {
  // The office's own time format is read as well as the common forms: the
  // time a new test is stamped with is always read back by its save.
  auto when = parseTime(text);
  if (!when) when = parseTypedTime(text, generalTimeFormatText());
  if (!when) return std::nullopt;
  return isoTimeText(*when);
}

}  // namespace orvalis::audiometry
