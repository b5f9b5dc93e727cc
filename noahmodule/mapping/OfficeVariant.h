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
// checks an office until a check has answered: one found damaged is said
// once and nothing is written into it from NOAH; one busy with another
// workstation's save (or that could not be checked) is said, with "try
// again", and checked again the next time. Either way the command stops
// there: OfficeRefusalSaid is thrown after the box.
std::shared_ptr<jet::Connection> openOfficeDatabase(const OfficeVariant& variant);
// What the module says when the office it is to write into is damaged.
std::string damagedOfficeFromNoahText(const std::string& path, const std::string& damage);
// What the module says when the office is busy (db::busyOfficeText):
// nothing was written to it from NOAH.
std::string busyOfficeFromNoahText(const std::string& path, const std::string& words, bool more = false);

}  // namespace orvalis::noahmodule
