// Build step: writes the template office database that the program folder's
// Templates folder receives. Usage: orvalis_make_template <output path>
#include <filesystem>
#include <iostream>

#include "db/OfficeDatabaseFile.h"
#include "jet/DbError.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orvalis_make_template <output path>\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out.parent_path(), ec);
  std::filesystem::remove(out, ec);
  try {
    orvalis::db::createTemplateDatabase(out.string());
  } catch (const orvalis::jet::DbError& e) {
    std::cerr << "orvalis_make_template: " << e.description() << '\n';
    return 1;
  }
  return 0;
}
