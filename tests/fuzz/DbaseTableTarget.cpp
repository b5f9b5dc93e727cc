// A table of the older program as anybody's tool may have written it: the
// first two bytes say how many of the rest are the `.dbf` file, and the
// others are its `.dbt` memo file. A damaged table must be refused with its
// error and a damaged memo file cost only notes; nothing may read outside
// the bytes given.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <algorithm>
#include <filesystem>

#include "jet/DbaseFolder.h"
#include "jet/DbError.h"

namespace {

std::filesystem::path tableFolder() {
  static const std::filesystem::path folder = [] {
    auto path = orvalis::fuzz::scratchOffice().folder() / "OldOffice";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

ORVALIS_FUZZ_TARGET(dbase_table) {
  using namespace orvalis::jet;
  const std::size_t split =
      bytes.size() < 2 ? 0 : std::min<std::size_t>(bytes.size() - 2, bytes[0] | (bytes[1] << 8));
  const auto rest = bytes.size() < 2 ? bytes : bytes.subspan(2);
  const auto folder = tableFolder();
  orvalis::fuzz::writeBytes(folder / "CLIENT.DBF", rest.first(split));
  orvalis::fuzz::writeBytes(folder / "CLIENT.DBT", rest.subspan(split));

  try {
    auto old = DbaseFolder::open(folder);
    auto table = old->table("Client");
    for (const Row& row : table->rows()) {
      for (std::size_t i = 0; i < row.size(); ++i) (void)row.at(i).asText();
      (void)table->memoFaultsOf(row);
    }
    if (!table->rows().empty())
      for (const DbaseField& field : table->fields())
        (void)table->rowsWhere(field.name, table->rows().front()[field.name], table->fields().front().name);
  } catch (const DbaseError&) {
  } catch (const DbError&) {
  }
}
