// The fitting session of one client: starting a new test, opening a stored
// one, saving (over the stored test or as a new one), copying an ear over the
// other, and the client's data, aids and newest audiometric curves. Dates and
// times are kept as the database stores them (ISO date, HH:MM:SS time); the
// window shows them in the general formats.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "jet/Connection.h"

namespace orvalis {

void DSL_OpenNewTest(std::int32_t cliCode = 0, bool emptyTest = false);
void DSL_Open_EXISTINGTest(std::int32_t tstCode);
void DSL_Test_Save();
void DSL_Test_SaveAsNew();
void DSL_CopyToOtherEar();
void DSL_ClearForm();
// The two halves of saving, each one transaction; throw on failure and leave
// the session as it was. False, with the session as it was and nothing
// written, when another user deleted the session's client (or the stored
// test) meanwhile: the box has said so.
bool DSL_Test_Save_NEW();
bool DSL_Test_Save_EXISTING();

// The client's row into DSLClient with its age; false (after the box) when
// the client has no row.
bool GetDSLClientData(std::int32_t cliCode);
// Calendar months from a birth date text to today, days ignored (31 Jan to
// 1 Feb is one; 0 in the month of birth); 100 when it is no date or lies in
// the future.
std::int16_t getClientAgeMonths(const std::string& birthDate);
// The client's aid for an ear ("R"/"L"), else the first of any ear, else 0.
std::int32_t FindClientAid(std::int32_t cliCode, std::int32_t ear);
// Fills one curve kind of an ear from the client's newest stored curve: an
// audiogram, or an earlier DSL/NAL test saved on a later day.
void GetClientDSLAudio(std::int32_t cliCode, std::int16_t curveCode, std::int16_t kind, std::int32_t ear);
std::int16_t getDSLValueIndex(std::int32_t frequency);

// The stored screen selections of a test, one row per ear.
void SaveDSLNALTestSelections(jet::Connection& db, std::int64_t tstCode);
void GetDSLNALTestSelections(jet::Connection& db, std::int64_t tstCode);

// The office database the session works on (the current one).
std::shared_ptr<jet::Connection> fittingDatabase();

}  // namespace orvalis
