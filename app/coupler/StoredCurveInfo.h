// Rebuilds one curve's entry of the curve information table from its stored
// HitCurve row when a saved test is opened: every stored code back to its
// display text, and the label from the curve kind the CurveType table names.
#pragma once

#include <cstdint>
#include <optional>

#include "jet/Connection.h"
#include "coupler/CouplerTestState.h"

namespace orvalis {

// Fills entry `curveNumber` of `table` from `hitCurveRow` (a row of
// "SELECT * FROM HitCurve WHERE CurCode = ?"). `db` is the office database the
// curve-type lookup runs on. Every step stands alone: a step that fails is
// skipped and nothing is reported.
void loadHitCurveParams(CurveInfoTable& table, std::int16_t curveNumber, const jet::Row& hitCurveRow,
                        jet::Connection& db, std::int32_t testState);

// A stored curve's entry as its capture wrote it: a test that keeps the
// curve's header words is decoded from them, as the capture decoded them, so
// its label, number and texts read alike on the second visit; the digital-
// speech bias, which no header word holds, and every curve stored without
// header words come from the HitCurve row. `header` is the stored words, null
// when none were stored; `hitCurveRow` the curve's HitCurve row when it has one.
// The entry a capture decodes from a curve's eight header words (curve
// number `curveNumber` of a test of `testState`), decoded alone, without an
// analyzer to ask.
CurveInfoEntry decodeStoredHeader(const CurveHeaderWords& header, std::int16_t curveNumber, std::int32_t testState,
                                  std::optional<int> levelSetting = std::nullopt);

void loadStoredCurveInfo(CurveTables& tables, std::int16_t curveNumber, const CurveHeaderWords* header,
                         const jet::Row* hitCurveRow, jet::Connection& db, std::int32_t testState);

}  // namespace orvalis
