// Build step: writes the template office database that the program folder's
// Templates folder receives. Usage: orvalis_make_template <output path>
//
// The template is written beside its place and renamed over it only once
// whole, so a build stopped half-way never leaves a template that a new
// office would be made from.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string_view>

#include "db/OfficeDatabaseFile.h"
#include "jet/DbError.h"

namespace {

constexpr std::string_view kUsage =
    "usage: orvalis_make_template <output path>\n"
    "Writes the template office database, every table of the office empty, at <output path>.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  // An option it does not know is no file name: it would write an office
  // named after it.
  if (argc != 2 || first.empty() || first.front() == '-') {
    std::cerr << kUsage;
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path beside = out.string() + ".new-" + std::to_string(::getpid());
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  std::filesystem::remove(beside, ec);
  try {
    orvalis::db::createTemplateDatabase(beside.string());
  } catch (const orvalis::jet::DbError& e) {
    std::filesystem::remove(beside, ec);
    std::cerr << "orvalis_make_template: " << e.description() << '\n';
    return 1;
  }
  std::filesystem::rename(beside, out, ec);
  if (ec) {
    std::filesystem::remove(beside, ec);
    std::cerr << "orvalis_make_template: could not write '" << out.string() << "': " << ec.message() << '\n';
    return 1;
  }
  return 0;
}
