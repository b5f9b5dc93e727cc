#include "import/older/AddressParsing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "textcase/NameCase.h"

namespace orvalis::import {

namespace {

std::string trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

bool endsWithPunctuation(const std::string& word) {
  return !word.empty() && (word.back() == ';' || word.back() == ',' || word.back() == '.');
}

// The first words of two-word city names that are joined with the next word.
bool isCityPrefix(const std::string& word) {
  static constexpr std::array<std::string_view, 10> kPrefixes = {"MT",  "LAKE",  "LA",  "THE", "SAINT",
                                                                 "SAN", "SANTA", "LOS", "LAS", "NEW"};
  return std::find(kPrefixes.begin(), kPrefixes.end(), names::upperName(word)) != kPrefixes.end();
}

}  // namespace

ClientAddressParts parseClientAddress(const std::string& address) {
  yieldToWindow();
  ClientAddressParts parts;
  // Positions below are 0-based indexes into w; the working text ends with one blank.
  const std::string w = trimmed(address) + " ";
  const std::size_t length = w.size();
  std::size_t cityStart = 0;  // first character of the city, its prefix included
  bool cityFound = false;

  std::size_t at = w.find(' ');  // the first word is never examined
  int examined = 0;
  while (at != std::string::npos && at < length && examined < 5000) {
    std::size_t begin = at;
    while (begin < length && w[begin] == ' ') ++begin;
    if (begin >= length) break;
    const std::size_t blank = begin - 1;  // the blank directly in front of the word
    std::size_t end = begin;
    while (end < length && w[end] != ' ') ++end;
    std::string word = w.substr(begin, end - begin);
    const bool cut = endsWithPunctuation(word);
    if (cut) word.pop_back();
    ++examined;

    const bool number = readsAsNumber(word);
    if (number && word.size() == 5) {
      parts.zip = word;
    } else if (number && parts.zip.empty() && !cut && end + 1 >= length) {
      parts.zip = word;  // a number as the last word
    }

    // Blank position in 1-based terms is blank + 1; it must lie in the last 12 characters.
    if (word.size() == 2 && !number && blank + 1 + 12 > length) {
      parts.state = word;
      // The city word: read backwards from the character before the state's blank.
      std::size_t stop = blank;
      while (stop > 0 && w[stop - 1] == ' ') --stop;
      std::size_t first = stop;
      while (first > 0 && w[first - 1] != ' ') --first;
      if (first == stop) {
        parts.city.clear();
        cityFound = false;
      } else {
        std::string cityWord = trimmed(w.substr(first, stop - first));
        if (endsWithPunctuation(cityWord)) cityWord.pop_back();
        parts.city = cityWord;
        cityStart = first;
        cityFound = true;
        if (first >= 2 && w[first - 1] == ' ' && w[first - 2] != ' ') {
          std::size_t prefixStart = first - 1;
          while (prefixStart > 0 && w[prefixStart - 1] != ' ') --prefixStart;
          const std::string prefix = w.substr(prefixStart, first - 1 - prefixStart);
          if (isCityPrefix(prefix)) {
            parts.city = trimmed(prefix + " " + cityWord);
            cityStart = prefixStart;
          }
        }
      }
    }
    at = end;
  }

  // The street part: what stands in front of the city.
  if (parts.city.empty() || !cityFound) {
    parts.street = trimmed(w);
  } else if (cityStart == 0) {
    parts.street.clear();
  } else if (w.find(parts.city, cityStart == 0 ? 0 : cityStart - 1) == std::string::npos) {
    parts.street = trimmed(w);
  } else if (cityStart == 1 || cityStart == 2) {
    parts.street = trimmed(w);
  } else {
    std::string street = w.substr(0, cityStart);
    if (street.size() >= 2 && street[street.size() - 2] == ',' && street.back() == ' ') street.resize(street.size() - 2);
    parts.street = trimmed(street);
  }
  return parts;
}

}  // namespace orvalis::import
