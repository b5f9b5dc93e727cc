#include "logic/ModuleLists.h"

#include "mapping/AudiogramStore.h"
#include "mapping/ClientStore.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/MappingErrors.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/NoahHandOverSettings.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

namespace {

constexpr std::int16_t kAudiometricTestType = 1;

void showFailure(const std::string& prefix) {
  const Failure f = currentFailure();
  messageBox(prefix + f.description + ". " + std::to_string(f.number));
}

std::string storedDateShown(const jet::Value& value) {
  // Test dates are shown "yyyy/mm/dd", as stored dates read back.
  return storedDateText(value.isNull() ? std::string() : value.asText(), "yyyy/mm/dd");
}

}  // namespace

void ListClientsSessions(ModuleModel& model) {
  std::shared_ptr<noah::Sessions> sessions;
  try {
    auto client = model.ModSvr ? model.ModSvr->currentClient() : nullptr;
    model.listedClient = client;
    model.List2.clear();
    model.List1.clear();
    if (!client) {
      model.changed();
      return;
    }
    auto format100 = model.platform->createDataType();
    format100->setCode(1);
    format100->setFormat(100);
    auto format200 = model.platform->createDataType();
    format200->setCode(1);
    format200->setFormat(200);
    sessions = client->sessions();
    sessions->filter()->clear();
    sessions->filter()->dataTypeList()->add(format100);
    sessions->filter()->dataTypeList()->add(format200);
    for (std::int32_t position = 1; position <= sessions->count(); ++position) {
      auto session = sessions->item(position);
      if (session->actions()->count() > 0)
        model.List2.add("Session  " + std::to_string(session->number()) + ": Created: " + noahDateText(session->date()),
                        position);
    }
    sessions->filter()->clear();
  } catch (...) {
    showFailure("ListClientsSessions_Error: ");
    try {
      if (sessions) sessions->filter()->clear();
    } catch (...) {
    }
  }
  model.changed();
}

void sessionListClicked(ModuleModel& model) {
  if (model.List2.entries.empty() || model.List2.currentIndex < 0) return;
  model.currentSessionPosition = model.List2.entries[static_cast<std::size_t>(model.List2.currentIndex)].itemData;
  ListClientsAudiograms(model, model.currentSessionPosition);
}

void ListClientsAudiograms(ModuleModel& model, std::int32_t index) {
  try {
    model.List1.clear();
    // The session position counts among the listed client's sessions.
    auto client = model.listedClient;
    if (client) {
      auto actions = client->sessions()->item(index)->actions();
      for (std::int32_t position = 1; position <= actions->count(); ++position) {
        auto action = actions->item(position);
        auto type = action->dataType();
        if ((type->format() == 200 && type->code() == 1) || type->format() == 100)
          model.List1.add(action->description() + ". CreateDate: " + noahDateText(action->createDate()) + ". ",
                          position);
      }
    }
  } catch (...) {
    showFailure("ListClientsAudiograms: ");
  }
  model.changed();
}

namespace {

// The office clients the NOAH client may be, as the client copy finds them
// and as the program does at the hand-over: never one known under another
// name, born on another day or holding another number, whose audiograms
// are another person's; every one that fits, by whatever particular.
std::vector<std::int64_t> officeClientsOf(ModuleModel& model, noah::Client& cli) {
  if (cli.firstName().empty() || cli.lastName().empty()) return {};
  auto db = jet::ConnectionRegistry::shared(model.databasePath);
  return import::clientsKnownUnasked(*db, sourceClientOf(clientRecordFromNoah(cli), 0));
}

// Why the list shows no audiograms where several office clients fit: each
// of them, and what makes the person say which.
std::string severalClientsNote(ModuleModel& model, const std::vector<std::int64_t>& clients) {
  auto db = jet::ConnectionRegistry::shared(model.databasePath);
  std::string text = std::to_string(clients.size()) +
                     " clients of the Orvalis database may be this NOAH client, so none of their audiograms are "
                     "listed:";
  for (std::int64_t client : clients) text += "\n- " + import::describedCandidate(*db, client);
  return text + "\n\"Start Orvalis\" or \"Export Audiogram To Orvalis\" asks which of them it is, and the list "
                "shows that client's audiograms from then on.";
}

}  // namespace

std::int32_t FindClientInOrvalis(ModuleModel& model, noah::Client& cli) {
  HourglassScope busy;
  try {
    // Of several that fit none is taken: the list would show one person's
    // audiograms as NOAH's client's, and the program, handed none, asks
    // which.
    const std::vector<std::int64_t> known = officeClientsOf(model, cli);
    return known.size() == 1 ? static_cast<std::int32_t>(known.front()) : -1;
  } catch (...) {
    showFailure("FindClientInOrvalis: ");
    return -1;
  }
}

void ListOrvalisAudiograms(ModuleModel& model) {
  HourglassScope busy;
  ReSetAudiogramOrvalisRegistry(model.settingsFilePath);
  model.List3.clear();
  model.List3Note.clear();
  try {
    auto client = model.ModSvr ? model.ModSvr->currentClient() : nullptr;
    if (client) {
      if (model.databasePath.empty()) {
        messageBox("The Orvalis database is not set.");
      } else {
        std::vector<std::int64_t> known;
        try {
          known = officeClientsOf(model, *client);
        } catch (...) {
          showFailure("FindClientInOrvalis: ");
        }
        const std::int32_t code = known.size() == 1 ? static_cast<std::int32_t>(known.front()) : -1;
        // The program opens the client whose audiograms the list shows.
        SetOrvalisClientOfHandOver(model.settingsFilePath, code);
        if (code != -1) findOrvalisAudiograms(model, code);
        // An empty list says why, where several clients fit.
        if (known.size() > 1) model.List3Note = severalClientsNote(model, known);
      }
    }
  } catch (...) {
    showFailure("ListClientsAudiograms: ");
  }
  model.changed();
}

void findOrvalisAudiograms(ModuleModel& model, std::int32_t cliCode) {
  try {
    auto db = jet::ConnectionRegistry::shared(model.databasePath);
    if (db->scalar("SELECT CliCode FROM Client WHERE CliDel = 0 AND CliCode = ?", {cliCode}).isNull()) return;
    const auto tests = db->query(
        "SELECT Test.TstCode, Test.TstDate, Test.TstTime, Test.TstComment, \"Test Type\".TestType FROM Test "
        "INNER JOIN Client ON Client.CliCode = Test.CliCode "
        "LEFT JOIN \"Test Type\" ON \"Test Type\".TstTypeNo = Test.TstTypeNo "
        "WHERE Test.CliCode = ? AND Test.TstDel = 0 AND Client.CliDel = 0 AND Test.TstTypeNo = ? "
        "ORDER BY Test.TstTypeNo, Test.TstDate, Test.TstCode",
        {cliCode, static_cast<int>(kAudiometricTestType)});
    for (const jet::Row& test : tests) {
      // A test stored from NOAH says so: beside the test it was sent from,
      // the two lines would read alike.
      const jet::Value& comment = test["TstComment"];
      const bool fromNoah = !comment.isNull() && comment.asText().rfind(kFromNoahComment, 0) == 0;
      model.List3.add("Orvalis TEST - " + test["TestType"].asText() + " - " + storedDateShown(test["TstDate"]) + " - " +
                          test["TstTime"].asText() + (fromNoah ? " - from NOAH" : ""),
                      static_cast<std::int32_t>(test["TstCode"].asInteger()));
    }
  } catch (...) {
    showFailure("findOrvalisAudiograms_ERROR: ");
  }
}

}  // namespace orvalis::noahmodule
