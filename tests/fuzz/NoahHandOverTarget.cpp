// The NOAH hand-over as the program reads it at its start: the settings
// file the NOAH module wrote (or any program, or a person, left), with the
// client and the audiometric test it hands over. Whatever the file holds,
// the start either finds a client of the office (and only a test of that
// client, not deleted) or hands nothing over, and never fails otherwise.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdint>
#include <string>

#include "db/NoahHandOver.h"
#include "jet/Connection.h"
#include "shell/ShellState.h"

ORVALIS_FUZZ_TARGET(noah_handover) {
  using namespace orvalis;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  jet::Connection& office = scratch.office();
  // The client the stored hand-overs name, with an audiometric test and a
  // deleted one.
  static const bool clientMade = [&] {
    const auto client = office.insert("Client", {{"CliName", std::string("Fuzz")},
                                                 {"CliLastName", std::string("Handed")},
                                                 {"CliNo", std::string("77")}});
    office.insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", std::string("2026-12-14")}});
    office.insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDel", 1}});
    return true;
  }();
  (void)clientMade;
  fuzz::writeBytes(shellState().settingsFilePath, bytes);

  std::int32_t client = -1, test = -1;
  const std::int16_t found = db::GetNOAHCondtition(client, test);
  if (found == 1) {
    if (office.scalar("SELECT COUNT(*) FROM Client WHERE CliCode = ? AND CliDel = 0", {client}).asInteger() != 1)
      __builtin_trap();
    if (test != -1 &&
        office.scalar("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND CliCode = ? AND TstDel = 0", {test, client})
                .asInteger() != 1)
      __builtin_trap();
  } else if (client != -1) {
    __builtin_trap();  // a client given back though none was found
  }
  scratch.forgetBoxes();
}
