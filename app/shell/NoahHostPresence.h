// Whether the NOAH host that wrote the hand-over still runs.
//
// The module withdraws its hand-over when its document closes; a host that
// is killed, crashes or loses power never gets there, and its "NOAHActive"
// stays "True". So while its document is open the module holds a shared lock
// on "NOAHHost.lock" beside the settings file. The kernel lets go of the lock
// however the host ends, and the main program, at its start, can tell a
// hand-over from a running host from one that a host left behind.
#pragma once

#include <string>

namespace orvalis {

// Held by the module's document for its lifetime. A mark that cannot be taken
// (a folder that cannot be written) holds nothing, and the hand-over then
// counts as from a running host, as it did before there were marks.
class NoahHostMark {
 public:
  explicit NoahHostMark(const std::string& settingsFile);
  ~NoahHostMark();
  NoahHostMark(const NoahHostMark&) = delete;
  NoahHostMark& operator=(const NoahHostMark&) = delete;

  bool held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

enum class NoahHostState {
  NotMarked,  // no host ever left a mark here: nothing is known
  Running,    // a host holds its mark
  Ended,      // a host left its mark and no longer runs
};

NoahHostState noahHostState(const std::string& settingsFile);

// The mark's file beside the settings file.
std::string noahHostMarkPath(const std::string& settingsFile);

}  // namespace orvalis
