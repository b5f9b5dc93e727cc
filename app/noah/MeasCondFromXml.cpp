/*
 * Turns the text attributes of one XML element into enumeration numbers and stores them in a
 * TMeasCond. The list in fields() drives the work: each row names an attribute, the table that
 * translates its texts and the number for a text the table lacks. For each row,
 * readMeasCondToAudSession fetches the attribute, valueOf looks its text up, and store picks the
 * struct member by the same attribute name. A new attribute therefore needs both a row in fields()
 * and a branch in store. The tables are constant, so calls share no changing state.
 */
#include "noah/MeasCondFromXml.h"

#include <string>
#include <utility>
#include <vector>

#include "mapping/MappingErrors.h"
#include "shell/RecordFailures.h"

namespace orvalis::noahxml {

namespace {

using Table = std::vector<std::pair<const char*, std::int32_t>>;

// One row of the reading list. The table is held by pointer, so both attributes of a pair share
// one table, and that table has to outlive the list; the tables here last as long as the program.
// The fallback serves only an attribute that is present with an unlisted text.
struct Field {
  const char* attribute;
  const Table* table;
  std::int32_t fallback;
};

// Texts matched exactly: letter case counts, nothing is trimmed.
const Table kSignalType{{"UnKnown", 0}, {"NoSignal", 1}, {"Tone", 2}, {"Warble", 3}, {"NBN", 4},
                        {"SN", 5},      {"WN", 6},       {"PN", 7},   {"AUX", 8},    {"MIC", 9},
                        {"user1", 21},  {"user2", 22},   {"user3", 23}};
// The one table without an entry for 0. A 0 in these two members therefore means the attribute was
// absent, while an unlisted text gives 21, the same number as "User1".
const Table kSignalOutput{{"NoSignalOutput", 1}, {"ACL", 2},  {"ACR", 3},   {"ACBin", 4},  {"BCL", 5},  {"BCR", 6},
                          {"BCBin", 7},          {"FFL", 8},  {"FFR", 9},   {"FFBin", 10}, {"IPL", 11}, {"IPR", 12},
                          {"IPBin", 13},         {"User1", 21}, {"User2", 22}, {"User3", 23}};
const Table kAuxParm{{"Unknown", 0},           {"NoAUXParm", 1},          {"MonoSyllabicWords", 2},
                     {"MultiSyllabicWords", 3}, {"DichoticWords", 4},     {"Freiburger", 5},
                     {"Reim", 6},               {"Numerals", 7},          {"SpondaicWords", 8},
                     {"ConversationalSpeech", 9}, {"PhoneticallyBalanced", 10}, {"SentenceMaterials", 11},
                     {"BodyParts", 12},         {"User1", 21},            {"User2", 22},
                     {"User3", 23}};
const Table kCondition{{"Unknown", 0}, {"NoCondition", 1}, {"UnAided", 2}, {"Aided", 3},
                       {"User1", 21},  {"User2", 22},      {"User3", 23}};
// Two spellings share the number 2. Both entries have to stay, since a text missing from the table
// would be stored as 0.
const Table kPresentType{{"Unknown", 0}, {"NoPresentType", 1}, {"Continous", 2}, {"Continuos", 2}, {"Pulse", 3},
                         {"ABLB", 4},    {"AM", 5},            {"FM", 6},        {"Impulse", 7},   {"SiSi", 8},
                         {"User1", 21},  {"User2", 22},        {"user3", 23}};
const Table kTransType{{"Unknown", 0}, {"NoTransType", 1}, {"TDH39", 2}, {"HDA200", 3}, {"EARTONE3A", 4},
                       {"DT48", 5},    {"TDH49", 6},       {"B71", 7},   {"B72", 8},    {"Beoton", 9},
                       {"Holmberg", 10}, {"User1", 21},    {"User2", 22}, {"User3", 23}};
const Table kTransCalStand{{"Unknown", 0},       {"NoTransCalStand", 1}, {"ISO389", 2},       {"ISO389_FFEQ", 3},
                           {"ISO7566", 4},       {"ISO7566_FFEQ", 5},    {"ISO8798", 6},      {"ISO8798_FFEQ", 7},
                           {"ISO226", 8},        {"ISO226_FFEQ", 9},     {"ANSIS36", 10},     {"ANSIS36_FFEQ", 11},
                           {"User1", 21},        {"User2", 22},          {"User3", 23}};
const Table kWeighting{{"Unknown", 0}, {"NodBWeighting", 1}, {"HTL", 2},    {"SPL", 3},   {"ABS", 4},
                       {"SL", 5},      {"User1", 21},        {"User2", 22}, {"User3", 23}};

// Built at the first call and kept. The attribute names, "SignalOuput1" included, must match the
// XML and the comparisons in store letter for letter; a name that differs from the XML reads as
// absent and stores 0.
const std::vector<Field>& fields() {
  static const std::vector<Field> list{
      {"SignalType1", &kSignalType, 0},       {"SignalType2", &kSignalType, 0},
      {"SignalOuput1", &kSignalOutput, 21},   {"SignalOuput2", &kSignalOutput, 21},
      {"AUXParm1", &kAuxParm, 0},             {"AUXParm2", &kAuxParm, 0},
      {"Condition1", &kCondition, 0},         {"Condition2", &kCondition, 0},
      {"PresentType1", &kPresentType, 0},     {"PresentType2", &kPresentType, 0},
      {"TransType1", &kTransType, 0},         {"TransType2", &kTransType, 0},
      {"TransCalStand1", &kTransCalStand, 0}, {"TransCalStand2", &kTransCalStand, 0},
      {"dBWeighting1", &kWeighting, 0},       {"dBWeighting2", &kWeighting, 0},
  };
  return list;
}

// Goes through the table from the top, and the first equal name wins. The name is made a
// std::string so that characters are compared, not two pointers. An empty text matches no entry:
// SignalOuput1="" gives 21, Condition1="" gives 0, and "Aided" in Condition1 gives 3.
std::int32_t valueOf(const Field& field, const char* text) {
  for (const auto& [name, value] : *field.table)
    if (std::string(name) == text) return value;
  return field.fallback;
}

// Sets the one member the attribute names, casting the number to that member's enumeration without
// checking its range. A name without a branch here is dropped silently.
void store(noahmodule::TMeasCond& m, std::string_view attribute, std::int32_t v) {
  using namespace noahmodule;
  if (attribute == "SignalType1") m.SignalType1 = static_cast<EnTSignal>(v);
  else if (attribute == "SignalType2") m.SignalType2 = static_cast<EnTSignal>(v);
  else if (attribute == "SignalOuput1") m.SignalOuput1 = static_cast<EnTSignalOutput>(v);
  else if (attribute == "SignalOuput2") m.SignalOuput2 = static_cast<EnTSignalOutput>(v);
  else if (attribute == "AUXParm1") m.AUXParm1 = static_cast<EnTAUXParm>(v);
  else if (attribute == "AUXParm2") m.AUXParm2 = static_cast<EnTAUXParm>(v);
  else if (attribute == "Condition1") m.Condition1 = static_cast<EnTCondition>(v);
  else if (attribute == "Condition2") m.Condition2 = static_cast<EnTCondition>(v);
  else if (attribute == "PresentType1") m.PresentType1 = static_cast<EnTPresentType>(v);
  else if (attribute == "PresentType2") m.PresentType2 = static_cast<EnTPresentType>(v);
  else if (attribute == "TransType1") m.TransType1 = static_cast<EnTTransType>(v);
  else if (attribute == "TransType2") m.TransType2 = static_cast<EnTTransType>(v);
  else if (attribute == "TransCalStand1") m.TransCalStand1 = static_cast<EnTTransCalStand>(v);
  else if (attribute == "TransCalStand2") m.TransCalStand2 = static_cast<EnTTransCalStand>(v);
  else if (attribute == "dBWeighting1") m.dBWeighting1 = static_cast<EnTdbWeighting>(v);
  else if (attribute == "dBWeighting2") m.dBWeighting2 = static_cast<EnTdbWeighting>(v);
}

}  // namespace

void readMeasCondToAudSession(noahmodule::TMeasCond& measCond, const pugi::xml_node& element) {
  try {
    // Thrown before the first store, so a missing element leaves measCond untouched. The handler
    // below catches it and reports it, and the caller sees neither an exception nor a result.
    if (!element) throw noahmodule::MappingError(91, "Object variable or With block variable not set");
    for (const Field& field : fields()) {
      const pugi::xml_attribute attribute = element.attribute(field.attribute);
      // An absent attribute bypasses the table and its fallback, and its 0 overwrites whatever the
      // member held before.
      store(measCond, field.attribute, attribute ? valueOf(field, attribute.value()) : 0);
    }
  } catch (...) {
    const noahmodule::Failure f = noahmodule::currentFailure();
    sayRecordFailure("readMeasCondToAudSession_Error: " + f.description + ". " + std::to_string(f.number));
  }
}

}  // namespace orvalis::noahxml
