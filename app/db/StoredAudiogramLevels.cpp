/*
 * Lists the stored audiogram points of a test for whose level audiogramPointPastScaleWords has
 * something to say, in order of curve type, curve and frequency. One query joins the curves to
 * their points, and each point kept carries a caption and a level text. storedLevelPastScaleWords
 * joins these with the scale's words into one sentence.
 */
#include "db/StoredAudiogramLevels.h"

#include "db/CodeTables.h"
#include "jet/Connection.h"
#include "shell/AudiogramScale.h"
#include "shell/TextConversion.h"

namespace orvalis::db {

namespace {

bool isNumber(const jet::Value& v) { return v.isInteger() || v.isReal(); }

// The audiogram's curves: the sound field's (21 to 29), the ears' tone and
// uncomfortable levels (30 to 39) and their masking levels (40 to 43).
constexpr std::int64_t kFirstAudiogramCurve = 21;
// BETWEEN takes in both ends, so types 21 and 43 are read too.
constexpr std::int64_t kLastAudiogramCurve = 43;

}  // namespace

std::vector<StoredLevelPastScale> storedLevelsPastScale(jet::Connection& db, std::int64_t testCode) {
  std::vector<StoredLevelPastScale> past;
  const auto rows = db.query(
      "SELECT p.CurType, d.CurDatXVal, d.CurDatYVal, d.CurDatZVal FROM CurveParam p "
      "JOIN CurveData d ON d.CurCode = p.CurCode WHERE p.TstCode = ? AND p.CurType BETWEEN ? AND ? "
      "ORDER BY p.CurType, p.CurCode, d.CurDatXVal",
      {testCode, kFirstAudiogramCurve, kLastAudiogramCurve});
  for (const jet::Row& row : rows) {
    const jet::Value& x = row.at(1);
    const jet::Value& y = row.at(2);
    const jet::Value& z = row.at(3);
    // A level that is null or text cannot be placed on the scale, so the point is passed over.
    if (!isNumber(y)) continue;
    // Only a numeric 1 means no response; null, text and other numbers count as a response.
    const bool noResponse = !z.isNull() && isNumber(z) && z.asReal() == 1;
    const double level = y.asReal();
    if (audiogramPointPastScaleWords(level, noResponse).empty()) continue;
    StoredLevelPastScale point;
    point.curveType = row.at(0).asInteger(0);
    // 0 stands for a frequency that is not a number; the caption then leaves out the "at ... Hz"
    // part.
    point.frequency = isNumber(x) ? x.asReal() : 0;
    point.level = level;
    point.noResponse = noResponse;
    point.caption = curveTypeName(static_cast<int>(point.curveType)) +
                    (isNumber(x) ? " at " + numberText(point.frequency) + " Hz" : std::string());
    point.text = audiogramPointText(level, noResponse);
    past.push_back(point);
  }
  return past;
}

std::string storedLevelPastScaleWords(const StoredLevelPastScale& level) {
  return level.caption + " holds " + level.text + ": " + audiogramPointPastScaleWords(level.level, level.noResponse);
}

}  // namespace orvalis::db
