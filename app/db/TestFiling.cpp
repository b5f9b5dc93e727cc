#include "db/TestFiling.h"

#include "shell/helpers/BusyPointer.h"

namespace orvalis::db {

TestFiling TestFiling::newAidTest(std::optional<std::int64_t> owner, std::int64_t aid) {
  TestFiling filing;
  filing.client = owner;
  filing.aid = aid;
  filing.aidOwner = owner;
  return filing;
}

TestFiling TestFiling::newClientTest(std::int64_t client) {
  TestFiling filing;
  filing.client = client;
  return filing;
}

TestFiling TestFiling::storedTestOf(std::int64_t test) {
  TestFiling filing;
  filing.storedTest = test;
  return filing;
}

std::optional<std::int64_t> keyOrNone(std::int64_t key) {
  return key > 0 ? std::optional<std::int64_t>(key) : std::nullopt;
}

StillAsShown stillAsFiled(const TestFiling& filing) {
  StillAsShown shown;
  // The client first: deleting a client also takes its aids from it, and
  // the box then names the client, which is what went.
  if (filing.client) stillAClient(shown, *filing.client);
  if (filing.aid) {
    stillAnAid(shown, *filing.aid);
    stillOwnedBy(shown, *filing.aid, filing.aidOwner);
  }
  if (filing.storedTest) shown.live("test", "Test", "TstCode", "TstDel", *filing.storedTest);
  return shown;
}

bool writeTestAsFiled(jet::Connection& db, const TestFiling& filing, const std::function<void()>& write,
                      const std::string& notDone, const std::string& after) {
  const Acted acted = actOnStillAsShown(db, stillAsFiled(filing), [&] {
    write();
    return true;
  });
  if (acted.written) return true;
  // As an error box does: no hourglass stays up over the box.
  clearMousePointers();
  const Departure& departure = *acted.departure;
  if (departure.record == "hearing aid")
    tellAidChanged(db, departure.key, notDone, after);
  else
    tellDeparture(departure, notDone, after);
  return false;
}

}  // namespace orvalis::db
