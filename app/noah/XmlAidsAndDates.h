// Hearing aids of a NOAH XML export stored as office models and client aids,
// and the export's date-and-time texts read as dates and times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/common/CopiedRecords.h"
#include "import/common/ExistingAids.h"
#include "shell/Clock.h"

namespace orvalis::noahxml {

struct XmlHearingAid {
  std::string model;
  std::string serialNo;
  std::string comment;
  std::string ear;  // "L" or "R"
  std::int32_t clientCode = -1;
  // An aid of its model and serial number that another office client
  // holds, as the run found it before it took the office, and whether the
  // person answered to move it to `clientCode`: it is that aid, moved or
  // kept where it is, never stored a second time.
  std::int64_t heldElsewhere = 0;
  bool moveHere = false;
  // The NOAH client number of its client: the aid's copy is linked to it.
  std::string sourceClient;
};

// What a NOAH export knows an aid of a client by: its model and serial
// number, as the office stores them (the export keeps no key of its own).
import::SourceRecord xmlAidRecord(const std::string& clientNumber, const std::string& model,
                                  const std::string& serial);

// Finds or adds the model (by its text cut to the column) and the client's
// aid, by the imports' one aid matcher: an aid already stored is left as it
// is, or, held with no owner, given its owner; one another client holds
// (`heldElsewhere`) is moved to the client or left where it is, as the
// person answered, and never stored twice. The aid is linked to the file's
// client (`sourceClient`). An aid without a serial
// number (the run's "OV-Auto: " names one so) is found by its owner and
// model alone; the aids `run` holds stand for other aids of the run and
// are passed over, and the aid found or added joins them. An aid of a
// client that is one no more (another workstation deleted it) is not
// stored, and that is said. False after a failure it has reported; nothing
// of the aid stays.
bool SaveXMLAidToOrvalis(const XmlHearingAid& aid, import::TakenAids* run = nullptr);

// The date of a NOAH date text "YYYYMMDD...": nothing when the first eight
// characters are no date of the calendar.
std::optional<LocalDateTime> xmlDateText(std::string_view text);
// The time of day of the last eight characters "hh:mm:ss" (or the whole text
// when shorter); nothing when they are no time.
std::optional<LocalDateTime> xmlTimeText(std::string_view text);

// A date shown with the general date format.
std::string shownXmlDate(const std::optional<LocalDateTime>& date);

}  // namespace orvalis::noahxml
