// Which individual aid and which model of the office an aid of an import's
// source is: one matcher for the merge, the older program's and the NOAH XML
// imports.
//
// An aid an earlier run copied is known by where it came from (its link to
// the source's aid, CopiedRecords), whatever its serial number or owner has
// become since. Else an aid is known by its owner, its model and its serial
// number. An aid with a serial number is the owner's aid of that model and
// serial, or else one of them the office holds with no owner (an aid in
// stock, or one whose client was deleted), which then becomes the owner's;
// where the run does not know the owner, any aid of that model and serial
// is it. The office stores one aid of a model and serial number whoever
// owns it: one another client holds is that aid, and the person is asked
// whether to move it, never given a second. An aid
// without a serial number (an empty one, or a name an import gave it for
// want of one: "Auto:" or "OV-Auto: " and a number) is known by its owner
// and model alone: another client's, or an aid with no owner, is never the
// aid of a client. Two aids of one source are two aids: an office aid the
// run found or added for another source aid is never this one, so where the
// source holds k alike aids and the office m, the run adds k - m. Of the
// aids that may be it, one worn on the same ear comes first, then the
// lowest code.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::jet {
class Connection;
}

namespace orvalis::import {

// The owner of an aid of the source, as the run knows it.
inline constexpr std::int64_t kNoOwner = 0;    // none, or not known to the run
inline constexpr std::int64_t kNewOwner = -1;  // a client the run adds, which holds no aid here yet

struct SourceAid {
  std::int64_t model = 0;     // the office's model (HearingAid.AidCode)
  std::string serial;         // as the source holds it; empty when it has none
  std::int64_t owner = kNoOwner;  // the office client that owns it, or kNoOwner, or kNewOwner
  std::string ear;            // "L", "R" or empty
};

// Whether a serial number is none: empty, or one of the names the imports
// give an aid for want of one.
bool isSerialLess(const std::string& serial);

// Whether an office aid stands for another source aid of the run.
using AidsOfRun = std::function<bool(std::int64_t)>;

// The office aids a run has found or added for its source aids.
class TakenAids {
 public:
  bool standsFor(std::int64_t aid) const { return taken_.count(aid) > 0; }
  void take(std::int64_t aid) { taken_.insert(aid); }
  void forget(std::int64_t aid) { taken_.erase(aid); }
  void clear() { taken_.clear(); }
  AidsOfRun asAidsOfRun() const {
    return [this](std::int64_t aid) { return standsFor(aid); };
  }

 private:
  std::set<std::int64_t> taken_;
};

struct HeldAid {
  std::int64_t code = 0;  // 0 when the office holds no such aid
  bool unowned = false;   // held with no owner
};

// The office aid that is `aid`, serial numbers compared as the office
// stores them (cut to the column) and as it compares what people type; an
// aid for which `ofRun` is true is passed over. Reads only.
HeldAid findHeldAid(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun);
// The same, and an aid found with no owner here is given `aid`'s owner.
HeldAid takeHeldAid(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun);

// The aid of `aid`'s model and serial number (it has one) that another
// client of the office holds (not `aid`'s owner, not no one), passing over
// those for which `ofRun` is true; its code and owner, 0 for none. The
// office stores one aid of a model and serial number whoever owns it: an
// aid of the source held here by another client is that aid, passed from
// one client to the other, and the person is asked whether to move it
// (askToMoveAid), never stored twice. Reads only.
struct AidElsewhere {
  std::int64_t code = 0;
  std::int64_t owner = 0;
};
AidElsewhere findAidHeldElsewhere(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun);

// "The hearing aid Vita 3: EL-3 of the client Eva Lund (Client Code: 1)",
// or "... held by no client", as a question names an office aid.
std::string aidDescribed(jet::Connection& office, std::int64_t aid);
// The same without its article: "hearing aid Vita 3: EL-3 of the client ...".
std::string aidNamed(jet::Connection& office, std::int64_t aid);

// "Eva Lund (Client Code: 1)", as a question about an aid names its
// client; "no client" for none.
std::string clientNamed(jet::Connection& office, std::int64_t client);

// What the person answered about an aid held here by another client.
enum class AidMoveAnswer { Move, Keep, Stop };

// Asks whether the office aid `aid`, held by the client `from` here, goes
// to `to` (a client's name as the source holds it, and its code here
// where it has one), as the source (`sourceSide`: "in the imported
// database") holds it now. Yes moves it with its repairs and tests, No
// keeps it where it is (the source's aid is not stored a second time, and
// the answer is kept: rememberAidKept), Cancel stops the import. Ask it
// with no write transaction open.
AidMoveAnswer askToMoveAid(jet::Connection& office, std::int64_t aid, const std::string& to,
                           const std::string& sourceSide, const std::string& title);

// The office aid a source aid is, found without asking: the one an
// earlier run copied it to (`record`, its link: the office aid of the same
// model, held by no one, by the aid's owner here, or by the client the
// link's source client is here; another source's aid of a key alike is not
// it), else the owner's of its model and serial number or one held by no
// one (findHeldAid), else, where the owner is known, one of its model and
// serial number another client holds (a move the person is asked about).
// `officeClientOf` gives the code here of a source client as a link names
// it (below 1 for none); aids for which `ofRun` is true are passed over.
// Reads only.
struct FoundAid {
  std::int64_t code = 0;    // 0: none here
  std::int64_t heldBy = 0;  // its owner here, 0 for none
  bool linked = false;
  std::string linkSeen;  // the source aid as the run that linked it saw it
  // Held by another client than the source aid's owner here, and the
  // person answered at an earlier run of this source to leave it with
  // that client while the source holds it under this owner
  // (rememberAidKept): the run does not ask again.
  bool keptBefore = false;
};
struct SourceRecord;
FoundAid officeAidOf(jet::Connection& office, const SourceRecord& record, const SourceAid& aid,
                     const std::function<std::int64_t(const std::string&)>& officeClientOf, const AidsOfRun& ofRun);

// Asks the person about the office aid `found` for a source aid, before
// the run's unit opens (after `beforeQuestion`, which lets the office
// go): whether to move it to `owner` (a client here) where another client
// holds it, and, where an earlier run linked it and the source changed it
// since (`own`, its own values at the source now, and their fingerprint
// `seen`), whether to take the change (the question names the aid and
// then `which`, " (Orvados Aid Code: A1)"). Nothing when the person
// stopped. Throws jet::DbError.
struct FoundAidAnswers {
  bool moveTo = false;
  bool keptBefore = false;  // not moved, as the person answered at an earlier run
  bool takeChange = false;
};
std::optional<FoundAidAnswers> askAboutFoundAid(jet::Connection& office, const FoundAid& found, std::int64_t owner,
                                                const std::vector<jet::Field>& own, const std::string& seen,
                                                const std::string& which, const std::string& sourceSide,
                                                const std::string& title, const std::function<void()>& beforeQuestion);

// Takes, in the run's unit, what was decided about the office aid `aid`
// found for a source aid (FoundAid): it is given to `owner` (a client here)
// where it is held by no one, or by another client and the person answered
// to move it (`moveTo`); where the person took the source's change
// (`takeChange`), it takes `change`, its own values as the source holds
// them now, but a
// serial number another aid of its model holds (one aid of a model and
// serial number). Each step is logged through `log`: the aid named by
// `name` and `serial` as the source gives them, `sourceSide` ("the
// imported database") and `codes` (" Imported Aid Code: 3.") after it.
// An aid left with another client is remembered so for `record`, the
// source aid (rememberAidKept). False when the aid is gone since it was
// found. Throws jet::DbError.
bool takeFoundAid(jet::Connection& office, std::int64_t aid, const SourceRecord& record, std::int64_t owner,
                  const FoundAidAnswers& answers,
                  const std::vector<jet::Field>& change, const std::string& name, const std::string& serial,
                  const std::string& sourceSide, const std::string& codes,
                  const std::function<void(const std::string&)>& log);

// Keeps, in the run's unit, that the person answered to leave the office
// aid `aid` with the client that holds it here, though the source aid
// `record` is held by `owner` (the source's client's code here): while the
// source holds it so, the next run of the source does not ask again
// (FoundAid::keptBefore). An answer kept before for `record` goes. Throws
// jet::DbError.
void rememberAidKept(jet::Connection& office, const SourceRecord& record, std::int64_t aid, std::int64_t owner);
// Whether that answer is kept for `record`, `aid` and `owner`. Reads only.
bool aidKeptBefore(jet::Connection& office, const SourceRecord& record, std::int64_t aid, std::int64_t owner);

// For the log of an aid found: " It was held here with no owner, and is now
// its client's (Client Code: 7)." where takeHeldAid gave it its owner.
std::string heldWithoutOwnerText(const HeldAid& aid, std::int64_t owner);

// The office model that the source's model `model` of the maker `maker`
// stands for (db::modelOfMaker: the office's code of the source's maker,
// null when the source names none or its maker is not known here, -1 for
// a maker the run adds), names compared as stored, cut to the column, by
// the program's one case rule; a deleted model only `withDeleted`. 0 when
// there is none: a model of another maker is never taken for it.
std::int64_t findHeldModel(jet::Connection& office, const std::string& model, const jet::Value& maker,
                           bool withDeleted);

}  // namespace orvalis::import
