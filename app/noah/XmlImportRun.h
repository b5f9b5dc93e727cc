// The NOAH XML import run: every checked client of an export stored with its
// hearing aids and format-200 audiograms. The checked clients are matched
// with the office's all at once by the imports' one matcher (the NOAH
// client number the office holds, the birth date, the address or phone);
// where no more than the name, address or phone links two, or the number
// is held under another name or birth date, the operator is asked with
// both sides shown, and a client taken keeps the NOAH number. A client
// without a number is named in the closing message, the others imported.
// An office that takes no write is said in one box before anything is
// asked, and every action of the file is read before the first write: a
// value of the file that ends the run ends it with nothing stored.
//
// Each client is stored whole with its aids and audiograms, the clients in
// slices of a tenth of a second, so that another workstation's save never
// waits for the whole run; a run killed or cut leaves whole clients only,
// and run again it completes what is missing: an audiogram the client
// holds already (the same export imported again) is passed over, and an
// aid or client found again is not added twice. A text cut to its column,
// a date that is none and a client that could not be stored (with its
// aids and audiograms) are named in the closing message. An office client
// matched before the run took the office and deleted by another
// workstation since gets nothing of the file's client, which is said once.
// A store that fails leaves nothing of itself, and what it says is said in
// the closing message, never in a box while the run holds the office. A
// write the office refuses for a cause that refuses every later one too
// (full, read-only, damaged, locked past the wait) stops the run there
// with one box saying what the office holds of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvalis::noahxml {

// What the run did, for its callers and tests.
struct ImportOutcome {
  bool completed = false;       // the run stored every checked client it could (no refusal stopped it)
  int failedStores = 0;         // clients, aids and audiograms that could not be stored
  int clientsTaken = 0;         // checked clients stored or linked to an office client
  int format100Audiograms = 0;  // audiogram actions of format 100, passed over
  int audiogramsHeld = 0;       // audiograms the client held already (an export imported again), passed over
  int audiogramsChanged = 0;    // audiograms an earlier import copied, changed in the file, changed here as answered
  int audiogramsKept = 0;       // and those kept here as they are, as answered
  int audiogramsSentFromOffice = 0;  // office tests sent to NOAH, come back in the export: passed over
  int aidsStored = 0;           // hearing-aid actions stored (or found stored) under their clients
  int audiogramsStored = 0;     // audiograms stored as tests
  // The texts stored cut to their columns: "client 2 (ClientNo 12, Jane
  // Doe): CliAddress (300 characters, 250 kept)".
  std::vector<std::string> cutTexts;
  // Dates and times of the file that are none, stored as no date: "client
  // 2 (ClientNo 12, Jane Doe): BirthDate '19991332'".
  std::vector<std::string> unreadDates;
  // Checked clients that could not be stored and whose failure said no
  // words (no first or last name), whose aids and audiograms stay out with
  // them. A client whose failure was said is named once, by those words.
  std::vector<std::string> clientsNotStored;
  // Clients of the file without a ClientNo that is a whole number: they
  // cannot be listed or checked, and are named, the others imported.
  std::vector<std::string> clientsWithoutNumber;
  // Values of the audiograms an office test has no place for, or keeps
  // otherwise than the file gave them, after their client's place and the
  // audiogram's date: "client 2 (ClientNo 12, Jane Doe), audiogram of
  // 2004-03-15 14:30:00: R. Air HTL, 6000 Hz: did not test, not stored".
  std::vector<std::string> valuesNotStored;
  // Levels of the audiograms stored as the file gave them that stand past
  // the audiogram's scale, after their client's place and the audiogram's
  // date: "client 2 (ClientNo 12, Jane Doe), audiogram of 2004-03-15
  // 14:30:00: R. Air HTL at 1000 Hz holds 130".
  std::vector<std::string> levelsPastScale;
  // What each failure of a client, aid or audiogram said, after its
  // client's place: "client 2 (ClientNo 12, Jane Doe):
  // SaveXMLAidToOrvalis_Error: ...". Said in the closing message, once
  // the run no longer holds the office.
  std::vector<std::string> failureTexts;
};

ImportOutcome ImportXMLFile(const std::string& path, const std::function<bool(std::int32_t)>& isClientChecked);

}  // namespace orvalis::noahxml
