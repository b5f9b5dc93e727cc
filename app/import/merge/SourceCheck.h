// What a merge reads of its source, checked before anything is written:
// that the file is whole (SQLite's quick check), and every table the steps
// read by name with the columns they read, so that a damaged source or one
// of a foreign layout is refused whole with its fault named, rather than
// merged silently with rows left behind. Tables that older layouts lack
// altogether are allowed to be absent (none of their rows then exist); a
// table that is present must have every column the copy reads of it.
#pragma once

#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::import::merge {

// Throws DbError naming the source file: NotADatabase with the words of the
// quick check for a damaged file, else NoSuchTable or NoSuchColumn with the
// first table or column the source lacks.
void checkMergeSource(jet::Connection& source, const std::string& sourcePath);

// For each table the merge copies that the source holds, the columns of the
// source that the current table lacks and the copy therefore leaves out:
// one text per table, "Client: CliFoo, CliBar", in the order of the steps.
std::vector<std::string> sourceColumnsLeftOut(jet::Connection& source, jet::Connection& current);

}  // namespace orvalis::import::merge
