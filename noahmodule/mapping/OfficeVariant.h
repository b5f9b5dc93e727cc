// Which program stores and reads office records through the mapping, and on
// which database. The module and the main program share one code; where
// their behaviour differs, the code asks the variant.
#pragma once

#include <memory>
#include <string>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::noahmodule {

enum class MappingBuild { Module, MainProgram };

struct OfficeVariant {
  MappingBuild build = MappingBuild::Module;
  std::string databasePath;
  // The main program's general date format, for the dates it shows.
  std::string generalDateFormat = "yyyy/mm/dd";

  bool isModule() const { return build == MappingBuild::Module; }

  // The module on its own office database path.
  static OfficeVariant module(std::string databasePath);
  // The main program on its current database, with its general date format.
  static OfficeVariant mainProgram();
};

// The connection to the variant's database (shared per file). The module
// checks an office the first time it opens it and says one it finds
// damaged (`damageSaid`, given, becomes true then): nothing is written into
// it from NOAH.
std::shared_ptr<jet::Connection> openOfficeDatabase(const OfficeVariant& variant, bool* damageSaid = nullptr);
// What the module says when the office it is to write into is damaged.
std::string damagedOfficeFromNoahText(const std::string& path, const std::string& damage);

}  // namespace orvalis::noahmodule
