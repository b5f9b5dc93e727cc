// The fitting window's test header and its ear and client line: the
// operator, analyzer and audiometer lists read from the office database, the
// session's header values shown in them, a pick taken into the session, and
// the current ear and client in the ear button, ear menu and status bar.
#pragma once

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
// A name typed into the operator list that no entry matches becomes a new
// personnel row ("first last" split at the first blank); errors are silent.
void saveTypedOperator(const std::string& name);

// Age text of the client line: the months for 1 to 60, else "Adult"; a
// newborn (0) shows "0", an unknown age (100) "Adult".
std::string clientAgeText(int ageMonths);

}  // namespace orvalis
