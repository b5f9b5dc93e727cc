// Rebuilds one curve's entry of the curve information table from its stored
// HitCurve row when a saved test is opened: every stored code back to its
// display text, and the label from the curve kind the CurveType table names.
#pragma once

#include <cstdint>

#include "jet/Connection.h"
#include "coupler/CouplerTestState.h"

namespace orvalis {

// Fills entry `curveNumber` of `table` from `hitCurveRow` (a row of
// "SELECT * FROM HitCurve WHERE CurCode = ?"). `db` is the office database the
// curve-type lookup runs on. Every step stands alone: a step that fails is
// skipped and nothing is reported.
void loadHitCurveParams(CurveInfoTable& table, std::int16_t curveNumber, const jet::Row& hitCurveRow,
                        jet::Connection& db, std::int32_t testState);

// The same on the program-wide table and test kind, against the current database.
void loadHitCurveParams(std::int16_t curveNumber, const jet::Row& hitCurveRow);

}  // namespace orvalis
