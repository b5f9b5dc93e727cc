// Which clients of the current database the source's clients are, and what
// a merge would add to the records the office already holds, worked out
// before anything is written. The merge passes over a test, charge,
// payment or repair the office already holds for the same client or aid
// with the same values, so a source merged again adds nothing; what it
// would add to clients and aids found here is what they lack, and under
// "Add all client information as new" a found client comes a second time
// with all of it. The window says how much before it starts and asks; it
// first asks whether clients linked to the office's by no more than the
// name, address or phone are the same persons.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/SameStoredTest.h"
#include "db/TextDates.h"
#include "import/common/CopiedRecords.h"
#include "import/common/ExistingAids.h"
#include "import/common/ExistingClients.h"
#include "import/common/StepProgress.h"
#include "jet/Value.h"

#include "import/merge/MergeState.h"

namespace orvalis::jet {
class Connection;
class Row;
}  // namespace orvalis::jet

namespace orvalis::import::merge {

// The source's clients, in the order the client step reads them, matched
// with the current database's by the imports' one matcher: the source's
// client number first (a client here holding it, whatever its name or
// birth date, is a candidate), then the same first and last name (as the
// current database would store them, cut to their columns), the same
// number when the source's number is a number, not born on another day,
// not deleted here unless deleted in the source too; the number, then the
// birth date, then the address or phone decide between namesakes, and each
// office client goes to the source client it is most firmly linked to. A
// client here of the name that holds the source client's own tests,
// charges or payments, as an earlier merge of the source left them, is that
// client's first candidate whatever number either holds now; where the
// numbers differ, the person is asked.
// `answers` are the operator's about weak pairs (a pair nobody was asked
// about is taken as the match has it). Reads both databases only.
ClientMatches matchSourceClients(jet::Connection& source, jet::Connection& current,
                                 const std::vector<jet::Row>& sourceClients, const WeakLinkAnswers& answers = {},
                                 const EachLookedAt& each = {});

// What the client step decides for each source client before it writes:
// its match, and whether it is taken as that client.
struct ClientPlan {
  ClientMatch match;
  bool existing = false;  // taken as the office client match.existing
  std::string born;       // the source client's birth date, "YYYY-MM-DD" or empty
};
ClientPlan planClient(const ClientMatches& matches, const jet::Row& sourceClient);

// What an office client holds that did not come from a source client: its
// own tests, charges and payments that are no copies of the source client's,
// and its aids whose serial numbers the source client's aids do not hold.
struct RecordsNotFromSource {
  long long tests = 0, services = 0, payments = 0, aids = 0;
  bool any() const { return tests + services + payments + aids > 0; }
  // "2 tests and 1 hearing aid"
  std::string described() const;
};
RecordsNotFromSource recordsNotFromSource(jet::Connection& source, jet::Connection& current,
                                          std::int64_t sourceClient, std::int64_t officeClient);

// A column of a source row, null where the source has no such column.
jet::Value columnOf(const jet::Row& row, std::string_view name);

// A source's Test row (its TstTypeNo, TstDate and TstTime) as its copy
// would stand in the current database: for the client `client`, or the aid
// `aid` (null for a client's test), with its date in the stored form.
db::TestIdentity currentIdentityOf(const jet::Row& sourceTest, const jet::Value& client, const jet::Value& aid);

// A fingerprint of a source's test (its TstCode and TstDate) as a merge
// sees it: its date in the stored form and what it holds.
std::string testSeenOf(db::TestsOfAnotherDatabase& tests, const jet::Row& sourceTest);

// A source's test of an aid as its link knows it: by its key, under no
// client (a client's records are found by the client's links).
SourceRecord aidTestRecordOf(std::int64_t sourceTest);

struct AdditionsToExisting {
  long long clientsFound = 0;  // source clients the office already holds
  // Of those, the clients whose records would come along (choice "Add only
  // the tests of client", or "Prompt what to do", where each is asked, to
  // the client found; "Add all client information as new", to a second
  // copy of it), and what they would take: the tests the office does not
  // hold already.
  long long clientsTaking = 0;
  bool clientsAddedAgain = false;  // "Add all client information as new"
  long long services = 0;
  long long payments = 0;
  long long clientTests = 0;
  // The aids of clients added again: they come again with their client.
  long long aidsAddedAgain = 0;
  // Source aids found among the office's aids, and what they would take.
  long long aidsFound = 0;
  long long aidTests = 0;
  long long repairs = 0;
  // Charges, payments, repairs and tests not counted above: each differs
  // from an unlinked record here of the same owner and day (an earlier
  // merge may have copied it before copies were linked), and the merge
  // asks whether it is that record, corrected.
  long long askedOfDay = 0;
  bool eachClientAsked = false;  // "Prompt what to do": the figures are the most the merge can add

  bool any() const { return services + payments + clientTests + aidsAddedAgain + aidTests + repairs > 0; }
};

// Counts, for the choices made, what merging `source` into `current` would
// add to clients and hearing aids `current` already holds: the charges,
// payments, repairs and tests they do not hold already. Reads both files;
// writes nothing. Throws jet::DbError when a table cannot be read.
// `each` is said twice for each source client (once where `matched`, the
// matches of the source's clients with `answers` taken, are given) and once
// for each source model.
AdditionsToExisting countAdditionsToExisting(jet::Connection& source, jet::Connection& current,
                                             const MergeChoices& choices, const WeakLinkAnswers& answers = {},
                                             const EachLookedAt& each = {}, const ClientMatches* matched = nullptr);

// A source client that the run would take as a client of the current
// database on the strength of a weak link (no more than the name, address
// or phone), with what tells them apart for the person asked.
struct WeakPair {
  std::string name;
  std::string hereName;  // the client here's, as stored
  std::string why;       // as weakLinkWhy says it
  ClientParticulars here, imported;
  // Where the imported client may be any of several clients here, each of
  // them (import::candidatesListed); else empty.
  std::string others;
  std::int64_t sourceClient = 0;
  std::int64_t officeClient = 0;
};

// The weak pairs of a merge, where the choices make them matter: the
// client step runs and found clients are taken ("Add only the tests of
// client") or left out ("Do not import any information"). Under "Add all
// client information as new" they are added anyway, and under "Prompt what
// to do" each is asked in its turn.
class WeakPairs {
 public:
  // `each` is said once for each source client, where they matter.
  WeakPairs(jet::Connection& source, jet::Connection& current, const MergeChoices& choices,
            const EachLookedAt& each = {});
  // Every pair the person may be asked about: those of the matches, and
  // those an answer of No to each would bring up in turn (two source
  // clients of one name, one client here).
  const std::vector<WeakPair>& all() const { return all_; }
  // How many source clients they are.
  std::size_t clients() const;
  // Whether each of those source clients may be one client here only: then
  // one answer may serve for all of them; where one may be any of several,
  // each pair is asked about in turn.
  bool oneCandidateEach() const;
  // How many pairs the question about all of them lists in full.
  static constexpr std::size_t kListed = 4;
  // The pairs one answer may cover: those the question lists in full that
  // differ in neither name nor birth date. Every other pair is asked about
  // on its own, whatever was answered for these.
  std::vector<WeakPair> coveredByOneAnswer() const;
  // The next pair to answer about; none when all are answered.
  std::optional<WeakPair> next() const;
  void answer(const WeakPair& pair, bool same);
  const WeakLinkAnswers& answers() const { return matches_.answers(); }
  // The matches of the source's clients, with the answers taken; none
  // where the choices leave them out of the question (matched() false).
  bool matched() const { return matched_; }
  const ClientMatches& matches() const { return matches_; }

 private:
  WeakPair pairOf(const ClientPair& pair) const;

  jet::Connection& current_;
  std::map<std::int64_t, jet::Row> clients_;  // the source's, by CliCode
  ClientMatches matches_;
  std::vector<WeakPair> all_;
  bool matched_ = false;
};

// The question about all of them, for the existing-client policy chosen
// (11 or 12), with the names of the two databases: one pair is answered
// Yes (the same person), No or Cancel (the import does not start); several
// are answered pair by pair (Yes), those one answer may cover together in
// the next box and the others pair by pair (No), or not at all (Cancel: the
// import does not start); several where a source client may be any of
// several clients here, or where one answer could cover no two of them,
// are said to be asked pair by pair (OK), or not at all (Cancel).
std::string weakPairsQuestion(const WeakPairs& pairs, const std::string& sourcePath, const std::string& currentPath,
                              int policy);
// The question about the pairs one answer covers, at once: Yes, No or Cancel.
std::string allWeakPairsQuestion(const WeakPairs& pairs, int policy);
// Whether the question about all of them offers one answer for several.
bool oneAnswerOffered(const WeakPairs& pairs);
// The question about the n-th of `count` pairs: Yes, No or Cancel.
std::string weakPairQuestion(const WeakPair& pair, std::size_t n, std::size_t count, int policy);

// The question the window asks before such a merge.
std::string additionsQuestion(const AdditionsToExisting& additions, const std::string& sourcePath);

// The note at the foot of the merge window, true under every option: an aid
// found here gets only what it lacks, and one another client holds here
// (also a client added again as new) is moved only on the person's word.
inline constexpr const char* kFoundAidsNote =
    "Note: A hearing aid found here gets only the repairs and tests it lacks; another client's aid moves only if you "
    "say so.";

// Opens the source at `sourcePath` only to read it, before the run writes
// anything: asks whether clients weakly linked to the office's are the
// same persons (the answers are the run's, in the merge state), then
// asks the question when the merge would add anything to records the
// office holds. True to go on (also when it would add nothing, and when
// the source cannot be read, which the run itself then reports), false
// when the operator cancels the first or answers No to the second, or
// cancels the step while it works out what to ask (the window shows how
// far it is, where it takes more than a moment), and (with one box,
// nothing read or asked) while another import runs on the office.
bool confirmAdditionsToExisting(const std::string& sourcePath, const MergeChoices& choices);

}  // namespace orvalis::import::merge
