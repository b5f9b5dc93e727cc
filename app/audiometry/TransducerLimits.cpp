#include "audiometry/TransducerLimits.h"

#include <algorithm>

#include "audiometry/AudiometryState.h"
#include "audiometry/OfficeAudiometer.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "textcase/NameCase.h"
#include "link/InstrumentModels.h"
#include "link/LinkSettings.h"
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

TransducerLimitRow transducerLimitRow(std::int16_t model, Transducer transducer) {
  const bool au49 = model == modelAU49;
  switch (transducer) {
    case Transducer::Air:
      return {au49 ? sections::kAu49Resp : sections::kAu47Resp, "Air",
              au49 ? sections::kAu49AirLimits : sections::kAu47AirLimits};
    case Transducer::Bone: return {au49 ? sections::kAu49Resp : sections::kAu47Resp, "Bone", sections::kBoneLimits};
    case Transducer::Speaker:
    default: return {au49 ? sections::kAu49Resp : sections::kAu47Resp, "Spkr", sections::kSpeakerLimits};
  }
}

std::int16_t audiometerModelOfText(std::string_view model) {
  std::string letters;
  for (char c : model)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters += names::upperAscii(c);
  if (letters == "AU47") return modelAU47;
  if (letters == "AU49") return modelAU49;
  return 0;
}

void nameTestAudiometer(std::optional<std::int64_t> instrument) {
  std::int16_t model = 0;
  if (instrument) {
    try {
      if (const std::shared_ptr<jet::Connection> db = db::currentDatabase()) {
        const jet::Value text = db->scalar("SELECT InsModel FROM Instrument WHERE InsCode = ?", {*instrument});
        if (!text.isNull()) model = audiometerModelOfText(text.asText());
      }
    } catch (const std::exception&) {
      // An instrument that cannot be read names no model: the office's
      // audiometer stands in.
    }
  }
  audiometryState().testAudiometerModel = model;
}

LimitsAudiometer limitsAudiometer() {
  const std::int16_t named = audiometryState().testAudiometerModel;
  if (named == modelAU47 || named == modelAU49) return {named, LimitsSource::TestAudiometer};
  std::shared_ptr<jet::Connection> db;
  try {
    db = db::currentDatabase();
  } catch (const std::exception&) {
    // No office open: the audiometer heard last still stands.
  }
  const OfficeAudiometer office = officeAudiometer(db.get());
  if (office.model != 0) return {office.model, LimitsSource::OfficeAudiometer};
  return {modelAU47, LimitsSource::NoneKnown};
}

std::int16_t limitsModel() { return limitsAudiometer().model; }

std::string limitsOwnerWords() {
  const LimitsAudiometer limits = limitsAudiometer();
  const std::string model = limits.model == modelAU49 ? "AU49" : "AU47";
  // A limit that is not the test's own audiometer's says how to make it so:
  // the person may hold an audiometer that gives more.
  const std::string choose = ": choose the test's audiometer under Info > Audiometer to use its own";
  switch (limits.source) {
    case LimitsSource::TestAudiometer: return "the limit of the test's " + model;
    case LimitsSource::OfficeAudiometer: return "the limit of the office's " + model + choose;
    case LimitsSource::NoneKnown:
    default: return "the " + model + "'s limit, no audiometer being named" + choose;
  }
}

std::optional<std::vector<std::string>> transducerLimitFields(Transducer transducer) {
  const TransducerLimitRow row = transducerLimitRow(limitsModel(), transducer);
  const std::string value =
      ReadIniValue(shellState().settingsFilePath, row.section, row.key, IniValue(std::string(row.fallback))) + " ";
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
