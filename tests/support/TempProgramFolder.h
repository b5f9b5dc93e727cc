// A fresh program folder per test: a temporary directory that ORVALIS_HOME
// points at while the object lives, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace orvalis::testing {

class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
  std::string previousHome_;
  bool hadHome_ = false;
};

// The build tree and source tree, as CTest hands them to every test.
std::filesystem::path buildDir();
std::filesystem::path sourceDir();

// The folder (created) where a suite leaves screenshots and other files for a
// person to look at: <build>/test-artefacts/<suite>, or
// <build>/test-artefacts/fonts-<set>/<suite> in a run under a font set of the
// tests' own (FONTCONFIG_FILE). Never committed.
std::filesystem::path artefactFolder(const std::string& suite);

// Reads a whole file as text ("" when missing).
std::string readFile(const std::filesystem::path& file);
// Writes a whole file, creating its folder.
void writeFile(const std::filesystem::path& file, const std::string& content);

}  // namespace orvalis::testing
