/*
 * Builds one scratch office on first use and keeps it for the process, so harness runs share its
 * folder, its message boxes and one open connection. Each harness therefore clears or overwrites
 * what its last run left.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::fuzz {

// Members are destroyed in reverse order: the connection reference is released before the folder
// that was set up first.
struct ScratchOffice::Parts {
  testing::TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  std::shared_ptr<jet::Connection> office;
};

ScratchOffice::ScratchOffice() : parts_(std::make_unique<Parts>()) {
  std::string error;
  if (!testing::layOutOfficeFolder(parts_->folder, error)) {
    std::fprintf(stderr, "the scratch office could not be laid out: %s\n", error.c_str());
    std::abort();
  }
  // Taken once, after the layout: a harness that later points currentDatabasePath elsewhere does
  // not change what office() returns.
  parts_->office = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
  // A harness makes thousands of commits to a file nobody keeps; waiting for
  // the disk at each would only slow the search down.
  parts_->office->execute("PRAGMA synchronous = OFF");
}

// Defaulted here because unique_ptr can delete Parts only where it is a complete type.
ScratchOffice::~ScratchOffice() = default;

const std::filesystem::path& ScratchOffice::folder() const { return parts_->folder.path(); }
jet::Connection& ScratchOffice::office() { return *parts_->office; }
void ScratchOffice::forgetBoxes() { parts_->boxes.clear(); }

ScratchOffice& scratchOffice() {
  static ScratchOffice office;
  return office;
}

void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  // Opening truncates, so empty input leaves an empty file; the stream closes on return, before a
  // reader opens it.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace orvalis::fuzz
