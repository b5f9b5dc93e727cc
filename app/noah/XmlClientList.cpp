/*
 * Reads the clients of a chosen NOAH XML file into a check list sorted by name. SelectXmlFile asks
 * for the path and listXmlFile does the rest: it parses the file, or a repaired copy when the
 * first parse fails, records in noahXmlState which file was parsed, and adds a row for each client
 * with a usable number. Problems end in a message box, not in a result for the caller.
 */
#include "noah/XmlClientList.h"

#include <algorithm>
#include <filesystem>

#include "mapping/MappingErrors.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlAidsAndDates.h"
#include "noah/XmlRepair.h"
#include "noah/XmlValues.h"
#include "shell/MessageBox.h"
#include "textcase/LetterCase.h"

namespace orvalis::noahxml {

// With number 12 and no birth date the name is followed by " (ClientNo 12)"; a known date adds ",
// born " and the date inside the brackets.
std::string ClientCheckList::Row::shown() const {
  return text + " (ClientNo " + std::to_string(clientNo) + (born.empty() ? "" : ", born " + born) + ")";
}

std::size_t ClientCheckList::add(std::string text, std::int32_t clientNo, std::string born) {
  // The list keeps its clients in the order of their names, letter case
  // aside, the same on every workstation.
  const std::string key = letters::foldCase(text);
  // The search relies on rows already being in folded name order. It finds the place after equal
  // names, so clients of the same name keep the order in which they were added.
  auto at = std::upper_bound(rows.begin(), rows.end(), key,
                             [](const std::string& k, const Row& row) { return k < letters::foldCase(row.text); });
  // A new row starts checked. The index returned below holds only until another row is inserted at
  // or before it.
  at = rows.insert(at, Row{std::move(text), clientNo, true, std::move(born)});
  return static_cast<std::size_t>(at - rows.begin());
}

void ClientCheckList::checkAll(bool checked) {
  for (auto& row : rows) row.checked = checked;
}

std::vector<std::string> ClientCheckList::texts() const {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.text);
  return out;
}

// If two rows share a number, the first one in name order decides; a number not in the list counts
// as unchecked.
bool isClientChecked(const ClientCheckList& list, std::int32_t clientNo) {
  for (const auto& row : list.rows)
    if (row.clientNo == clientNo) return row.checked;
  return false;
}

// The list is emptied before the file is looked at, so a file that is missing or does not parse
// leaves no clients of an earlier file on show.
void listXmlFile(ClientCheckList& list, const std::string& path) {
  NoahXmlState& state = noahXmlState();
  state.selectedXmlFilePath = path;
  list.clear();
  try {
    if (!std::filesystem::exists(path)) {
      messageBox("The file '" + path + "' does not exist.");
      return;
    }
    pugi::xml_document document;
    std::string parsedPath = path;
    XmlLoad load = loadXmlFile(document, path);
    if (!load.ok) {
      std::string copy;
      const bool repaired = correctRuleName(path, copy);
      state.repairedXmlCopyPath = copy;
      if (repaired) {
        const XmlLoad second = loadXmlFile(document, copy);
        if (!second.ok) {
          // A copy that does not parse either serves nothing: it goes.
          std::error_code ec;
          // The error code form does not throw, so a failed removal cannot keep the parse message
          // from being shown.
          std::filesystem::remove(copy, ec);
          messageBox(parseFailureText(second));
          return;
        }
        parsedPath = copy;
      } else {
        messageBox(parseFailureText(load));
        return;
      }
    }
    // Set only after a successful parse, and before the clients are counted, so a file without
    // clients is recorded too.
    state.xmlImportPath = parsedPath;
    const pugi::xpath_node_set clients = clientElements(document);
    if (clients.empty()) {
      messageBox("There is no client data to import. Please check your Noah XML export file.  ");
      return;
    }
    // A client without a number that is a whole number cannot be checked
    // or imported: it is named, and the others are listed.
    std::vector<std::string> withoutNumber;
    // Counts every client element from 0, those without a number included, so that a skipped
    // client is named by its place in the file and not in the list.
    std::size_t position = 0;
    for (const pugi::xpath_node& entry : clients) {
      const pugi::xml_node client = entry.node();
      const std::string first = client.attribute("FirstName").value();
      const std::string last = client.attribute("LastName").value();
      const std::optional<std::int32_t> number = xmlClientNumber(client);
      if (!number) withoutNumber.push_back(xmlClientPlace(client, position));
      ++position;
      if (!number) continue;
      list.add(first + " " + last, *number, shownXmlDate(xmlDateText(client.attribute("BirthDate").value())));
    }
    if (!withoutNumber.empty()) {
      const bool one = withoutNumber.size() == 1;
      std::string text = "SelectXmlFile_Error: Type mismatch. " + std::to_string(noahmodule::kTypeMismatch) + " " +
                         (one ? "This client has" : "These clients have") +
                         " no client number (ClientNo) that is a whole number: " +
                         (one ? "it cannot be imported, and is not listed." : "they cannot be imported, and are not listed.") +
                         " The other clients are listed.";
      for (const std::string& place : withoutNumber) text += "\n- " + place;
      messageBox(text);
    }
  } catch (...) {
    const noahmodule::Failure f = noahmodule::currentFailure();
    messageBox("SelectXmlFile_Error: " + f.description + ". " + std::to_string(f.number));
  }
}

void SelectXmlFile(ClientCheckList& list, const std::function<std::optional<std::string>()>& chooseFile) {
  const std::optional<std::string> chosen = chooseFile();
  // A cancelled choice returns before the list or the recorded paths are touched.
  if (!chosen) return;
  listXmlFile(list, *chosen);
}

}  // namespace orvalis::noahxml
