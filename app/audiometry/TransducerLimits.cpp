#include "audiometry/TransducerLimits.h"

#include <algorithm>

#include "shell/IniSettings.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {

std::optional<Transducer> noResponseTransducer(int kind) {
  switch (kind) {
    case 0:
    case 1: return Transducer::Air;
    case 3:
    case 4: return Transducer::Bone;
    case 2:
    case 5:
    case 6:
    case 7: return Transducer::Speaker;
    default: return std::nullopt;
  }
}

std::optional<std::vector<std::string>> transducerLimitFields(Transducer transducer) {
  const char* key = transducer == Transducer::Air ? "Air" : transducer == Transducer::Bone ? "Bone" : "Spkr";
  const char* fallback = transducer == Transducer::Air    ? "70 90 110 110 110 110 110 110 110 110 90 90 90 90"
                         : transducer == Transducer::Bone ? "40 40 60 60 60 70 70 70 60 50 50 50 50 50"
                                                          : "120 120 120 120 120 120 120 120 120 120 120 120 120 120";
  const std::string value =
      ReadIniValue(shellState().settingsFilePath, sections::kAu47Resp, key, IniValue(fallback)) + " ";
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (int k = 1; k <= 14; ++k) {
    const std::size_t blank = value.find(' ', start);
    if (blank == std::string::npos) return std::nullopt;
    fields.push_back(value.substr(start, blank - start));
    start = blank + 1;
  }
  return fields;
}

std::optional<double> transducerLimit(Transducer transducer, int column) {
  const std::optional<std::vector<std::string>> fields = transducerLimitFields(transducer);
  if (!fields) return std::nullopt;
  return parseNumber((*fields)[static_cast<std::size_t>(std::clamp(column, 1, 14) - 1)]);
}

std::optional<double> noResponseLimit(int kind, int column) {
  const std::optional<Transducer> transducer = noResponseTransducer(kind);
  if (!transducer) return std::nullopt;
  return transducerLimit(*transducer, column);
}

std::optional<double> typedNoResponseLevel(const std::string& cellText) {
  const std::size_t star = cellText.find('*');
  if (star == std::string::npos) return std::nullopt;
  return parseNumber(std::string_view(cellText).substr(star + 1));
}

}  // namespace orvalis::audiometry
