// The NOAH module's state and the plain model of its window: the module-wide
// values (settings file, program and database paths, the exported client),
// the document's platform objects and audiogram records, and the lists and
// status panels the window shows. Every module operation works on this
// model; the Qt window only shows it and hands clicks to the operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mapping/AudioSession200.h"
#include "noah/NoahPlatform.h"
#include "shell/NoahHostPresence.h"

namespace orvalis::noahmodule {

// One list control: entries with their item data, which entries are
// selected, and the current entry (-1 when none).
struct ListModel {
  struct Entry {
    std::string text;
    std::int32_t itemData = 0;
    bool selected = false;
  };
  std::vector<Entry> entries;
  int currentIndex = -1;

  void clear() {
    entries.clear();
    currentIndex = -1;
  }
  void add(std::string text, std::int32_t itemData) { entries.push_back({std::move(text), itemData, false}); }
  bool anySelected() const;
  std::vector<std::string> texts() const;
};

// A file the operator is asked to choose.
struct FileChoice {
  std::string title;
  std::string filter;  // "All Files (*)|*|..." pairs
  int filterIndex = 1;
};

struct ModuleModel {
  // Module-wide values.
  std::string moduleFolder;
  std::string settingsFilePath;
  std::string helpFilePath;
  std::string versionText;
  std::string programPath;
  std::string databasePath;
  std::int32_t currentSessionPosition = 0;
  bool exportedClient = false;
  std::int32_t exportedClientCode = -32767;
  // The NOAH client the exported-client code was linked for: the code never
  // serves another client.
  std::string exportedClientIdentity;

  // Held while the document is open, so the main program can tell that the
  // host which wrote the hand-over still runs.
  std::unique_ptr<NoahHostMark> hostMark;

  // The document's platform objects.
  std::shared_ptr<noah::NoahFactory> platform;
  std::shared_ptr<noah::ModuleServer> ModSvr;
  std::shared_ptr<void> keptObject;
  // The client current when the document started.
  std::shared_ptr<noah::Client> startClient;
  // The client whose sessions the lists show (the platform's current client
  // when they were last filled).
  std::shared_ptr<noah::Client> listedClient;

  // The export and import records; every field 0 when the document is made.
  std::unique_ptr<TAudioSession200> exportRecord = std::make_unique<TAudioSession200>();
  std::unique_ptr<TAudioSession200> importRecord = std::make_unique<TAudioSession200>();

  // What the window shows.
  ListModel List1;  // audiograms of the chosen session
  ListModel List2;  // sessions
  ListModel List3;  // office audiograms
  // Why List3 lists no audiograms where several office clients may be the
  // NOAH client; empty otherwise.
  std::string List3Note;
  std::string panel1 = "Client:";
  std::string panel2 = "Database:";

  // What the window supplies: letting window events run during the program
  // search, and choosing a file (nothing when cancelled).
  std::function<void()> processEvents = [] {};
  std::function<std::optional<std::string>(const FileChoice&)> chooseFile = [](const FileChoice&) {
    return std::optional<std::string>();
  };
  // Called whenever a list or panel changed, so the window can show it.
  std::function<void()> changed = [] {};
};

// What tells one NOAH client from another: its number and names. The
// platform may hand out a new object for the same client on every call.
std::string clientIdentity(const std::shared_ptr<noah::Client>& client);

// A NOAH date as the module shows it: "YYYY-MM-DD hh:mm:ss", the date alone
// when it has no time of day, the time alone when it has no date.
std::string noahDateText(const noah::NoahDate& date);

// The same in the office's date and time formats, as a box shows a NOAH
// audiogram's moment beside an office test's.
std::string noahMomentShown(const noah::NoahDate& date);

}  // namespace orvalis::noahmodule
