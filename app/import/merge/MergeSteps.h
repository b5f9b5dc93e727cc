// The steps of the merge import, in the order the run calls them, and the
// test copies they call. Each step reads the source database, writes the
// current one unit by unit (a reference row; a client with its services,
// payments and tests; a model with its aids, repairs and tests), each unit
// one transaction, and reports through the run's log and counters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "import/merge/MergeState.h"
#include "import/merge/RowCopy.h"

namespace orvalis::import::merge {

// A source row's column as text, the form the steps compare and look up by.
inline std::string text(const jet::Row& row, const char* column) { return row[column].asText(); }

void importManufacturers(MergeDatabases& dbs);
void importInstruments(MergeDatabases& dbs);
void importPersonnel(MergeDatabases& dbs);
void importClients(MergeDatabases& dbs);
void importHearingAids(MergeDatabases& dbs);

// Services and payments of one client, under its new code.
void importServices(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient);
void importPayments(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient);

// Tests of one client or aid. A test whose rows cannot all be copied is
// taken out again whole, logged and counted as an error.
void importClientAudioTests(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient);
void importClientDSLTests(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient);
void importAidTests(MergeDatabases& dbs, std::int64_t importedAid, std::int64_t newAid, const jet::Value& newClient,
                    const MergeChoices& choices);

// Asks, before the client's unit opens, about each record an earlier merge
// copied from the source client `importedClient` to the office client
// `officeClient` that the source holds changed since the person last saw
// it (its charges, payments, and its tests of the kinds chosen): whether
// to take the change, both sides shown. The answers go to the run's state
// for the unit; false when the person stopped the import. `beforeQuestion`
// runs before the first question (the run commits its slice, so that no
// question holds the office).
bool askAboutChangedRecords(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t officeClient,
                            const ClientTestsChosen& tests, const std::function<void()>& beforeQuestion);
// The same for the client's tests alone (TestCopy).
bool askAboutChangedTests(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t officeClient,
                          const ClientTestsChosen& tests, const std::string& whose,
                          const std::function<void()>& beforeQuestion);

// Adds the rows without keys of the tests the unit in hand copied (its last
// step before it is stored); a test whose rows held a value their table
// refuses is taken out again, whole, reported and counted as an error.
void copyHeldRowsOfUnit(MergeDatabases& dbs);

// Sets the aid codes of copied services and DSL tests once the aids have
// their new keys; an aid that was not copied leaves none.
void fixUpAidCodes(MergeDatabases& dbs);

}  // namespace orvalis::import::merge
