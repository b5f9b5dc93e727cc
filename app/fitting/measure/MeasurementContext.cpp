/*
 * Keeps the one record that the DSL and NAL runs share, and turns the settings and list selections
 * of the fitting window into the codes and table indexes those runs use. getDSLSourceSelection
 * takes the defaults that go with the ear's signal filter, lets selectedOrDefault prefer what the
 * lists show, and leaves the result in the store fields that later decide where the curve is
 * filed. The mappers answer input outside their range with a fixed value and do not throw.
 */
#include "fitting/measure/MeasurementContext.h"

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/TextConversion.h"

namespace orvalis::measure {

FittingMeasurementState& fittingMeasurement() {
  static FittingMeasurementState state;
  return state;
}

double round1(double value) { return roundHalfEven(value, 1); }

void yieldToWindow() {
  if (auto& yield = fittingMeasurement().hooks.yield) yield();
}

std::int16_t findDSLSourceTypeIndex(std::int16_t type) {
  return type >= 5 && type <= 8 ? static_cast<std::int16_t>(type - 5) : static_cast<std::int16_t>(-1);
}

std::int16_t findSourceLevelBand(std::int16_t level) {
  if (level >= 100 && level <= 110) return 12;
  if (level < 45 || level > 110) return 0;
  return static_cast<std::int16_t>((level - 45) / 5 + 1);
}

std::int16_t findCurveSelectionForGroup(std::int32_t group) {
  switch (group) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 1;
    default: return 0;
  }
}

std::int16_t findNALSourceAmpIndex(std::int16_t level) {
  if (level < 40 || level > 90 || level % 5 != 0) return 0;
  return static_cast<std::int16_t>((level - 40) / 5);
}

std::int16_t findDSLSrcTypeFromNAL(std::int16_t type) { return type >= 5 && type <= 8 ? type : 5; }

std::int16_t selectedOrDefault(ListControl& list, std::int16_t fallback) {
  if (list.hasSelection()) return static_cast<std::int16_t>(list.selectedData());
  screenLoading() = true;
  // Selecting the item changes the list, so a second call on it finds a selection and no longer
  // uses its own fallback. If no item carries the fallback, the list stays unselected and the
  // fallback is still returned.
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.itemData[static_cast<std::size_t>(i)] == fallback) list.ListIndex = i;
  screenLoading() = false;
  return fallback;
}

void getDSLSourceSelection(std::int16_t ear, int row) {
  const DSLEarData& record = fittingState().earRecord(ear);
  DSLMeasurement& m = fittingMeasurement().dsl;
  m.storeCoupler = record.DSLMidLInput != 1 ? 1 : 0;
  std::int16_t level = 0, type = 0;
  switch (record.dslsignalFilter) {
    case 2: level = 0; type = 1; break;
    case 0: level = 65; type = 5; break;
    case 1: level = 65; type = 6; break;
    default: break;
  }
  const std::size_t r = static_cast<std::size_t>(row < 0 || row > 3 ? 0 : row);
  FittingWindowModel& w = fittingWindowModel();
  m.storeSourceLevel = selectedOrDefault(w.DSLSrcVal[r], level);
  m.storeSourceType = selectedOrDefault(w.DSLSrcType[r], type);
}

}  // namespace orvalis::measure
