// Reading a PDF back with poppler's command-line tools, and the Qt
// application the PDF printer needs for its fonts.
#pragma once

#include <QGuiApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace orvalis::testing {

inline std::string quoted(const std::filesystem::path& path) {
  std::string text = "'";
  for (char c : path.string()) {
    if (c == '\'') {
      text += "'\\''";
    } else {
      text += c;
    }
  }
  return text + "'";
}

// The standard output of a shell command.
inline std::string commandOutput(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  std::array<char, 4096> buffer;
  size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) output.append(buffer.data(), read);
  return output;
}

inline std::string pdfText(const std::filesystem::path& pdf) {
  return commandOutput("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null");
}

inline std::string pdfInfo(const std::filesystem::path& pdf) {
  return commandOutput("pdfinfo " + quoted(pdf) + " 2>/dev/null");
}

// The pages pdfinfo's words `info` count; 0 where it could not read the file.
inline int pdfPageCountIn(const std::string& info) {
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// The pages of a PDF as pdfinfo counts them; 0 for a file it cannot read.
inline int pdfPageCount(const std::filesystem::path& pdf) { return pdfPageCountIn(pdfInfo(pdf)); }

// One QGuiApplication for the whole test program (offscreen under CTest).
inline void ensureGuiApplication() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "orvalis-test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

}  // namespace orvalis::testing
