/*
 * Ties the stored columns of a hearing test to the boxes of the audiogram screen and converts
 * single values between box text and stored form. Speech lines and tympanometry rows come back as
 * box pointers in the order of the header's column lists, so one index walks both. The conversions
 * keep no state: boxValue, wholeNumber and cellPoint turn box text into values, while storedText
 * and storedCellText give the text a stored value shows as.
 */
#include "audiometry/AudioTestFields.h"

#include "shell/TextConversion.h"

namespace orvalis::audiometry {

const std::array<BoxField, 25>& audioTestBoxFields() {
  // Built once, on the first call. The speech lines use indices 0 to 10 of spcTxt1, 0 to 7 of
  // spcTxt2 and 0 to 13 of both discrimination arrays, so the indexed names here start just after
  // those. A list of fewer than 25 rows would still compile and leave null names at its end.
  static const std::array<BoxField, 25> fields = {{
      {"AudCommentL", "Text8"},
      {"AudreliabilityL", "Text5"},
      {"AudLPTAvgVal2", "Text12"},
      {"AudLPTAvgVal3", "Text11"},
      {"AudCommentR", "CRText"},
      {"AudreliabilityR", "Text4"},
      {"AudRPTAvgVal2", "Text14"},
      {"AudRPTAvgVal3", "Text13"},
      {"AudDiscr1Val", "Dsc1Val"},
      {"AudDiscr2Val", "Dsc2Val"},
      {"AudSrtWLMedia", "TMedia"},
      {"AudSpcTst1", "STtext1"},
      {"AudSpcTst2", "STtext2"},
      {"AudSrtElist", "spcTxt1(11)"},
      {"AudSrtEMethod", "spcTxt1(12)"},
      {"AudSrtFFlist", "spcTxt2(8)"},
      {"AudSrtFFMethod", "spcTxt2(9)"},
      {"AudDiscr1EList", "spcDiscTxt1(14)"},
      {"AudDiscr1EMethod", "spcDiscTxt1(15)"},
      {"AudDiscr2EList", "spcDiscTxt2(14)"},
      {"AudDiscr2EMethod", "spcDiscTxt2(15)"},
      {"AudDiscr1FFList", "spcDiscTxt1(16)"},
      {"AudDiscr1FFMethod", "spcDiscTxt1(17)"},
      {"AudDiscr2FFList", "spcDiscTxt2(16)"},
      {"AudDiscr2FFMethod", "spcDiscTxt2(17)"},
  }};
  return fields;
}

// The pointers reach into the screen itself: writing through one changes the box, and none may
// outlive the screen. Test each for null before use.
std::array<std::string*, 10> speechLineBoxes(AudiogramScreen& s, int line) {
  // Columns: SRT, SRT mask, UCL, MCL, I score, I level, I mask, II score, II level, II mask.
  switch (line) {
    case 1:  // left ear, earphone
      return {&s.spcTxt1[1], &s.spcTxt1[4], &s.spcTxt1[6], &s.spcTxt1[9], &s.spcDiscTxt1[1],
              &s.spcDiscTxt1[4], &s.spcDiscTxt1[7], &s.spcDiscTxt2[1], &s.spcDiscTxt2[4], &s.spcDiscTxt2[7]};
    case 2:  // right ear, earphone
      return {&s.spcTxt1[0], &s.spcTxt1[3], &s.spcTxt1[5], &s.spcTxt1[8], &s.spcDiscTxt1[0],
              &s.spcDiscTxt1[3], &s.spcDiscTxt1[6], &s.spcDiscTxt2[0], &s.spcDiscTxt2[3], &s.spcDiscTxt2[6]};
    case 3:  // binaural: no masking
      return {&s.spcTxt1[2], nullptr, &s.spcTxt1[7], &s.spcTxt1[10], &s.spcDiscTxt1[2],
              &s.spcDiscTxt1[5], nullptr, &s.spcDiscTxt2[2], &s.spcDiscTxt2[5], nullptr};
    case 4:  // sound field, aided
      return {&s.spcTxt2[1], &s.spcTxt2[3], &s.spcTxt2[5], &s.spcTxt2[7], &s.spcDiscTxt1[9],
              &s.spcDiscTxt1[11], &s.spcDiscTxt1[13], &s.spcDiscTxt2[9], &s.spcDiscTxt2[11], &s.spcDiscTxt2[13]};
    case 5:  // sound field, unaided
      return {&s.spcTxt2[0], &s.spcTxt2[2], &s.spcTxt2[4], &s.spcTxt2[6], &s.spcDiscTxt1[8],
              &s.spcDiscTxt1[10], &s.spcDiscTxt1[12], &s.spcDiscTxt2[8], &s.spcDiscTxt2[10], &s.spcDiscTxt2[12]};
    default:
      return {};
  }
}

std::int16_t speechLineEar(int line) {
  switch (line) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    default:
      return 0;
  }
}

jet::Value speechLineAidCode(int line) {
  if (line == 4) return 1;
  if (line == 5) return 0;
  return nullptr;
}

std::array<std::string*, 6> tympanometryBoxes(AudiogramScreen& s, int index) {
  // A negative index becomes a huge size_t, so at() rejects it like one past the end.
  const auto i = static_cast<std::size_t>(index);
  return {&s.TympoType.at(i),   &s.TympoPeak.at(i),   &s.TympoVol.at(i),
          &s.TympoStatic.at(i), &s.TympoHeight.at(i), &s.TympoGradient.at(i)};
}

DecayButton decayButtonFor(const std::string& stored) {
  if (stored == "1") return {"+", "1"};
  if (stored == "2") return {"-", "2"};
  return {"", "0"};
}

std::string storedText(const jet::Value& value) { return value.asText(); }

bool isEmpty(const jet::Value& value) { return value.isNull() || (value.isText() && value.asText().empty()); }

jet::Value boxValue(const std::string& text) {
  if (text.empty()) return nullptr;
  return text;
}

std::optional<std::int16_t> wholeNumber(const std::string& text) {
  const auto number = parseNumber(text);
  if (!number) return std::nullopt;
  // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 goes to
  // the even 32768 and is refused. The check must precede the cast, which is undefined for a value
  // out of range.
  const double whole = roundToEvenWhole(*number);
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(whole);
}

namespace {

// A cell's level: a number that fits the stored points' 16-bit range.
std::optional<double> storedPointLevel(const std::string& text) {
  const auto number = parseNumber(text);
  // Nothing is rounded here, so 42.5 passes as it is and 32767.4 is refused, although wholeNumber
  // takes it.
  if (!number || *number < -32768.0 || *number > 32767.0) return std::nullopt;
  return *number;
}

}  // namespace

CellPoint cellPoint(const std::string& text) {
  CellPoint point;
  if (text.find('*') != std::string::npos) {
    point.noResponse = 1;
    // The mark was found, so the text has at least one character and substr(1) cannot throw.
    point.level = storedPointLevel(text.substr(1));
    return point;
  }
  point.level = storedPointLevel(text);
  // Set only beside a level, so an empty or unreadable cell stays distinct from a measured
  // response.
  if (point.level) point.noResponse = 0;
  return point;
}

std::string storedCellText(const std::string& cell) {
  const CellPoint point = cellPoint(cell);
  // Reading through cellPoint keeps the shown text in step with the stored point: "*045" gives
  // mark 1 and level 45, hence "*45".
  if (!point.level) return {};
  return (point.noResponse == 1 ? "*" : "") + numberText(*point.level);
}

}  // namespace orvalis::audiometry
