/*
 * Finds the host's folder, names the files in it, and replaces a file in one step. The path
 * helpers only join a fixed name to the folder given. A registry change is a round trip:
 * loadRegistry gives a document, the caller edits it, and saveRegistry turns it into text for
 * writeFileAtomically, which installNoah also uses for the profile.
 */
#include "noah/host/HostHome.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "noah/NoahError.h"

namespace fs = std::filesystem;

namespace orvalis::noah {

fs::path hostHome() {
  // A variable set to empty text counts as unset, here and for HOME; with neither, the folder lies
  // under the current directory.
  if (const char* home = std::getenv("NOAH_HOST_HOME"); home && *home) return home;
  const char* user = std::getenv("HOME");
  return fs::path(user && *user ? user : ".") / ".local" / "share" / "noah-host";
}

fs::path profileFile(const fs::path& home) { return home / "NOAH3.profile"; }
fs::path storeFile(const fs::path& home) { return home / "store.xml"; }
fs::path classRegistryFile(const fs::path& home) { return home / "classes.xml"; }
fs::path moduleRegistryFile(const fs::path& home) { return home / "modules.xml"; }

bool noahInstalled(const fs::path& home) {
  std::error_code ec;
  return fs::is_regular_file(profileFile(home), ec);
}

void installNoah(const fs::path& home) {
  fs::create_directories(home);
  writeFileAtomically(profileFile(home), "NOAH 3 stand-in host\n");
}

void writeFileAtomically(const fs::path& file, const std::string& content) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    // Flushing brings out write errors still held back by the buffer, before the rename can
    // replace the old file.
    if (!out.flush()) throw NoahError(kNoahFailed, "The file " + file.string() + " cannot be written.");
  }
  fs::rename(temporary, file, ec);
  if (ec) throw NoahError(kNoahFailed, "The file " + file.string() + " cannot be written: " + ec.message());
}

pugi::xml_document loadRegistry(const fs::path& file, const char* rootName) {
  pugi::xml_document doc;
  doc.load_file(file.c_str());
  // Callers append to the root without testing for it, so a missing one is made here.
  if (!doc.child(rootName)) doc.append_child(rootName);
  return doc;
}

void saveRegistry(const pugi::xml_document& doc, const fs::path& file) {
  std::ostringstream out;
  doc.save(out);
  writeFileAtomically(file, out.str());
}

}  // namespace orvalis::noah
