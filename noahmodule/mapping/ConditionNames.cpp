/*
 * Puts the coded fields of a measurement condition into words and lists, as phrases for a person,
 * what came back different from what was sent. conditionChanges passes each pair of fields to a
 * Changes helper, which drops the pairs with nothing to say and appends a phrase for the rest to
 * one shared vector. Enumeration fields get their words from the memberName overloads, each of
 * which looks in its own table through nameIn. The tables are vectors filled when the program
 * starts, so memberName must not be called from the initialization of a static object in another
 * source file.
 */
#include "mapping/ConditionNames.h"

#include <utility>

#include "mapping/NoahTexts.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

namespace {

using Names = std::vector<std::pair<std::int32_t, const char*>>;

// A linear search in which the first entry with the value wins, so a second entry for the same
// value would never be seen.
std::string nameIn(const Names& names, std::int32_t value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  // A value without an entry still gives a readable answer, its digits: 10 in kSignals comes out
  // as "10".
  return std::to_string(value);
}

// Each member in the words a person reads in the program's boxes; a member
// a maker defines for itself is "user-defined 1" to 3.
const Names kSignals{{0, "unknown"},           {1, "no signal"},       {2, "tone"},
                     {3, "warble tone"},       {4, "narrow-band noise"}, {5, "speech noise"},
                     {6, "white noise"},       {7, "pink noise"},      {8, "auxiliary input"},
                     {9, "microphone"},        {21, "user-defined 1"}, {22, "user-defined 2"},
                     {23, "user-defined 3"}};
// There is no entry for 0 here, so an output of 0 reads as "0" where the other tables say
// "unknown".
const Names kOutputs{{1, "no output"},                {2, "air, left ear"},         {3, "air, right ear"},
                     {4, "air, both ears"},           {5, "bone, left"},            {6, "bone, right"},
                     {7, "bone, both sides"},         {8, "sound field, left"},     {9, "sound field, right"},
                     {10, "sound field, both sides"}, {11, "insert phone, left ear"}, {12, "insert phone, right ear"},
                     {13, "insert phones, both ears"}, {21, "user-defined 1"},      {22, "user-defined 2"},
                     {23, "user-defined 3"}};
// Serves both the material and the masking material of a condition.
const Names kAuxParms{{0, "unknown"},
                      {1, "no material"},
                      {2, "monosyllables"},
                      {3, "polysyllables"},
                      {4, "dichotic words"},
                      {5, "Freiburg words"},
                      {6, "rhyme test"},
                      {7, "numbers"},
                      {8, "spondees"},
                      {9, "conversational speech"},
                      {10, "phonetically balanced words"},
                      {11, "sentences"},
                      {12, "body parts"},
                      {21, "user-defined 1"},
                      {22, "user-defined 2"},
                      {23, "user-defined 3"}};
const Names kPresentTypes{{0, "unknown"},         {1, "no presentation"},  {2, "continuous"},
                          {3, "pulsed"},          {4, "ABLB"},             {5, "amplitude-modulated"},
                          {6, "frequency-modulated"}, {7, "impulse"},      {8, "SISI"},
                          {21, "user-defined 1"}, {22, "user-defined 2"},  {23, "user-defined 3"}};
const Names kTransTypes{{0, "unknown"},    {1, "no transducer"}, {2, "TDH-39"},          {3, "HDA 200"},
                        {4, "EARtone 3A"}, {5, "DT 48"},         {6, "TDH-49"},          {7, "B-71"},
                        {8, "B-72"},       {9, "Beoton"},        {10, "Holmberg"},       {21, "user-defined 1"},
                        {22, "user-defined 2"}, {23, "user-defined 3"}};
// From 2 to 11 the entries go in pairs: an even value is the standard and the odd value after it
// is its free-field equivalent, as 4 and 5 are for ISO 7566.
const Names kCalStands{{0, "unknown"},
                       {1, "no calibration standard"},
                       {2, "ISO 389"},
                       {3, "ISO 389, free-field equivalent"},
                       {4, "ISO 7566"},
                       {5, "ISO 7566, free-field equivalent"},
                       {6, "ISO 8798"},
                       {7, "ISO 8798, free-field equivalent"},
                       {8, "ISO 226"},
                       {9, "ISO 226, free-field equivalent"},
                       {10, "ANSI S3.6"},
                       {11, "ANSI S3.6, free-field equivalent"},
                       {21, "user-defined 1"},
                       {22, "user-defined 2"},
                       {23, "user-defined 3"}};
const Names kWeightings{{0, "unknown"},          {1, "no level scale"},   {2, "hearing level"},
                        {3, "sound pressure level"}, {4, "absolute level"}, {5, "sensation level"},
                        {21, "user-defined 1"},  {22, "user-defined 2"},  {23, "user-defined 3"}};
// Member 1 counts as something said here, so conditionChanges turns off the usual skipping of 1
// for these fields.
const Names kConditions{{0, "unknown"},        {1, "no condition"},   {2, "unaided"},       {3, "aided"},
                        {21, "user-defined 1"}, {22, "user-defined 2"}, {23, "user-defined 3"}};
// The user-defined members are 5 to 7 in this enumeration, not 21 to 23 as in the other tables.
const Names kThresholdTypes{{0, "unknown"},
                            {1, "not used"},
                            {2, "speech reception threshold"},
                            {3, "speech detection threshold"},
                            {4, "speech awareness threshold"},
                            {5, "user-defined 1"},
                            {6, "user-defined 2"},
                            {7, "user-defined 3"}};

// A field of a condition and how a person calls it.
class Changes {
 public:
  // Keeps a reference to the caller's vector, which must therefore outlive this object.
  explicit Changes(std::vector<std::string>& out) : out_(out) {}

  // An enumeration field; `noMember` is its "no ..." member, which says
  // nothing (-1 where that member is said, as "no condition" is).
  template <class E>
  void member(const char* what, E sent, E back, std::int32_t noMember = 1) {
    const auto s = static_cast<std::int32_t>(sent);
    // What was sent decides: a field sent as unknown, without a value or as its "no ..." member
    // gives no phrase, even when something came back in it.
    if (s == 0 || s == kNoValue || s == noMember || sent == back) return;
    // The enumeration type E picks the memberName overload and so the table: 2 is "tone" for a
    // signal but "unaided" for a condition. With signal 2 sent and 1 back the phrase is "signal
    // tone, sent back as no signal"; the member that came back is named even where it would have
    // been skipped as the one sent.
    out_.push_back(std::string(what) + " " + memberName(sent) + ", sent back as " + memberName(back));
  }
  void number(const char* what, std::int16_t sent, std::int16_t back) {
    // Zero counts as not given on the sent side only: 0 sent and 5 back says nothing, while 5 sent
    // and 0 back is reported as "5, sent back as 0".
    if (sent == 0 || sent == kNoValue || sent == back) return;
    out_.push_back(std::string(what) + " " + std::to_string(sent) + ", sent back as " +
                   (back == kNoValue ? std::string("none") : std::to_string(back)));
  }
  template <std::size_t N>
  void text(const char* what, std::int16_t sentLength, const std::array<std::int16_t, N>& sent,
            std::int16_t backLength, const std::array<std::int16_t, N>& back) {
    // The decoded texts are compared, not the raw lengths and arrays.
    const std::string s = readNoahText(sentLength, sent);
    const std::string b = readNoahText(backLength, back);
    if (s.empty() || s == b) return;
    // A returned text stands in quotes and a missing one is the bare word none, so a text that
    // itself reads "none" can be told from no text.
    out_.push_back(std::string(what) + " '" + s + "', sent back as " + (b.empty() ? std::string("none") : "'" + b + "'"));
  }

 private:
  std::vector<std::string>& out_;
};

}  // namespace

// The tables all have the same type, so pairing an overload with the wrong one would still compile
// and give wrong words. A new enumeration needs a table and an overload here before
// Changes::member can take it.
std::string memberName(EnTSignal value) { return nameIn(kSignals, value); }
std::string memberName(EnTSignalOutput value) { return nameIn(kOutputs, value); }
std::string memberName(EnTAUXParm value) { return nameIn(kAuxParms, value); }
std::string memberName(EnTPresentType value) { return nameIn(kPresentTypes, value); }
std::string memberName(EnTTransType value) { return nameIn(kTransTypes, value); }
std::string memberName(EnTTransCalStand value) { return nameIn(kCalStands, value); }
std::string memberName(EnTdbWeighting value) { return nameIn(kWeightings, value); }
std::string memberName(EnTCondition value) { return nameIn(kConditions, value); }
std::string memberName(EnTSpeechThresholdType value) { return nameIn(kThresholdTypes, value); }

// `s` is the condition sent and `b` the one that came back; swapping them changes which fields are
// skipped, not just the wording. The phrases come out in the order of the calls below, and the
// result is empty when there is nothing to report. A field without a call here is never compared,
// so one added to TMeasCond needs its own line.
std::vector<std::string> conditionChanges(const TMeasCond& s, const TMeasCond& b) {
  std::vector<std::string> out;
  Changes c(out);
  c.member("signal", s.SignalType1, b.SignalType1);
  c.member("masking signal", s.SignalType2, b.SignalType2);
  c.member("output", s.SignalOuput1, b.SignalOuput1);
  c.member("masking output", s.SignalOuput2, b.SignalOuput2);
  c.member("material", s.AUXParm1, b.AUXParm1);
  c.member("masking material", s.AUXParm2, b.AUXParm2);
  c.member("presentation", s.PresentType1, b.PresentType1);
  c.member("masking presentation", s.PresentType2, b.PresentType2);
  c.member("transducer", s.TransType1, b.TransType1);
  c.member("masking transducer", s.TransType2, b.TransType2);
  c.member("calibration standard", s.TransCalStand1, b.TransCalStand1);
  c.member("masking calibration standard", s.TransCalStand2, b.TransCalStand2);
  c.member("level scale", s.dBWeighting1, b.dBWeighting1);
  c.member("masking level scale", s.dBWeighting2, b.dBWeighting2);
  // No table entry has the value -1, so "no condition" is reported like another member: 1 sent and
  // 2 back gives "condition no condition, sent back as unaided". A sent 0 is still skipped.
  c.member("condition", s.Condition1, b.Condition1, -1);
  c.member("masking condition", s.Condition2, b.Condition2, -1);
  // The one enumeration field here without a masking counterpart; its member 1, "not used", is
  // skipped by the default.
  c.member("threshold type", s.speechThresholdType, b.speechThresholdType);
  // The numbers are shown as they are stored, without unit or scaling.
  c.number("warble frequency", s.WarbleModFreq1, b.WarbleModFreq1);
  c.number("masking warble frequency", s.WarbleModFreq2, b.WarbleModFreq2);
  c.number("warble size", s.WarbleModSize1, b.WarbleModSize1);
  c.number("masking warble size", s.WarbleModSize2, b.WarbleModSize2);
  c.number("pulse frequency", s.PulseModFreq1, b.PulseModFreq1);
  c.number("masking pulse frequency", s.PulseModFreq2, b.PulseModFreq2);
  c.number("pulse duty cycle", s.PulseDutyCycle1, b.PulseDutyCycle1);
  c.number("masking pulse duty cycle", s.PulseDutyCycle2, b.PulseDutyCycle2);
  c.number("AM size", s.AMModSize1, b.AMModSize1);
  c.number("masking AM size", s.AMModSize2, b.AMModSize2);
  c.number("FM size", s.FMModSize1, b.FMModSize1);
  c.number("masking FM size", s.FMModSize2, b.FMModSize2);
  c.number("on time", s.OnTime1, b.OnTime1);
  c.number("masking on time", s.OnTime2, b.OnTime2);
  c.number("off time", s.OffTime1, b.OffTime1);
  c.number("masking off time", s.OffTime2, b.OffTime2);
  c.number("SiSi step", s.SiSiParm1, b.SiSiParm1);
  c.number("masking SiSi step", s.SiSiParm2, b.SiSiParm2);
  // Each length must stand before its own array, the sent pair first, since readNoahText takes the
  // two together.
  c.text("transducer description", s.lenTransDescr, s.transDescr, b.lenTransDescr, b.transDescr);
  c.text("hearing instrument", s.lenHIDescr, s.hiDescr, b.lenHIDescr, b.hiDescr);
  c.text("material description", s.lenAuxParmDescr, s.auxparmDescr, b.lenAuxParmDescr, b.auxparmDescr);
  return out;
}

}  // namespace orvalis::noahmodule
