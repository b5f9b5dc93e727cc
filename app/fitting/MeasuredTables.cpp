#include "fitting/MeasuredTables.h"

#include <vector>

#include "fitting/NalTransforms.h"

namespace orvalis {

namespace {

constexpr int kPointFrequencies[kDslPoints] = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};
// The DSL calculation reads its curves at 250 to 6000 Hz only: an upper limit
// without a value at 8000 Hz is used nowhere.
constexpr std::size_t kDslCalculatedPoints = 9;

const NALEarTransforms::Points* measuredRecdTable(std::int32_t coupling) {
  const NALEarTransforms& t = fittingState().transforms;
  if (coupling == 1) return &t.recdIndividualHA1;
  if (coupling == 2) return &t.recdIndividualHA2;
  return nullptr;
}

}  // namespace

bool EmptyPoints::any() const {
  for (bool empty : at)
    if (empty) return true;
  return false;
}

bool EmptyPoints::all() const {
  for (bool empty : at)
    if (!empty) return false;
  return true;
}

std::string emptyPointsText(const EmptyPoints& empty) {
  // Three or more neighbouring points are said as one run ("750 to 8000"),
  // so that the note stays short enough for its status panel when several
  // tables have gaps.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < empty.at.size(); ++i) {
    if (!empty.at[i]) continue;
    std::size_t last = i;
    while (last + 1 < empty.at.size() && empty.at[last + 1]) ++last;
    if (last >= i + 2) {
      names.push_back(std::to_string(kPointFrequencies[i]) + " to " + std::to_string(kPointFrequencies[last]));
      i = last;
    } else {
      names.push_back(std::to_string(kPointFrequencies[i]));
    }
  }
  std::string text;
  for (std::size_t n = 0; n < names.size(); ++n) {
    if (n > 0) text += n + 1 == names.size() ? " and " : ", ";
    text += names[n];
  }
  return names.empty() ? text : text + " Hz";
}

MeasuredTableGaps measuredTableGaps(std::int32_t ear) {
  MeasuredTableGaps gaps;
  if (ear < 1 || ear > 2) return gaps;
  const auto e = static_cast<std::size_t>(ear);
  const FittingState& s = fittingState();
  if (const auto* recd = measuredRecdTable(nalRecdCoupling(ear))) gaps.recd = emptyPointsOf((*recd)[e]);
  if (s.nal.NALREUGEntryType[e] == 1) gaps.reug = emptyPointsOf(s.transforms.reurIndividual[e]);
  if (s.nal.NALREDDEntryType[e] == 1) gaps.redd = emptyPointsOf(s.transforms.reddIndividual[e]);
  const DSLEarData& record = fittingState().earRecord(ear);
  if (record.DSLMax == 1) {
    gaps.ucl = emptyPointsOf(record.curve(DSLAudULHLm).DSLYDataVal);
    for (std::size_t i = kDslCalculatedPoints; i < gaps.ucl.at.size(); ++i) gaps.ucl.at[i] = false;
  }
  return gaps;
}

std::string measuredTableGapsNote(std::int32_t ear) {
  const MeasuredTableGaps gaps = measuredTableGaps(ear);
  if (!gaps.any()) return {};
  const std::pair<const EmptyPoints*, const char*> tables[] = {
      {&gaps.recd, "RECD"}, {&gaps.redd, "REDD"}, {&gaps.reug, "REUG"}, {&gaps.ucl, "UL"}};
  // Tables that hold no value at all are named alone; where some hold values,
  // each names the frequencies where the prediction stands in.
  bool everyPointEmpty = true;
  for (const auto& [empty, name] : tables)
    if (empty->any() && !empty->all()) everyPointEmpty = false;
  std::string names;
  for (const auto& [empty, name] : tables) {
    if (!empty->any()) continue;
    if (!names.empty()) names += ", ";
    names += name;
    if (!everyPointEmpty) names += " at " + (empty->all() ? std::string("every frequency") : emptyPointsText(*empty));
  }
  if (everyPointEmpty) return "No measured " + names + " values yet: the targets use the predicted ones";
  return "No measured " + names + ": the targets there use the predicted values";
}

}  // namespace orvalis
