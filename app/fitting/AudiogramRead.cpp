/*
 * Keeps, for each ear, curve and point, what the audiogram gave the session, and turns it into
 * notes for the operator. The entries live in the session state; audiogramPointRead alone works
 * out the indexes, and the per-curve clear, the field lookup and the notes go through it. An entry
 * is a memory of what was read, not the value in use, so the lookup and the masked notes compare
 * its level with the one in hand before relying on it.
 */
#include "fitting/AudiogramRead.h"

#include "shell/AudiogramScale.h"

namespace orvalis {

namespace {

constexpr int kPointFrequencies[kDslPoints] = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};

struct ReadCurve {
  int kind;
  const char* caption;  // as the assessment grid heads its column
};
// A row's place is the curve index into audiogramRead, and curveIndex loops over exactly three
// rows, so a further curve needs that bound and the table's size raised too.
constexpr ReadCurve kReadCurves[] = {
    {DSLAudThHL, "AC Threshold (HL)"}, {DSLAudThBCHL, "BC Threshold (HL)"}, {DSLAudULHLm, "UL Meas.(HL)"}};

int curveIndex(int kind) {
  for (int i = 0; i < 3; ++i)
    if (kReadCurves[i].kind == kind) return i;
  return -1;
}

}  // namespace

// Ear 1 is the first ear and any other number counts as 2. The pointer leads into the session's
// own table, so writing through it changes the session.
AudiogramPointRead* audiogramPointRead(std::int32_t ear, int kind, int point) {
  const int curve = curveIndex(kind);
  if (curve < 0 || point < 0 || point >= kDslPoints) return nullptr;
  return &fittingState()
              .audiogramRead[static_cast<std::size_t>(ear == 1 ? 1 : 2)][static_cast<std::size_t>(curve)]
                            [static_cast<std::size_t>(point)];
}

void clearAudiogramRead() { fittingState().audiogramRead = AudiogramReadTable{}; }

void clearAudiogramRead(std::int32_t ear, int kind) {
  for (int point = 0; point < kDslPoints; ++point)
    if (AudiogramPointRead* read = audiogramPointRead(ear, kind, point)) *read = AudiogramPointRead{};
}

std::optional<NumberField> audiogramFieldOfPoint(std::int32_t ear, int kind, int point, float value) {
  const AudiogramPointRead* read = audiogramPointRead(ear, kind, point);
  // Without the first level test, an empty point would match an empty entry. The comparison is
  // exact: a typed value equal to the audiogram's still counts as the audiogram's.
  if (!read || read->level == kDslNoValue || read->level != value) return std::nullopt;
  // The fitting holds levels alone: a no-response mark is none of its.
  NumberField field = audiogramScaleField();
  field.noResponseMark = false;
  return field;
}

std::vector<std::string> audiogramReadNotes(std::int32_t ear) {
  std::string masked, notUsed;
  for (const ReadCurve& curve : kReadCurves) {
    std::string maskedHere, notUsedHere;
    for (int point = 0; point < kDslPoints; ++point) {
      // The pointer cannot be null here: the kind comes from kReadCurves and the point stays in
      // range.
      const AudiogramPointRead& read = *audiogramPointRead(ear, curve.kind, point);
      const std::string frequency = std::to_string(kPointFrequencies[point]);
      // A masked level is named while the record holds it: typed over or
      // copied from the other ear, the threshold is no longer the audiogram's.
      const float held =
          fittingState().earRecord(ear).curve(curve.kind).DSLYDataVal[static_cast<std::size_t>(point)];
      if (read.masked && read.level != kDslNoValue && held == read.level)
        maskedHere += (maskedHere.empty() ? "" : ", ") + frequency;
      if (!read.notUsed.empty())
        notUsedHere += (notUsedHere.empty() ? "" : "; ") + frequency + " Hz, " + read.notUsed;
    }
    // Masked levels at 500 and 1000 Hz give "AC Threshold (HL) at 500, 1000 Hz"; a further curve
    // follows after "; ".
    if (!maskedHere.empty())
      masked += (masked.empty() ? "" : "; ") + std::string(curve.caption) + " at " + maskedHere + " Hz";
    if (!notUsedHere.empty())
      notUsed += (notUsed.empty() ? "" : "; ") + std::string(curve.caption) + " at " + notUsedHere;
  }
  std::vector<std::string> lines;
  if (!masked.empty()) lines.push_back("Masked thresholds of the audiogram used: " + masked + ".");
  if (!notUsed.empty()) lines.push_back("Audiogram points not used: " + notUsed + ".");
  return lines;
}

std::string audiogramReadNotesText(std::int32_t ear) {
  std::string text;
  for (const std::string& line : audiogramReadNotes(ear)) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace orvalis
