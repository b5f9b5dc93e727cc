// A command that keeps settings a person chose (defaults, colours, sort
// orders, the report header, the current office) in the settings file says
// so when the file does not take them: on a write-protected folder or a
// full disk the settings would otherwise be lost in silence, and the person
// would find the old ones at the next start or the next new test.
//
// While a SettingsKept lives, every write of the settings file on this
// thread that fails is noted; when it ends, one box says what was not kept
// and why, however many writes failed. A command called from inside another
// (the fitting environment saved by a save of defaults) joins the outer one:
// the box is said once, by the outermost.
#pragma once

#include <string>

namespace orvalis {

class SettingsKept {
 public:
  // `what` names the settings for the box: "The default settings for all
  // clients".
  explicit SettingsKept(std::string what);
  ~SettingsKept();
  SettingsKept(const SettingsKept&) = delete;
  SettingsKept& operator=(const SettingsKept&) = delete;

  // False once a write of the command was not taken.
  bool kept() const;

 private:
  std::string what_;
  SettingsKept* outer_ = nullptr;  // the command this one joined, if any
  std::string file_;               // the file of the first write refused
  int error_ = 0;                  // its error (errno); 0 while every write was taken
  bool refused_ = false;
  bool takenBefore_ = false;       // a write of the command was taken before the first refused
  friend void noteSettingsWrite(bool written, const std::string& file, int error);
};

// Called by every write of the settings file with its outcome.
void noteSettingsWrite(bool written, const std::string& file, int error);

// "The sort order could not be kept: the settings file '...' could not be
// written (the disk is full). The settings file is as it was before." (or,
// `partly` where writes of the command were taken before, that what was
// written before is kept and the rest is not).
std::string settingsNotKeptText(const std::string& what, const std::string& file, int error, bool partly = false);

}  // namespace orvalis
