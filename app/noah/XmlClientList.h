// The import window's client list and the choice of a file: the export's
// clients listed with a check box each, sorted by their names without regard
// to case, each with its client number and birth date; the import asks the
// list whether a client number is checked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvalis::noahxml {

struct ClientCheckList {
  struct Row {
    std::string text;  // first name, a blank, last name
    std::int32_t clientNo = 0;
    bool checked = true;
    std::string born;  // the birth date as shown, empty when the file gives none
    // What the list shows: the name, then what tells namesakes apart,
    // "John Smith (ClientNo 7, born 1950/01/01)".
    std::string shown() const;
  };
  std::vector<Row> rows;

  // Adds a checked row at its sorted place; returns its index.
  std::size_t add(std::string text, std::int32_t clientNo, std::string born = {});
  void clear() { rows.clear(); }
  void checkAll(bool checked);
  std::vector<std::string> texts() const;
};

// True when the first row carrying the number is checked.
bool isClientChecked(const ClientCheckList& list, std::int32_t clientNo);

// Asks for a file through `chooseFile` (nothing when cancelled), loads it
// (repairing it once when the reader rejects it) and lists its clients.
// Updates the selection paths of the program-wide state.
void SelectXmlFile(ClientCheckList& list, const std::function<std::optional<std::string>()>& chooseFile);

// Lists the clients of the file at `path` (already chosen) into the list.
void listXmlFile(ClientCheckList& list, const std::string& path);

}  // namespace orvalis::noahxml
