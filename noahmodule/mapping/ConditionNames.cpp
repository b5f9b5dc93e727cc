#include "mapping/ConditionNames.h"

#include <utility>

#include "mapping/NoahTexts.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

namespace {

using Names = std::vector<std::pair<std::int32_t, const char*>>;

std::string nameIn(const Names& names, std::int32_t value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return std::to_string(value);
}

const Names kSignals{{0, "Unknown"}, {1, "NoSignal"}, {2, "Tone"}, {3, "Warble"}, {4, "NBN"}, {5, "SN"}, {6, "WN"},
                     {7, "PN"},      {8, "AUX"},      {9, "MIC"},  {21, "User1"}, {22, "User2"}, {23, "User3"}};
const Names kOutputs{{1, "NoSignalOutput"}, {2, "ACL"},    {3, "ACR"},    {4, "ACBin"}, {5, "BCL"},   {6, "BCR"},
                     {7, "BCBin"},          {8, "FFL"},    {9, "FFR"},    {10, "FFBin"}, {11, "IPL"}, {12, "IPR"},
                     {13, "IPBin"},         {21, "User1"}, {22, "User2"}, {23, "User3"}};
const Names kAuxParms{{0, "Unknown"},           {1, "NoAUXParm"},          {2, "MonoSyllabicWords"},
                      {3, "MultiSyllabicWords"}, {4, "DichoticWords"},      {5, "Freiburger"},
                      {6, "Reim"},               {7, "Numerals"},           {8, "SpondaicWords"},
                      {9, "ConversationalSpeech"}, {10, "PhoneticallyBalanced"}, {11, "SentenceMaterials"},
                      {12, "BodyParts"},         {21, "User1"},             {22, "User2"},
                      {23, "User3"}};
const Names kPresentTypes{{0, "Unknown"}, {1, "NoPresentType"}, {2, "Continous"}, {3, "Pulse"},   {4, "ABLB"},
                          {5, "AM"},      {6, "FM"},            {7, "Impulse"},   {8, "SiSi"},    {21, "User1"},
                          {22, "User2"},  {23, "User3"}};
const Names kTransTypes{{0, "Unknown"}, {1, "NoTransType"}, {2, "TDH39"}, {3, "HDA200"}, {4, "EARTONE3A"},
                        {5, "DT48"},    {6, "TDH49"},       {7, "B71"},   {8, "B72"},    {9, "Beoton"},
                        {10, "Holmberg"}, {21, "User1"},    {22, "User2"}, {23, "User3"}};
const Names kCalStands{{0, "Unknown"},  {1, "NoTransCalStand"}, {2, "ISO389"},        {3, "ISO389_FFEQ"},
                       {4, "ISO7566"},  {5, "ISO7566_FFEQ"},    {6, "ISO8798"},       {7, "ISO8798_FFEQ"},
                       {8, "ISO226"},   {9, "ISO226_FFEQ"},     {10, "ANSIS36"},      {11, "ANSIS36_FFEQ"},
                       {21, "User1"},   {22, "User2"},          {23, "User3"}};
const Names kWeightings{{0, "Unknown"}, {1, "NodBWeighting"}, {2, "HTL"},   {3, "SPL"},   {4, "ABS"},
                        {5, "SL"},      {21, "User1"},        {22, "User2"}, {23, "User3"}};
const Names kConditions{{0, "Unknown"}, {1, "NoCondition"}, {2, "UnAided"}, {3, "Aided"},
                        {21, "User1"},  {22, "User2"},      {23, "User3"}};
const Names kThresholdTypes{{0, "Unknown"}, {1, "NotUsed"}, {2, "SRT"},   {3, "SDT"},
                            {4, "SAT"},     {5, "User1"},   {6, "User2"}, {7, "User3"}};

// A field of a condition and how a person calls it.
class Changes {
 public:
  explicit Changes(std::vector<std::string>& out) : out_(out) {}

  // An enumeration field; `noMember` is its "no ..." member, which says
  // nothing (-1 where that member is said, as "no condition" is).
  template <class E>
  void member(const char* what, E sent, E back, std::int32_t noMember = 1) {
    const auto s = static_cast<std::int32_t>(sent);
    if (s == 0 || s == kNoValue || s == noMember || sent == back) return;
    out_.push_back(std::string(what) + " " + memberName(sent) + ", sent back as " + memberName(back));
  }
  void number(const char* what, std::int16_t sent, std::int16_t back) {
    if (sent == 0 || sent == kNoValue || sent == back) return;
    out_.push_back(std::string(what) + " " + std::to_string(sent) + ", sent back as " +
                   (back == kNoValue ? std::string("none") : std::to_string(back)));
  }
  template <std::size_t N>
  void text(const char* what, std::int16_t sentLength, const std::array<std::int16_t, N>& sent,
            std::int16_t backLength, const std::array<std::int16_t, N>& back) {
    const std::string s = readNoahText(sentLength, sent);
    const std::string b = readNoahText(backLength, back);
    if (s.empty() || s == b) return;
    out_.push_back(std::string(what) + " '" + s + "', sent back as " + (b.empty() ? std::string("none") : "'" + b + "'"));
  }

 private:
  std::vector<std::string>& out_;
};

}  // namespace

std::string memberName(EnTSignal value) { return nameIn(kSignals, value); }
std::string memberName(EnTSignalOutput value) { return nameIn(kOutputs, value); }
std::string memberName(EnTAUXParm value) { return nameIn(kAuxParms, value); }
std::string memberName(EnTPresentType value) { return nameIn(kPresentTypes, value); }
std::string memberName(EnTTransType value) { return nameIn(kTransTypes, value); }
std::string memberName(EnTTransCalStand value) { return nameIn(kCalStands, value); }
std::string memberName(EnTdbWeighting value) { return nameIn(kWeightings, value); }
std::string memberName(EnTCondition value) { return nameIn(kConditions, value); }
std::string memberName(EnTSpeechThresholdType value) { return nameIn(kThresholdTypes, value); }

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
  c.member("condition", s.Condition1, b.Condition1, -1);
  c.member("masking condition", s.Condition2, b.Condition2, -1);
  c.member("threshold type", s.speechThresholdType, b.speechThresholdType);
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
  c.text("transducer description", s.lenTransDescr, s.transDescr, b.lenTransDescr, b.transDescr);
  c.text("hearing instrument", s.lenHIDescr, s.hiDescr, b.lenHIDescr, b.hiDescr);
  c.text("material description", s.lenAuxParmDescr, s.auxparmDescr, b.lenAuxParmDescr, b.auxparmDescr);
  return out;
}

}  // namespace orvalis::noahmodule
