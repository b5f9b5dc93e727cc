#include "support/TempProgramFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvalis::testing {

TempProgramFolder::TempProgramFolder() {
  std::string pattern = (fs::temp_directory_path() / "orvalis-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (const char* home = std::getenv("ORVALIS_HOME")) {
    hadHome_ = true;
    previousHome_ = home;
  }
  ::setenv("ORVALIS_HOME", path_.c_str(), 1);
}

TempProgramFolder::~TempProgramFolder() {
  if (hadHome_)
    ::setenv("ORVALIS_HOME", previousHome_.c_str(), 1);
  else
    ::unsetenv("ORVALIS_HOME");
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path buildDir() {
  // Run by hand, a test binary still writes under its own build folder,
  // never into the folder it was started from (the source tree among them).
  const char* dir = std::getenv("ORVALIS_BUILD_DIR");
  return dir ? fs::path(dir) : fs::path(ORVALIS_TEST_BUILD_DIR);
}

fs::path sourceDir() {
  const char* dir = std::getenv("ORVALIS_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

fs::path artefactFolder(const std::string& suite) {
  fs::path folder = buildDir() / "test-artefacts";
  // A run under another font set or in another language leaves its files in
  // a folder of its own: it runs beside the usual run of the same program,
  // and neither may read the other's half-written file.
  if (const char* fonts = std::getenv("FONTCONFIG_FILE"); fonts && *fonts)
    folder /= "fonts-" + fs::path(fonts).stem().string();
  if (const char* language = std::getenv("LC_ALL"); language && *language) {
    const std::string name = language;
    if (name != "C" && name != "POSIX" && name.rfind("C.", 0) != 0) folder /= "language-" + name;
  }
  folder /= suite;
  fs::create_directories(folder);
  return folder;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
}

}  // namespace orvalis::testing
