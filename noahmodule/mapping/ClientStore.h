// Copying a NOAH client into the office database: the client's data in a
// transfer record, stored as a new office client or linked to the office
// client it is. The module copies the current NOAH client;
// the main program's XML import fills the same record from an export file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/common/ExistingClients.h"
#include "mapping/OfficeVariant.h"
#include "noah/NoahPlatform.h"
#include "shell/Clock.h"

namespace orvalis::noahmodule {

struct ClientTransferRecord {
  std::string name;  // first name, then " " and the middle name when there is one
  std::string lastName;
  std::string number;
  std::optional<LocalDateTime> birthDate;
  std::optional<LocalDateTime> registrationDate;
  std::optional<LocalDateTime> lastEntryDate;
  std::string physician;
  std::string address;
  std::string city;
  std::string state;
  std::string zip;
  std::string phone1;
  std::string phone2;
  std::string cellPhone;
  std::string officePhone;
  std::string insuranceAgency;
  std::string insurancePolicyNumber;  // stored by the main program only
  std::string insurancePhone;
  std::string email;
  std::int16_t gender = 0;  // 1, 2 or another value
};

// A text of the record cut to the size of its column.
struct CutClientText {
  std::string column;
  std::size_t characters = 0;  // the text's
  std::size_t kept = 0;        // the column's size
};

inline constexpr std::int16_t kAskBeforeDuplicate = 0;
inline constexpr std::int16_t kTakeExistingClient = 1;
inline constexpr std::int32_t kNoOfficeClient = -1;
// Nothing stored: the office refused the copy (damaged, busy) and that was
// said in its one box; the command stops without a word more.
inline constexpr std::int32_t kOfficeRefused = -2;

// True when the record has a first and a last name; otherwise says that a
// NOAH client must have both ("Can Not Save to Orvalis") and is false. A
// run that stores many clients asks it of each before it takes the office.
bool clientNamesGiven(const ClientTransferRecord& record);

// True when a phone text may be stored: empty, the empty input mask
// "(___) ___ ____", or at least eight characters whose last eight are three
// digits, any separator and four digits.
bool checkPhoneFormat(const std::string& phone);

// The record as a client of a source for the imports' one matcher: the same
// NOAH client number held here is a firm link, as is the birth date; an
// office client holding another number is at most a weak one.
import::SourceClient sourceClientOf(const ClientTransferRecord& record, std::int64_t key);

// The question about an office client that `match` links to the record by
// no more than the name, address or phone, that holds another number, or
// that holds the record's NOAH number under another name or birth date,
// with both sides shown and what each answer does. True for Yes: a new
// client is wanted; No takes the client found here, which keeps the NOAH
// number. Where the client here holds the NOAH number or the audiograms an
// earlier import copied, No is the default: Enter adds no second copy.
// Where several office clients may be the NOAH client (`candidates`, the
// match among them, as ClientMatches::candidatesOf gives them), the
// question lists each, with its number, birth date and tests, and says
// which it asks about; Yes then shows the next before a client is added.
bool askNewClientOfSameName(jet::Connection& db, const ClientTransferRecord& record, const import::ClientMatch& match,
                            const OfficeVariant& variant, const std::vector<std::int64_t>& candidates = {});

// Links the record to an office client by the imports' one matcher (never a
// deleted one): a client it is firmly linked to (the NOAH number it holds,
// the birth date, the name the same) is taken; one linked by no more than
// the name, address or phone, holding another number, or holding the NOAH
// number under another name or birth date, is put to the operator with
// both sides shown, in either mode (a match on a name alone is never taken
// without asking), and the next such client after a Yes; with none taken,
// a new client is added. The question comes before the store takes the
// office. The link to a client taken is kept (keepNoahLink).
// Returns the office client's CliCode, or -1 when nothing was stored or
// taken (missing names, a failure, both already reported). The module's
// build empties phones that fail the check and confirms the store; the main
// program's keeps phones, stores the policy number and shows nothing after
// a store. A text longer than its column is stored cut to it; `cuts`, when
// given, hears of each. In the module's build an office found damaged or
// busy is said in its one box and OfficeRefusalSaid thrown; a lock met
// while writing is thrown as it is (a jet::DbError), for the command to
// say once.
std::int32_t SaveClientToOrvalis(ClientTransferRecord& record, std::int16_t mode, const OfficeVariant& variant,
                                 std::vector<CutClientText>* cuts = nullptr);

// Keeps the link of the record (the source client `key` of `matches`) to
// the office client it was taken as: the NOAH client number on that client
// where it holds none (a number it holds is the office's own, or another
// link's, and stays), and the pair where the operator confirmed it though
// the two differ, so that the next copy, the hand-over and the module's
// lists find it again without asking.
void keepNoahLink(jet::Connection& db, const import::ClientMatches& matches, std::int64_t key,
                  const ClientTransferRecord& record);

// Stores the record as a new office client, without looking for one of the
// same name (the main program's XML import has matched it already). Returns
// the new CliCode, or -1 when nothing was stored (missing names, a failure,
// both reported). A text longer than its column is stored cut to it.
std::int32_t AddClientToOrvalis(ClientTransferRecord& record, const OfficeVariant& variant,
                                std::vector<CutClientText>* cuts = nullptr);

// The module's copy of a NOAH client: fills the record from the client object
// and stores it. Returns the office client code, -1, or kOfficeRefused
// after the one box that says the office damaged or busy.
std::int32_t ImportClientToOrvalis(const std::shared_ptr<noah::Client>& client, std::int16_t mode,
                                   const OfficeVariant& variant);

// The record as the module fills it from a NOAH client.
ClientTransferRecord clientRecordFromNoah(noah::Client& client);

}  // namespace orvalis::noahmodule
