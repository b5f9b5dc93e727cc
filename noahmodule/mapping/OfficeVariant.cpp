/*
 * Settles which office database the mapping works on and hands out the connection to it. A variant
 * is filled by one of two factories, and opening then branches on its build: the main program goes
 * straight to the shared connection, while the module first checks the office and remembers, for
 * the life of the process, which ones gave an answer. A check that finds damage or gets no answer
 * ends in a message box and an exception instead of a connection.
 */
#include "mapping/OfficeVariant.h"

#include <mutex>
#include <set>

#include "db/OfficeDamage.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/MappingErrors.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

OfficeVariant OfficeVariant::module(std::string databasePath) {
  OfficeVariant v;
  v.build = MappingBuild::Module;
  v.databasePath = std::move(databasePath);
  return v;
}

// Copies the shell's path and format at the moment of the call, so a variant that is kept does not
// follow a later change of database.
OfficeVariant OfficeVariant::mainProgram() {
  OfficeVariant v;
  v.build = MappingBuild::MainProgram;
  v.databasePath = shellState().currentDatabasePath;
  const std::string& format = shellState().generalDateFormat;
  v.generalDateFormat = format.empty() ? std::string(kDefaultDateFormat) : format;
  return v;
}

std::shared_ptr<jet::Connection> openOfficeDatabase(const OfficeVariant& variant) {
  // The module is a process of its own: the check Orvalis runs when it
  // opens an office, and the person's answer there, do not reach it. It
  // checks the office itself until a check answers, and writes nothing
  // into one found damaged.
  if (variant.build == MappingBuild::Module) {
    static std::mutex checkedMutex;
    static std::set<std::string> checked;
    const std::string key = jet::ConnectionRegistry::canonicalKey(variant.databasePath);
    bool first = false;
    {
      // Held for the lookup alone, not during the check and its boxes; two threads may therefore
      // both check the same office.
      std::lock_guard lock(checkedMutex);
      first = checked.count(key) == 0;
    }
    if (first) {
      const db::OfficeCheck check = db::officeCheckOf(variant.databasePath);
      if (check.busy() || check.finding == db::OfficeCheck::Finding::Unchecked) {
        messageBox(check.busy() ? busyOfficeFromNoahText(variant.databasePath, check.words)
                                : db::uncheckedOfficeText(variant.databasePath, check.words,
                                                          "Nothing was written to it from NOAH."),
                   BoxIcon::Exclamation, check.busy() ? db::kBusyOfficeTitle : std::string());
        throw OfficeRefusalSaid(check.words);
      }
      {
        std::lock_guard lock(checkedMutex);
        // Recorded before the damage is looked at, so a damaged office is announced once, while a
        // busy one has already left above and is checked again.
        checked.insert(key);
      }
      if (check.damaged()) {
        // Later calls skip the check and reach the shared connection, so the damage has to be
        // noted here, before the throw.
        db::rememberDamagedOffice(variant.databasePath, true);
        jet::ConnectionRegistry::refuseWrites(variant.databasePath, true);
        messageBox(damagedOfficeFromNoahText(variant.databasePath, check.words), BoxIcon::Exclamation,
                   db::kDamagedOfficeTitle);
        throw OfficeRefusalSaid(check.words);
      }
    }
  }
  return jet::ConnectionRegistry::shared(variant.databasePath);
}

std::string damagedOfficeFromNoahText(const std::string& path, const std::string& damage) {
  return "The office database '" + path + "' is damaged: " + damage +
         "\n\nNothing is written to it from NOAH. Open it in Orvalis to see what to do.";
}

// With `more` set the text ends "Nothing more was written to it from NOAH.", otherwise "Nothing
// was written to it from NOAH."
std::string busyOfficeFromNoahText(const std::string& path, const std::string& words, bool more) {
  return db::busyOfficeText(path, words, std::string("Nothing ") + (more ? "more " : "") + "was written to it from NOAH.");
}

}  // namespace orvalis::noahmodule
