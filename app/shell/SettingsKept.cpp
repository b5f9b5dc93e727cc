/*
 * Gathers the outcomes of settings writes in the outermost SettingsKept of the thread and words
 * the box its destructor shows; nested ones pass kept() on to it.
 */
#include "shell/SettingsKept.h"

#include <cerrno>
#include <cstring>

#include "shell/MessageBox.h"

namespace orvalis {

namespace {

thread_local SettingsKept* outermost = nullptr;

std::string causeOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EROFS:
    case EACCES:
    case EPERM:
      return "it, its folder or its disk is write-protected";
    case ENOENT:
      return "its folder does not exist";
    default: {
      // In the program's own words whatever the workstation's language.
      const char* words = error != 0 ? ::strerrordesc_np(error) : nullptr;
      return words ? std::string(words) : "error " + std::to_string(error);
    }
  }
}

}  // namespace

// A nested command does not replace `outermost`, so outer_ points straight at the outermost one,
// however deep the nesting.
SettingsKept::SettingsKept(std::string what) : what_(std::move(what)), outer_(outermost) {
  if (!outer_) outermost = this;
}

SettingsKept::~SettingsKept() {
  if (outer_) return;
  // Cleared before the box is shown, so a write made while it is up is not noted in an object
  // being destroyed.
  outermost = nullptr;
  if (refused_)
    messageBox(settingsNotKeptText(what_, file_, error_, takenBefore_), BoxStyle(BoxButtons::OK, BoxIcon::Exclamation));
}

bool SettingsKept::kept() const { return outer_ ? outer_->kept() : !refused_; }

void noteSettingsWrite(bool written, const std::string& file, int error) {
  // The first refusal closes the record: a write taken later changes neither the cause shown nor
  // takenBefore_.
  if (!outermost || outermost->refused_) return;
  if (written) {
    outermost->takenBefore_ = true;
    return;
  }
  outermost->refused_ = true;
  outermost->file_ = file;
  outermost->error_ = error;
}

std::string settingsNotKeptText(const std::string& what, const std::string& file, int error, bool partly) {
  return what + " could not be kept: the settings file '" + file + "' could not be written (" + causeOf(error) +
         "). " +
         (partly ? "What was written to it before that is kept; the rest is not." : "The settings file is as it was before.");
}

}  // namespace orvalis
