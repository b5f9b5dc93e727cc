#include "db/NoahHandOver.h"

#include <charconv>
#include <string>

#include "db/ClientLinks.h"
#include "db/DatabaseState.h"
#include "db/QueryBuilder.h"
#include "jet/ConnectionRegistry.h"
#include "shell/IniSettings.h"
#include "shell/NoahHostPresence.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"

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

std::int64_t officeClientOfNoahClient(jet::Connection& db, const std::string& name, const std::string& lastName,
                                      const std::string& number) {
  jet::Params params;
  const std::string same = sameTexts({{"CliName", name}, {"CliLastName", lastName}, {"CliNo", number}}, params);
  const jet::Value found =
      db.scalar("SELECT CliCode FROM Client WHERE " + same + " AND CliDel = 0 ORDER BY CliCode LIMIT 1", params);
  if (!found.isNull()) return found.asInteger();
  // A NOAH client the person linked to a client of this office that holds
  // another name or number: as they confirmed it, under this name and
  // number. Never by the number alone: an office types its own numbers in
  // the same column, and a renamed NOAH client is put to the person by the
  // next copy of it before the hand-over takes it.
  return rememberedNoahClient(db, number, name, lastName);
}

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
    if (ReadIniValue(ini, sections::kSelectedAudiogram, "TestSelected") == "True") {
      const std::string code = ReadIniValue(ini, sections::kSelectedAudiogram, "TestCode");
      testCode = code.empty() ? -1 : testCodeFromText(code);
    } else {
      testCode = -1;
    }

    auto db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    // The names compare as the NOAH module's client copy compares them; the
    // number is the one the copy keeps on the client it links, or the link
    // the person confirmed there.
    const std::int64_t found = officeClientOfNoahClient(*db, name, lastName, number);
    std::int16_t result = 0;
    if (found > 0) {
      clientCode = static_cast<std::int32_t>(found);
      result = 1;
    }
    // The handed-over test opens only when it is one of this client's tests.
    if (testCode != -1) {
      jet::Value test = clientCode == -1
                            ? jet::Value()
                            : db->scalar("SELECT TstCode FROM Test WHERE TstCode = ? AND CliCode = ? AND TstDel = 0",
                                         {testCode, clientCode});
      if (test.isNull()) testCode = -1;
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
