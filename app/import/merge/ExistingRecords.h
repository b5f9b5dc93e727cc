// What a merge would add to records the office already holds, counted before
// anything is written. The merge never matches tests, charges or payments
// against those the office has: a client found here under "Add only the
// tests of client" takes every service charge, payment and chosen test of
// the source client again, and a hearing aid found here (same model, same
// serial number) takes the source aid's tests and repairs whatever is chosen
// for its client. Merging a backup of the office into the office would hold
// them all twice, so the window says how many before it starts and asks.
#pragma once

#include <string>

#include "import/merge/MergeState.h"

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::import::merge {

struct AdditionsToExisting {
  long long clientsFound = 0;  // source clients the office already holds
  // Of those, the clients whose records would come along (choice "Add only
  // the tests of client", or "Prompt what to do", where each is asked), and
  // what they would take.
  long long clientsTaking = 0;
  long long services = 0;
  long long payments = 0;
  long long clientTests = 0;
  // Source aids found among the office's aids, and what they would take.
  long long aidsFound = 0;
  long long aidTests = 0;
  long long repairs = 0;
  bool eachClientAsked = false;  // "Prompt what to do": the figures are the most the merge can add

  bool any() const { return services + payments + clientTests + aidTests + repairs > 0; }
};

// Counts, for the choices made, what merging `source` into `current` would
// add to clients and hearing aids `current` already holds. Reads both files;
// writes nothing. Throws jet::DbError when a table cannot be read.
AdditionsToExisting countAdditionsToExisting(jet::Connection& source, jet::Connection& current,
                                             const MergeChoices& choices);

// The question the window asks before such a merge.
std::string additionsQuestion(const AdditionsToExisting& additions, const std::string& sourcePath);

// Opens the source at `sourcePath` only to read it and asks the question
// when the merge would add anything to records the office holds: true to
// go on (also when it would add nothing, and when the source cannot be
// read, which the run itself then reports), false when the operator
// answers No.
bool confirmAdditionsToExisting(const std::string& sourcePath, const MergeChoices& choices);

}  // namespace orvalis::import::merge
