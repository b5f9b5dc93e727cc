#include "db/NoahHandOver.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "db/ClientLinks.h"
#include "db/DatabaseState.h"
#include "import/common/ExistingClients.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/NoahHostPresence.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"

namespace orvalis::db {

namespace {

// A TestCode that is not a whole number.
struct TypeMismatch {};

std::int32_t testCodeFromText(const std::string& text) {
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) throw TypeMismatch{};
  return value;
}

}  // namespace

std::vector<std::int64_t> officeClientsOfNoahClient(jet::Connection& db, const std::string& name,
                                                    const std::string& lastName, const std::string& number,
                                                    const std::string& birthDate) {
  // The module's rule, so that the program opens the client whose
  // audiograms the module listed, and none it took for another person.
  return import::clientsKnownUnasked(db, import::noahSourceClient(0, name, lastName, number, birthDate));
}

namespace {

// A birth date as the hand-over carries it; empty for one that is none.
std::string handedBirthDate(const std::string& text) {
  // (a date alone: the stored form without a time)
  if (text.size() != 10) return {};
  const std::optional<LocalDateTime> day = readStoredDate(text);
  return day && isoDateText(*day) == text ? text : std::string();
}

// The office client the module named, -1 for none or for a text that is no code.
std::int64_t handedOfficeClient(const std::string& text) {
  std::int64_t value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value > 0 ? value : -1;
}

// "John Smith (Client Code: 3), number 7, born 1940/03/03, 2 tests, the
// last of 2024/03/03", as the office shows it beside the others it may be.
std::string shownClient(jet::Connection& db, std::int64_t client) { return import::describedCandidate(db, client); }

// Where several office clients may be the NOAH client, the person says
// which: each in turn, Yes opening it. -1 when they chose none.
std::int64_t askWhichClient(jet::Connection& db, const std::vector<std::int64_t>& clients,
                            const std::string& noahName, const std::string& number, const std::string& born) {
  std::string listed;
  for (std::int64_t client : clients) listed += "\n- " + shownClient(db, client);
  const std::string noah = noahName + " (" + import::describedParticulars({number, born, {}, {}}) + ")";
  for (std::size_t n = 0; n < clients.size(); ++n) {
    const bool last = n + 1 == clients.size();
    const std::string question =
        "NOAH hands over the client " + noah + ", who may be any of " + std::to_string(clients.size()) +
        " clients of this office:" + listed + "\n\nIs it " + shownClient(db, clients[n]) + " (" +
        std::to_string(n + 1) + " of " + std::to_string(clients.size()) + ")?\nYes: this client is opened.\nNo: " +
        (last ? "no client is opened." : "the next of them is shown.") + "\nCancel: no client is opened.";
    const BoxAnswer answer = messageBox(question, BoxButtons::YesNoCancel | BoxIcon::Question, "NOAH Client");
    if (answer == BoxAnswer::Yes) return clients[n];
    if (answer == BoxAnswer::Cancel) return -1;
  }
  return -1;
}

// Why the handed-over test `test` is not one the program opens for the
// client found (`found`, -1 for none) for the NOAH client `noahName`.
std::string whyTestNotOpened(jet::Connection& db, std::int64_t test, std::int64_t found, const std::string& noahName,
                             const std::string& number, const std::string& born) {
  const auto rows = db.query("SELECT TstDel, CliCode FROM Test WHERE TstCode = ?", {jet::Value(static_cast<long long>(test))});
  if (rows.empty() || rows.front().at(0).asBool())
    return "it has been deleted since NOAH listed it.";
  const jet::Value owner = rows.front().at(1);
  const std::int64_t client = owner.isNull() ? 0 : owner.asInteger();
  const auto clients = db.query("SELECT CliDel FROM Client WHERE CliCode = ?", {jet::Value(static_cast<long long>(client))});
  if (clients.empty() || clients.front().at(0).asBool())
    return "its client has been deleted since NOAH listed it.";
  const std::string noah = noahName + " (" + import::describedParticulars({number, born, {}, {}}) + ")";
  if (found > 0)
    return "it is a test of another client of this office (" + shownClient(db, client) + "), not of " +
           shownClient(db, found) + ", whom NOAH's client " + noah + " is.";
  return "its client is now " + shownClient(db, client) + ", who is not NOAH's client " + noah + ".";
}

}  // namespace

std::int16_t GetNOAHCondtition(std::int32_t& clientCode, std::int32_t& testCode) {
  clientCode = -1;
  const std::string& ini = shellState().settingsFilePath;
  if (ReadIniValue(ini, sections::kNoahCondition, "NOAHActive") != "True") return 0;
  // A host that ended without closing the module (killed, crashed, the power
  // gone) left its hand-over standing; it hands nobody over any more.
  if (noahHostState(ini) == NoahHostState::Ended) return 0;
  std::string name = ReadIniValue(ini, sections::kCurrentNoahClient, "Name");
  if (name.empty()) return 0;
  try {
    const std::string middle = ReadIniValue(ini, sections::kCurrentNoahClient, "MiddleName");
    if (!middle.empty()) name += " " + middle;
    const std::string lastName = ReadIniValue(ini, sections::kCurrentNoahClient, "LastName");
    const std::string number = ReadIniValue(ini, sections::kCurrentNoahClient, "CliNo");
    const std::string born = handedBirthDate(ReadIniValue(ini, sections::kCurrentNoahClient, "BirthDate"));
    const std::int64_t named = handedOfficeClient(ReadIniValue(ini, sections::kCurrentNoahClient, "CliCode"));
    if (ReadIniValue(ini, sections::kSelectedAudiogram, "TestSelected") == "True") {
      const std::string code = ReadIniValue(ini, sections::kSelectedAudiogram, "TestCode");
      testCode = code.empty() ? -1 : testCodeFromText(code);
    } else {
      testCode = -1;
    }

    auto db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    // The client as the module finds it: the one it named, where that is
    // still one of the NOAH client's, comes before any namesake; of
    // several, the person says which; none born on another day is opened.
    const std::vector<std::int64_t> clients = officeClientsOfNoahClient(*db, name, lastName, number, born);
    std::int64_t found = -1;
    bool chosenNone = false;
    if (std::find(clients.begin(), clients.end(), named) != clients.end()) {
      found = named;
    } else if (clients.size() == 1) {
      found = clients.front();
    } else if (clients.size() > 1) {
      found = askWhichClient(*db, clients, name + (lastName.empty() ? "" : " " + lastName), number, born);
      chosenNone = found <= 0;
      // The answer is kept for the pair: the module's list, the next
      // hand-over and a copy of the client take it without asking again.
      // An office that takes no write still opens the client chosen.
      if (found > 0) try {
          import::rememberChosenClient(*db, import::noahSourceClient(0, name, lastName, number, born), found);
        } catch (const jet::DbError&) {
        }
    }
    std::int16_t result = 0;
    if (found > 0) {
      clientCode = static_cast<std::int32_t>(found);
      result = 1;
    }
    // The handed-over test opens only when it is one of this client's tests;
    // where it does not, the person hears why (a colleague deleted it, or
    // deleted, renamed or changed its client since NOAH listed it), unless
    // they chose no client themselves.
    if (testCode != -1) {
      jet::Value test = clientCode == -1
                            ? jet::Value()
                            : db->scalar("SELECT TstCode FROM Test WHERE TstCode = ? AND CliCode = ? AND TstDel = 0",
                                         {testCode, clientCode});
      if (test.isNull()) {
        if (!chosenNone)
          messageBox("The audiogram NOAH handed over (Test Code " + std::to_string(testCode) + ") was not opened: " +
                         whyTestNotOpened(*db, testCode, clientCode, name + (lastName.empty() ? "" : " " + lastName),
                                          number, born),
                     BoxButtons::OK | BoxIcon::Information, "NOAH Client");
        testCode = -1;
      }
    }
    return result;
  } catch (const jet::DbError& e) {
    clientCode = -1;
    showDatabaseMessage("GetNOAHCondtition_ERROR: " + e.description() + ". " + std::to_string(e.number()));
    return 0;
  } catch (const TypeMismatch&) {
    clientCode = -1;
    showDatabaseMessage("GetNOAHCondtition_ERROR: Type mismatch. 13");
    return 0;
  }
}

}  // namespace orvalis::db
