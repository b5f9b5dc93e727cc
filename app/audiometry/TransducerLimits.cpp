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

namespace {

// A text's letters and digits, upper case: "au-49" reads "AU49".
std::int16_t modelOfWord(std::string_view word) {
  std::string letters;
  for (char c : word)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters += names::upperAscii(c);
  if (letters == "AU47") return modelAU47;
  if (letters == "AU49") return modelAU49;
  return 0;
}

}  // namespace

std::int16_t audiometerModelOfText(std::string_view model) {
  if (const std::int16_t whole = modelOfWord(model)) return whole;
  // A maker's name before the model, as NOAH names an audiometer.
  std::size_t start = 0;
  while (start < model.size()) {
    const std::size_t blank = std::min(model.find(' ', start), model.size());
    if (const std::int16_t word = modelOfWord(model.substr(start, blank - start))) return word;
    start = blank + 1;
  }
  return 0;
}

void nameTestAudiometer(std::optional<std::int64_t> instrument, const db::TestProvenance& provenance) {
  AudiometryState& state = audiometryState();
  state.testAudiometerModel = 0;
  state.testAudiometerName.clear();
  state.testMeasuredElsewhere = provenance.measuredElsewhere;
  if (instrument) {
    try {
      if (const std::shared_ptr<jet::Connection> db = db::currentDatabase()) {
        const auto rows = db->query("SELECT InsModel FROM Instrument WHERE InsCode = ?", {*instrument});
        if (!rows.empty()) {
          const jet::Value& text = rows.front()["InsModel"];
          state.testAudiometerName = text.isNull() ? std::string() : text.asText();
          state.testAudiometerModel = audiometerModelOfText(state.testAudiometerName);
          // One listed without a model is named by what the list shows.
          if (state.testAudiometerName.empty()) state.testAudiometerName = "(no model)";
          return;
        }
      }
    } catch (const std::exception&) {
      // An instrument that cannot be read names no model: the test stands
      // as one that names none.
    }
  }
  state.testAudiometerName = provenance.audiometerNamed;
  state.testAudiometerModel = audiometerModelOfText(provenance.audiometerNamed);
}

std::string audiometerNotListedText(const db::TestProvenance& provenance) {
  if (!provenance.measuredElsewhere) return {};
  if (provenance.audiometerNamed.empty()) return "Measured elsewhere";
  return "Measured elsewhere: " + provenance.audiometerNamed;
}

LimitsAudiometer limitsAudiometer() {
  const AudiometryState& state = audiometryState();
  LimitsAudiometer limits;
  limits.name = state.testAudiometerName;
  const std::int16_t named = state.testAudiometerModel;
  if (named == modelAU47 || named == modelAU49) {
    limits.model = named;
    limits.source = LimitsSource::TestAudiometer;
    return limits;
  }
  // Measured on an audiometer whose limits the office does not know, or
  // elsewhere on one not named: no audiometer of the office took its levels.
  if (!state.testAudiometerName.empty() || state.testMeasuredElsewhere) {
    limits.source = LimitsSource::AudiogramScale;
    return limits;
  }
  std::shared_ptr<jet::Connection> db;
  try {
    db = db::currentDatabase();
  } catch (const std::exception&) {
    // No office open: the audiometer heard last still stands.
  }
  const OfficeAudiometer office = officeAudiometer(db.get());
  limits.model = office.model != 0 ? office.model : modelAU47;
  limits.source = office.model != 0 ? LimitsSource::OfficeAudiometer : LimitsSource::NoneKnown;
  // Any other audiometer listed bounds the test otherwise once chosen: by
  // its own model's limits, or by the scale where the office knows none.
  for (const std::int16_t listed : office.listedModels)
    limits.otherToChoose = limits.otherToChoose || listed != limits.model;
  limits.anyListed = !office.listedModels.empty();
  return limits;
}

std::int16_t limitsModel() { return limitsAudiometer().model; }

std::string limitsOwnerWords(const LimitsAudiometer& limits) {
  const std::string model = limits.model == modelAU49 ? "AU49" : "AU47";
  // A limit that is not the test's own audiometer's says how to make it so:
  // the person may hold an audiometer that gives more. The way out named is
  // one that exists: a list with nothing else to choose is not named as one.
  const std::string wayOut =
      limits.otherToChoose
          ? ": choose the test's audiometer under Info > Audiometer to use its own"
          : std::string(": Info > Audiometer lists no ") + (limits.anyListed ? "other " : "") +
                "audiometer to choose; add the test's audiometer to the Test Instruments of the Office Manager to "
                "choose it there";
  switch (limits.source) {
    case LimitsSource::TestAudiometer: return "the limit of the test's " + model;
    case LimitsSource::AudiogramScale:
      if (!limits.name.empty())
        return "the audiogram's scale: the office knows no limits of the test's audiometer '" + limits.name + "'";
      return "the audiogram's scale: the test was measured elsewhere, on an audiometer it does not name";
    case LimitsSource::OfficeAudiometer: return "the limit of the office's " + model + wayOut;
    case LimitsSource::NoneKnown:
    default: return "the " + model + "'s limit, no audiometer being named" + wayOut;
  }
}

std::optional<std::vector<std::string>> transducerLimitFields(Transducer transducer, const LimitsAudiometer& limits) {
  if (limits.source == LimitsSource::AudiogramScale) return std::nullopt;
  const TransducerLimitRow row = transducerLimitRow(limits.model, transducer);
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

std::optional<double> transducerLimit(Transducer transducer, int column, const LimitsAudiometer& limits) {
  const std::optional<std::vector<std::string>> fields = transducerLimitFields(transducer, limits);
  if (!fields) return std::nullopt;
  return parseNumber((*fields)[static_cast<std::size_t>(std::clamp(column, 1, 14) - 1)]);
}

std::optional<double> noResponseLimit(int kind, int column, const LimitsAudiometer& limits) {
  const std::optional<Transducer> transducer = noResponseTransducer(kind);
  if (!transducer) return std::nullopt;
  return transducerLimit(*transducer, column, limits);
}

std::optional<double> typedNoResponseLevel(const std::string& cellText) {
  const std::size_t star = cellText.find('*');
  if (star == std::string::npos) return std::nullopt;
  return parseNumber(std::string_view(cellText).substr(star + 1));
}

}  // namespace orvalis::audiometry
