// The fitting window's test header and its ear and client line: the
// operator, analyzer and audiometer lists read from the office database, the
// session's header values shown in them, a pick taken into the session, and
// the current ear and client in the ear button, ear menu and status bar.
#pragma once

#include "jet/Connection.h"

#include <string>

namespace orvalis {

void initDSLListDatabases();
void DSL_ShowTestHeader();
void DSL_ShowEarAndClient();
// The status bar's date and time panel: the test's own date and time.
void showTestDateTime();
// A pick in HOpr, HAnalyzer or HAudiometer (the list's position is already set).
void HOpr_Click();
void HAnalyzer_Click();
void HAudiometer_Click();
// The operator the save stores with the test: the person of the personnel
// whose name the operator list's text is (letter case and the blanks at its
// ends aside), added by this save when no one has that name. An empty text
// leaves the test's operator as it was. Runs inside the save's transaction;
// throws jet::DbError.
void saveTypedOperator(jet::Connection& db);

// Age text of the client line: the months for 1 to 60, else "Adult"; a
// newborn (0) shows "0", an unknown age (100) "Adult".
std::string clientAgeText(int ageMonths);

}  // namespace orvalis
