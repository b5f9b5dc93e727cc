// The run state of the merge import: its log, the eleven counters, the cancel
// flag, the code maps that turn keys of the source database into keys of the
// current one, and the window's choices as the steps read them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "import/common/CommitSlices.h"
#include "import/common/ExistingClients.h"
#include "import/common/ImportLog.h"
#include "import/common/StepProgress.h"

namespace orvalis::jet {
class Connection;
class FastCommits;
}  // namespace orvalis::jet

namespace orvalis::import::merge {

// The window's choices, read by the steps when they start.
struct MergeChoices {
  bool allOfficeData = true;             // fchk1(0); else only the rows selected in InfTypes(0)
  std::array<bool, 5> officeRows{};      // InfTypes(0): Client, Hearing Aid, Manufacturer, Test Instruments, Personnel
  enum class Tests { All, Selected, None } tests = Tests::All;  // fchk2(0..2)
  std::vector<int> selectedTestKinds;    // item data of the selected rows of InfTypes(1), in list order
  int policyOption = 1;                  // SSOption1 index chosen, -1 when none
};

// The choices as the steps read them: the existing-client policy (10 to
// 13; 10 when no option is chosen), which tests of a client come along
// (its audiometric tests, kind 1, and its DSL tests, kind 15), and whether
// the tests of each aid do (any chosen kind but 1).
int existingClientPolicyOf(const MergeChoices& choices);
struct ClientTestsChosen {
  bool audiometric = false;
  bool dsl = false;
};
ClientTestsChosen clientTestsChosen(const MergeChoices& choices);
bool aidTestsChosen(const MergeChoices& choices);

// What the run needs of its window; tests use a small fake.
// The window also shows the step before a run (StepProgressShown).
class MergeWindowPort : public StepProgressShown {
 public:
  virtual ~MergeWindowPort() = default;
  virtual void showImportCounts(const std::array<int, 11>& counts) = 0;
  virtual void setImportTitle(const std::string& text) = 0;
  virtual void showRunning(bool running) = 0;
  virtual void setBusyPointer(bool busy) = 0;
  virtual void processEvents() = 0;
  virtual MergeChoices choices() = 0;
  // How long, in milliseconds, the run may work without letting the window
  // handle input; 0 asks for a turn between every two units. The run
  // commits what it has done before each turn.
  virtual std::int64_t msBetweenInput() const { return 0; }
};

// Source key to current key. The first pair recorded for a source key wins;
// a source row read but not imported maps to 0; an unknown key gives -1.
// A current row that stands for one source row already is never the match
// of another: `standsFor` tells.
class CodeMap {
 public:
  void clear() {
    pairs_.clear();
    currents_.clear();
  }
  void record(std::int64_t imported, std::int64_t current) {
    if (pairs_.emplace(imported, current).second && current > 0) ++currents_[current];
  }
  std::int64_t lookup(std::int64_t imported) const {
    const auto found = pairs_.find(imported);
    return found == pairs_.end() ? -1 : found->second;
  }
  std::size_t size() const { return pairs_.size(); }
  void forget(std::int64_t imported) {
    const auto found = pairs_.find(imported);
    if (found == pairs_.end()) return;
    if (found->second > 0 && --currents_[found->second] == 0) currents_.erase(found->second);
    pairs_.erase(found);
  }
  bool standsFor(std::int64_t current) const { return currents_.count(current) > 0; }

 private:
  std::unordered_map<std::int64_t, std::int64_t> pairs_;
  std::unordered_map<std::int64_t, int> currents_;  // how many source rows each current row stands for
};

enum Counter {
  kClients = 0,
  kModels = 1,
  kAids = 2,
  kAudioTests = 3,
  kAidTests = 4,
  kErrors = 5,
  kExistingClients = 6,
  kDslTests = 7,
  kManufacturers = 8,
  kInstruments = 9,
  kPersonnel = 10,
};

extern const std::array<const char*, 11> kMergeCounterCaptions;

struct MergeState {
  bool importCancelFlag = false;
  std::string importLogPath;
  std::array<int, 11> counters{};
  int existingClientPolicy = 11;
  // Whether a source client linked to an office client by no more than the
  // name, address or phone is that client, by the pair (the source's
  // CliCode, the office's CliCode), as the operator answered the window's
  // questions before the run; a pair nobody was asked about is taken as the
  // match has it.
  WeakLinkAnswers weakLinkAnswers;
  bool running = false;
  MergeWindowPort* window = nullptr;
  ImportLog log;
  // The current database while a run writes it, and the run's commits.
  jet::Connection* office = nullptr;
  jet::FastCommits* fast = nullptr;

  CodeMap clientCodes, manufacturerCodes, instrumentCodes, personnelCodes;
  // Kept for one run: services and aids by their source keys, and the rows
  // whose aid code is set once the hearing aids have their new keys.
  CodeMap serviceCodes, aidCodes;
  std::vector<std::pair<std::int64_t, std::int64_t>> servicesAwaitingAid;  // new SerCode, source AidCode
  std::vector<std::pair<std::int64_t, std::int64_t>> dslTestsAwaitingAid;  // new DSLTstCode, source DSLAidCode
  // Clients of this office the run marked deleted, as the source holds
  // them: "Anna Berg (Client Code: 5)", for the closing box.
  std::vector<std::string> clientsMarkedDeleted;
  // The audiogram levels this run copied that stand past the audiogram's
  // scale, each named for the closing box (the log names them with their
  // test as they are stored).
  std::vector<std::string> levelsPastScale;
  // The person's answers about records an earlier merge copied that the
  // source holds changed, for the client unit in hand: by the source's
  // table and key, whether the change is taken. Asked before the unit opens.
  std::map<std::pair<std::string, std::int64_t>, bool> changesTaken;
  // Records of the source that no link names, each of which the person
  // said is a record the client here holds of its day that no link names
  // either (copied before copies were linked), changed at the source since:
  // by the source's table and key, the record here, changed in place.
  std::map<std::pair<std::string, std::int64_t>, std::int64_t> copiedBeforeLinks;

  void startRun();
};

MergeState& mergeImport();

std::string mergeImportLogPath();
void writeImportLog(const std::string& text);
void showImportProgress(const std::string& text);
// Lets the window handle pending input, but never inside an open unit
// transaction on the shared connection.
void yieldToWindow();
void showImportRunning();
void showImportIdle();
void count(Counter counter);
// The counters as they were before a unit that is taken back; its errors stay counted.
void restoreCounters(const std::array<int, 11>& before);
// How the steps commit their units: in slices as long as the window lets
// the run go without a turn, each turn the window's.
SliceRun mergeSlices();
MergeChoices currentChoices();
// What the closing box says of the clients a run marked deleted; empty for none.
std::string markedDeletedText(const std::vector<std::string>& clients);

std::int64_t GetCliCode(std::int64_t imported);
std::int64_t GetManCode(std::int64_t imported);
std::int64_t GetInsCode(std::int64_t imported);
std::int64_t GetPerCode(std::int64_t imported);

}  // namespace orvalis::import::merge
