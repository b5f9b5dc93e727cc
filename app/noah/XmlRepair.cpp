/*
 * Reads an export whole into memory, empties its TargetCurve elements and writes the result to a
 * new temporary file. Failures inside the try block are thrown as exceptions and end in one
 * message box and a false return.
 */
#include "noah/XmlRepair.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "jet/FilesInUse.h"
#include "shell/MessageBox.h"

namespace orvalis::noahxml {

std::string emptyTargetCurves(const std::string& text) {
  // Left without its closing bracket so that a start tag with attributes matches too; the
  // attributes go with the content.
  static const std::string open = "<TargetCurve";
  static const std::string close = "</TargetCurve>";
  static const std::string empty = "<TargetCurve></TargetCurve>";
  std::string out = text;
  std::size_t start = 0;
  while (true) {
    const std::size_t from = out.find(open, start);
    if (from == std::string::npos) break;
    const std::size_t to = out.find(close, from);
    // An element that is never closed stays as it is, with all after it.
    if (to == std::string::npos) break;
    out.replace(from, to + close.size() - from, empty);
    // Resuming past the 27 characters just put in, so from 10 at 37, keeps the search from finding
    // the same element forever.
    start = from + empty.size();
  }
  return out;
}

bool correctRuleName(const std::string& path, std::string& copyPath) {
  copyPath.clear();
  try {
    // An office this process holds is no export, and is never opened
    // beside the connection (jet/FilesInUse.h).
    if (jet::heldByThisProcess(path)) throw std::runtime_error("The file " + path + " cannot be read.");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("File not found: " + path);
    std::ostringstream whole;
    whole << in.rdbuf();
    if (in.bad()) throw std::runtime_error("The file " + path + " cannot be read.");
    const std::string repaired = emptyTargetCurves(whole.str());

    std::string name = (std::filesystem::temp_directory_path() / "orvalis-noah-export-XXXXXX").string();
    // mkstemp creates the file and overwrites the six X's in name with its real ending.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("No temporary file can be made.");
    copyPath = name;
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the rest is offered again.
    while (written < repaired.size()) {
      const ssize_t n = ::write(fd, repaired.data() + written, repaired.size() - written);
      if (n <= 0) {
        ::close(fd);
        throw std::runtime_error("The repaired copy cannot be written.");
      }
      written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
  } catch (const std::exception& e) {
    messageBox(std::string("correctRuleNameERR: ") + e.what());
    return false;
  }
}

}  // namespace orvalis::noahxml
