// Opening and saving ANSI S3.22-1987 and ACIC tests of window I. A captured
// test is stored whole in one transaction (Test, HitTest, HitPm1 and per curve
// CurveParam, CurveData, CrvDistData, HitCurve); an opened test has only its
// comment rewritten. The opener reads those rows back into the window state
// and the shared curve tables.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jet/Connection.h"
#include "coupler/CouplerTestState.h"
#include "coupler/StoredCurveRows.h"

namespace orvalis::ansi87 {

// The HitTest row of test `tstCode` from the parameter table; its key.
std::int64_t insertHitTestRow(jet::Connection& db, std::int64_t tstCode, const TestParamTable& params);
// The HitPm1 columns every window-I test stores; the three source levels
// start at slot `firstSourceSlot`.
std::vector<jet::Field> hitPm1Fields(std::int64_t hitCode, std::int32_t testState, const TestParamTable& params,
                                     int firstSourceSlot);
// A slot as a column value: its number, or null when it holds none.
jet::Value slotNumber(const TestParamTable& params, int slot);
// The same as a 16-bit whole number (halves to even); null when out of range.
jet::Value slotInt16(const TestParamTable& params, int slot);
// A stored number in its plain text form; empty for null.
std::string stored(const jet::Value& v);

// The generic columns of the new test window I shows, dated now (the window's
// date and time boxes take the same moment).
NewTestRow startNewTestRow(std::int32_t testState);

// The save command's frame: nothing for a new test not captured (it says
// kNoTestToSaveText), else the new test or the stored test's comment; the
// flags clear and the outlines follow only when the save succeeded.
inline constexpr const char* kNoTestToSaveText = "There is no test to save.";
bool runCouplerSave(const std::function<bool()>& saveNew, const std::function<bool()>& saveStored);
// Rewrites the stored test's comment when the box holds one; its failure
// box starts with `errorPrefix`.
bool saveStoredTestComment(const std::string& errorPrefix);
// The header window I shows of its test: comment, operator and analyzer.
StoredTestHeader shownHeader();
// A new test the window just stored: the test menu's current test, and the
// window's stored test, saved.
void markCouplerTestStored(std::int64_t tstCode);
// The end of opening a stored test in the window: one curve-list item for
// each curve-table row 1 to `curves`, the curve-parameter grid on curve 1,
// and the graph's range over the curves opened, in the window and on its
// report.
void finishOpenedCouplerTest(int curves);

// The stored test's operator, analyzer, client and aid codes, and its date,
// time and comment as the window boxes show them (no comment: empty).
struct StoredTestRow {
  std::optional<std::int64_t> perCode, insCode, clientCode, aidCode;
  std::string date, time, comment;
};
StoredTestRow readStoredTestRow(const jet::Row& test);

// The stored test's operator, analyzer, client, aid, date, time and comment
// into window I.
void showStoredTestRow(std::int64_t testCode, const jet::Row& test);

// The client and hearing aid a stored test belongs to: what the windows show
// of each column the database holds (CliName, CliLastName, CliBirthDate as
// outline date text, AidModel, AidType, AidSerialNo), and the two status panel
// texts, each after its prefix.
struct TestOwners {
  std::map<std::string, std::string> shown;
  std::string clientText, aidText;
  // The client the aid belongs to, the test's client.
  std::optional<std::int64_t> clientCode;
};
TestOwners readTestOwners(jet::Connection& db, std::int64_t testCode, const std::string& clientPrefix,
                          const std::string& aidPrefix);
// The same for the hearing aid `aidCode` (a CliAid code) a new test is made
// for, so that a test reads alike when captured and when opened again.
TestOwners readAidOwners(jet::Connection& db, std::int64_t aidCode, const std::string& clientPrefix,
                         const std::string& aidPrefix);

// The client and aid boxes and the status panels of window I from the
// stored test's hearing aid; the panels start with the prefixes.
void showTestOwners(jet::Connection& db, std::int64_t testCode, const std::string& clientPrefix,
                    const std::string& aidPrefix);

// The HitTest and HitPm1 rows of test `tstCode` from the parameter table.
void writeAnsi87Parameters(jet::Connection& db, std::int64_t tstCode, std::int32_t testState,
                           const TestParamTable& params);

// The save command: a captured new test is written, an opened one gets its
// comment; the flags change only when the save succeeded, and then the test
// menu's outlines are rebuilt around the test's hearing aid. True on success.
bool SaveAnsi87Test();
bool SaveAnsi87Test_1();
bool SaveAnsi87Test_2();

// Opens the stored test `testCode` into the window state and the curve
// tables. False (after its box) when the test cannot be opened.
bool OPENAnsi87(std::int64_t testCode);

}  // namespace orvalis::ansi87
