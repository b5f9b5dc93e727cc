#include "noah/XmlImportRun.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "db/SameStoredTest.h"
#include "db/StillAsShown.h"
#include "db/StoredAudiogramLevels.h"
#include "db/TestDeletion.h"
#include "db/ClientLinks.h"
#include "import/common/CommitSlices.h"
#include "import/common/CopiedRecords.h"
#include "import/common/ImportClosing.h"
#include "import/common/ExistingAids.h"
#include "import/common/ExistingClients.h"
#include "db/HeldModels.h"
#include "import/common/ImportReporting.h"
#include "import/common/OfficeImportMark.h"
#include "jet/ConnectionRegistry.h"
#include "jet/DbError.h"
#include "jet/SchemaCatalogue.h"
#include "jet/Transaction.h"
#include "mapping/AudiogramStore.h"
#include "mapping/ClientStore.h"
#include "mapping/MappingErrors.h"
#include "mapping/OfficeColumns.h"
#include "mapping/ResetTemplates.h"
#include "noah/MeasCondFromXml.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlAidsAndDates.h"
#include "noah/XmlValues.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/RecordFailures.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "textcase/Utf8.h"

namespace orvalis::noahxml {

namespace {

using namespace noahmodule;

// Texts that are not UTF-8 are refused, numbered as an invalid argument:
// stored as they stand they would be names no window can show or find.
constexpr std::int32_t kInvalidText = 5;

// A value of the file that ends the run, with the place where it stands so
// that the operator can find it: the element, the attribute and its text.
class RefusedXmlValue : public MappingError {
 public:
  RefusedXmlValue(const MappingError& error, const pugi::xml_node& element, std::string attribute,
                  std::optional<std::string> value)
      : MappingError(error.number(), error.description()),
        element(element),
        attribute(std::move(attribute)),
        value(std::move(value)) {}
  pugi::xml_node element;
  std::string attribute;            // empty when the element itself is refused
  std::optional<std::string> value;  // the text, when it may be shown
};

[[noreturn]] void outOfRange(const pugi::xml_node& element) {
  throw RefusedXmlValue(MappingError(kSubscriptOutOfRange, "Subscript out of range"), element, {}, std::nullopt);
}

// An attribute's text; a text that is not UTF-8 ends the run.
std::string text(const pugi::xml_node& node, const char* attribute) {
  const char* value = node.attribute(attribute).value();
  if (!utf8::isValid(value))
    throw RefusedXmlValue(MappingError(kInvalidText, "Invalid procedure call or argument: the text is not UTF-8"), node,
                          attribute, std::nullopt);
  return value;
}

// An attribute's whole number of `bits`; a value that is none ends the run.
std::int32_t wholeNumber(const pugi::xml_node& element, const char* name, int bits) {
  const pugi::xml_attribute attribute = element.attribute(name);
  try {
    return xmlWholeNumber(attribute, bits);
  } catch (const MappingError& e) {
    throw RefusedXmlValue(e, element, name, std::string(attribute.value()));
  }
}

std::int16_t number16(const pugi::xml_node& element, const char* name) {
  return static_cast<std::int16_t>(wholeNumber(element, name, 16));
}

// Where the failure being handled stands, for the error box; empty when it
// is no value of the file. Call only inside a catch block.
std::string placeOfFailure(const std::string& client, const std::string& fileText) {
  std::string place = client;
  try {
    throw;
  } catch (const RefusedXmlValue& e) {
    if (!place.empty()) place += ", ";
    place += std::string("element ") + e.element.name();
    if (!e.attribute.empty()) {
      place += ", attribute " + e.attribute;
      if (e.value && utf8::isValid(*e.value)) place += " = \"" + firstCharacters(*e.value, 40) + "\"";
    }
    if (const int line = lineOfNode(e.element, fileText); line > 0) place += ", line " + std::to_string(line);
  } catch (...) {
  }
  return place;
}

// Whether the failure being handled is the office refusing a write for a
// cause that refuses every later one too. Call only inside a catch block.
bool officeRefusedEveryLaterWrite() {
  try {
    throw;
  } catch (const jet::DbError& e) {
    return jet::refusesEveryLaterWrite(e.kind());
  } catch (...) {
    return false;
  }
}

EnTPointStatus statusOf(const std::string& t) {
  static const std::pair<const char*, EnTPointStatus> table[] = {
      {"UnKnown", ps_UnKnown},       {"NoStatus", ps_NoStatus},         {"AlwaysResponse", ps_AlwaysResponse},
      {"NoResponse", ps_NoResponse}, {"NotMeasurable", ps_NotMeasurable}, {"DidNotTest", ps_DidNotTest},
      {"CouldNotTest", ps_CouldNotTest}, {"user1", ps_user1}, {"User1", ps_user1}, {"user2", ps_user2},
      {"User2", ps_user2},           {"user3", ps_user3},               {"User3", ps_user3}};
  for (const auto& [name, value] : table)
    if (t == name) return value;
  return ps_NoStatus;
}

// Point k of a tone audiogram from a TonePoint element; `audiogram` is null
// past the array, where any store is an error.
void readTonePoint(TToneTHRAudiogram* audiogram, std::size_t k, const pugi::xml_node& e, bool ucl) {
  if (!audiogram || k >= audiogram->Curve.size()) outOfRange(e);
  TTonePoint& p = audiogram->Curve[k];
  if (!e.attribute("Freq1")) {
    p.Freq1 = kNoValue;
    return;
  }
  p.Freq1 = number16(e, "Freq1");
  p.Freq2 = e.attribute("Freq2") ? number16(e, "Freq2") : kNoValue;
  const bool intensity1 = static_cast<bool>(e.attribute("Intensity1"));
  p.Intensity1 = intensity1 ? number16(e, "Intensity1") : kNoValue;
  if (!intensity1 && ucl) return;
  p.Intensity2 = e.attribute("Intensity2") ? number16(e, "Intensity2") : kNoValue;
  const pugi::xml_attribute status = e.attribute("Status");
  p.Status = status ? statusOf(status.value()) : ps_UnKnown;
}

template <class Audiogram>
void readSpeechPoint(Audiogram* audiogram, std::size_t k, const pugi::xml_node& e) {
  static const char* names[] = {"Intensity1", "Intensity2", "ScorePct", "Words"};
  bool any = false;
  for (const char* name : names) any = any || static_cast<bool>(e.attribute(name));
  if (!any) return;  // stores nothing, wherever it stands
  if (!audiogram || k >= audiogram->Curve.size()) outOfRange(e);
  TSpeechPoint& p = audiogram->Curve[k];
  if (e.attribute("Intensity1")) p.Intensity1 = number16(e, "Intensity1");
  if (e.attribute("Intensity2")) p.Intensity2 = number16(e, "Intensity2");
  if (e.attribute("ScorePct")) p.ScorePct = number16(e, "ScorePct");
  if (e.attribute("Words")) p.Words = number16(e, "Words");
}

// The audiograms of one kind of an action into their array.
template <class Array, class ReadPoint>
void readKind(const pugi::xml_node& action, const char* path, Array& audiograms, const char* pointName,
              ReadPoint readPoint) {
  std::size_t n = 0;
  for (const pugi::xpath_node& found : action.select_nodes(path)) {
    const pugi::xml_node element = found.node();
    auto* audiogram = n < audiograms.size() ? &audiograms[n] : nullptr;
    ++n;
    const pugi::xml_node first = element.first_child();
    if (!first) continue;
    if (std::string(first.name()) == "MeasCond") {
      if (!audiogram) outOfRange(element);
      readMeasCondToAudSession(audiogram->measCond, first);
    }
    std::size_t k = 0;
    for (pugi::xml_node child = first.next_sibling(); child; child = child.next_sibling(), ++k)
      if (std::string(child.name()) == pointName) readPoint(audiogram, k, child);
  }
}

void readAudiogramAction(const pugi::xml_node& action, TAudioSession200& record) {
  clearAudioSession(record);
  readKind(action, "Audiogram2xx/ToneTHRAudiogram", record.ToneTHRAudiogram, "TonePoint",
           [](TToneTHRAudiogram* a, std::size_t k, const pugi::xml_node& e) { readTonePoint(a, k, e, false); });
  readKind(action, "Audiogram2xx/ToneUCLAudiogram", record.ToneUCLAudiogram, "TonePoint",
           [](TToneUCLAudiogram* a, std::size_t k, const pugi::xml_node& e) { readTonePoint(a, k, e, true); });
  auto speech = [](auto* a, std::size_t k, const pugi::xml_node& e) { readSpeechPoint(a, k, e); };
  readKind(action, "Audiogram2xx/SpeechSRTAudiogram", record.SpeechSRTAudiogram, "SpeechPoint", speech);
  readKind(action, "Audiogram2xx/SpeechUCLAudiogram", record.SpeechUCLAudiogram, "SpeechPoint", speech);
  readKind(action, "Audiogram2xx/SpeechMCLAudiogram", record.SpeechMCLAudiogram, "SpeechPoint", speech);
  readKind(action, "Audiogram2xx/SpeechDLAudiogram", record.SpeechDLAudiogram, "SpeechPoint", speech);
}

// A date text of the file that is set and yet no date, named for the
// closing message: `place`, its attribute and its text.
void noteUnreadDate(std::vector<std::string>& unread, const std::string& place, const pugi::xml_node& node,
                    const char* attribute, const char* what = "") {
  const std::string value = text(node, attribute);
  unread.push_back(place + ": " + attribute + what + " '" + firstCharacters(value, 40) +
                   (jet::characterCount(value) > 40 ? "...'" : "'"));
}

bool isBlank(const std::string& value) { return value.find_first_not_of(' ') == std::string::npos; }

ClientTransferRecord clientRecord(const pugi::xml_node& client, std::size_t position, const std::string& place,
                                  std::vector<std::string>& unreadDates) {
  ClientTransferRecord r;
  const std::string index = std::to_string(position);
  r.name = client.attribute("FirstName") ? text(client, "FirstName") : "UnknownFirstName_" + index;
  r.lastName = client.attribute("LastName") ? text(client, "LastName") : "UnknownLastName_" + index;
  r.address = text(client, "Address1");
  for (const char* more : {"Address2", "Address3"})
    if (client.attribute(more)) r.address += " " + text(client, more);
  if (client.attribute("BirthDate")) {
    const std::string born = text(client, "BirthDate");
    r.birthDate = xmlDateText(born);
    if (!r.birthDate && !isBlank(born)) noteUnreadDate(unreadDates, place, client, "BirthDate");
  }
  r.city = text(client, "City");
  r.state = text(client, "State");
  r.zip = text(client, "Zip");
  if (client.attribute("Sex")) r.gender = number16(client, "Sex");
  r.number = text(client, "ClientNo");
  r.phone1 = text(client, "PhoneHome");
  r.officePhone = text(client, "PhoneWork");
  r.phone2 = text(client, "PhoneFax");
  r.email = text(client, "EMail");
  r.insuranceAgency = text(client, "Alpha1");
  r.insurancePolicyNumber = text(client, "Alpha2");
  r.physician = text(client, "Alpha6");
  return r;
}

// An action of the file as read, before anything of it is stored.
struct ActionRead {
  enum class Kind { PassedOver, HearingAid, Audiogram, Format100 };
  Kind kind = Kind::PassedOver;
  TestWhen when;
  bool whenUnread = false;  // LastModifiedDate set and yet no date and time
  std::string description;
  const char* ear = "";
  std::string model, serialNo;  // of a hearing aid, as the file gives them
};

// Reads one action whole, an audiogram into `record`. Every value of the
// file that ends the run is met here, so that one reading of all actions
// before the first write finds it with nothing stored.
ActionRead readAction(const pugi::xml_node& action, TAudioSession200& record) {
  ActionRead read;
  if (!action.attribute("DataTypeCode") || !action.attribute("DataFmtCodeStd")) return read;
  const std::int32_t type = wholeNumber(action, "DataTypeCode", 32);
  const std::int32_t format = wholeNumber(action, "DataFmtCodeStd", 32);
  if (auto modified = action.attribute("LastModifiedDate")) {
    read.when.date = xmlDateText(modified.value());
    read.when.time = xmlTimeText(modified.value());
    read.whenUnread = !isBlank(modified.value()) && (!read.when.date || !read.when.time);
  }
  read.description = text(action, "Description");
  const std::int16_t removed = action.attribute("Removed") ? number16(action, "Removed") : 0;
  if (removed != 0) return read;
  if (type == 129 || type == 130) {
    read.kind = ActionRead::Kind::HearingAid;
    read.ear = type == 129 ? "L" : "R";
    const pugi::xml_node device = action.first_child();
    if (device && std::string(device.name()) == "HADev1xx") {
      read.model = text(device, "TypeName");
      read.serialNo = text(device, "SerialNo");
    }
  } else if (type == 1 && format == 200) {
    read.kind = ActionRead::Kind::Audiogram;
    // Named in the closing message when it is no date: a text that is not
    // UTF-8 ends the run first.
    if (read.whenUnread) (void)text(action, "LastModifiedDate");
    readAudiogramAction(action, record);
  } else if (type == 1 && format == 100) {
    read.kind = ActionRead::Kind::Format100;
  }
  return read;
}

// The actions of a client element, session by session, in the order of the file.
template <class Visit>
void forEachAction(const pugi::xml_node& client, Visit visit) {
  const pugi::xml_node holder = client.first_child();
  if (!holder || !holder.first_child() || std::string(holder.first_child().name()) != "SESSION") return;
  for (pugi::xml_node session : holder.children())
    for (pugi::xml_node action : session.children("ACTION")) visit(action);
}

// A checked client of the file, read before anything is stored: the
// clients of one file are matched with the office's all at once.
struct CheckedClient {
  pugi::xml_node element;
  std::size_t position = 0;
  std::string place;
  ClientTransferRecord record;
  std::vector<std::string> unreadDates;  // of its own attributes
  std::map<pugi::xml_node, std::string> audiogramKeys;
  // Its audiograms an earlier import copied that the file holds changed,
  // as the person answered: whether the change is taken.
  std::map<pugi::xml_node, bool> changesTaken;
  // Its hearing aids that another office client holds (of their model and
  // serial number), and whether the person answered to move each here.
  std::map<pugi::xml_node, std::pair<std::int64_t, bool>> aidsElsewhere;
  // Its audiograms no link names that the person said are an audiogram of
  // their day the client here holds (copied before copies were linked),
  // changed since: the test here, changed in place.
  std::map<pugi::xml_node, std::int64_t> copiedBeforeLinks;
};

// What the file knows an audiogram of a client by: its moment (the text of
// its LastModifiedDate, which dates the test) and, of several of one
// moment, its place among them. The export keeps no key of its own for an
// action: an audiogram corrected in NOAH keeping its moment is that
// audiogram changed; one given another moment is another audiogram.
std::map<pugi::xml_node, std::string> audiogramKeys(const pugi::xml_node& client) {
  std::map<pugi::xml_node, std::string> keys;
  std::map<std::string, int> ofMoment;
  const pugi::xml_node holder = client.first_child();
  if (!holder || !holder.first_child() || std::string(holder.first_child().name()) != "SESSION") return keys;
  for (pugi::xml_node session : holder.children())
    for (pugi::xml_node action : session.children("ACTION")) {
      if (std::string_view(action.attribute("DataTypeCode").value()) != "1" ||
          std::string_view(action.attribute("DataFmtCodeStd").value()) != "200")
        continue;
      const std::string moment = action.attribute("LastModifiedDate").value();
      keys[action] = moment + "#" + std::to_string(++ofMoment[moment]);
    }
  return keys;
}

// An audiogram of a client of the file as the office's links know it: by
// its client's number with its key, one key to each audiogram of the
// office's NOAH clients. An earlier version kept the key alone, which the
// audiograms of one moment of every client shared: a link kept so is
// found under the client and kept anew.
import::SourceRecord audiogramRecord(const std::string& clientNumber, const std::string& key) {
  return {db::kNoahLinks, clientNumber, "Audiogram", clientNumber + "|" + key, key};
}

// A fingerprint of an audiogram action as the file holds it.
std::string seenOf(const pugi::xml_node& action) {
  std::ostringstream text;
  action.print(text, "", pugi::format_raw);
  return import::fingerprintOf(text.str());
}

// The days and times of a client's audiograms as their copies stand in the
// office (TstDate, TstTime), read without refusing anything: what the file
// holds wrong is said when the audiogram itself is read.
std::vector<std::pair<jet::Value, jet::Value>> audiogramTimes(const pugi::xml_node& client) {
  std::vector<std::pair<jet::Value, jet::Value>> times;
  const pugi::xml_node holder = client.first_child();
  if (!holder) return times;
  for (pugi::xml_node session : holder.children("SESSION"))
    for (pugi::xml_node action : session.children("ACTION")) {
      if (std::string_view(action.attribute("DataTypeCode").value()) != "1" ||
          std::string_view(action.attribute("DataFmtCodeStd").value()) != "200" ||
          action.attribute("Removed").as_int() != 0)
        continue;
      const std::string_view modified = action.attribute("LastModifiedDate").value();
      const std::optional<LocalDateTime> date = xmlDateText(modified), time = xmlTimeText(modified);
      if (date && time) times.emplace_back(storedDate(date), jet::Value(isoTimeText(*time)));
    }
  return times;
}

// Whether the office client holds a NOAH audiogram copied on one of `times`.
bool holdsNoahAudiogramOf(jet::Connection& db, const std::vector<std::pair<jet::Value, jet::Value>>& times,
                          std::int64_t officeClient) {
  for (const auto& [date, time] : times)
    if (!db.scalar("SELECT TstCode FROM Test WHERE CliCode = ? AND TstTypeNo = 1 AND TstDel = 0 AND TstDate = ? AND "
                   "TstTime = ? AND TstComment LIKE ? || '%' LIMIT 1",
                   {jet::Value(static_cast<long long>(officeClient)), date, time, kFromNoahComment})
             .isNull())
      return true;
  return false;
}

class Run {
 public:
  Run(jet::Connection& db, const std::function<bool(std::int32_t)>& isChecked, ImportOutcome& outcome,
      std::string& place)
      : db_(db), isChecked_(isChecked), outcome_(outcome), place_(place) {}

  // Reads the checked clients of the file and finds which of them the
  // office holds already: a namesake holding the audiograms an earlier
  // import copied from one first, then the NOAH client number it holds for
  // one, then the birth date, then the address or phone; an office client that
  // holds another number is at most a weak link, and one office client is
  // one client of the file only.
  void readClients(const pugi::xpath_node_set& clients) {
    std::size_t position = 0;
    std::vector<import::SourceClient> matched;
    std::map<std::int64_t, std::vector<std::pair<jet::Value, jet::Value>>> audiogramsOf;
    for (const pugi::xpath_node& node : clients) {
      const pugi::xml_node client = node.node();
      const std::size_t at = position++;
      place_ = xmlClientPlace(client, at);
      // A client without a number cannot be listed, checked or found again:
      // it is named, and the others are imported.
      const std::optional<std::int32_t> number = xmlClientNumber(client);
      if (!number) {
        outcome_.clientsWithoutNumber.push_back(place_);
        continue;
      }
      if (!isChecked_(*number)) continue;
      CheckedClient checked{client, at, place_, {}, {}};
      checked.record = clientRecord(client, at, place_, checked.unreadDates);
      const ClientTransferRecord& r = checked.record;
      // A client without both names is not stored, nor its aids and
      // audiograms: said now, before the run takes the office, and named
      // again in the closing message.
      if (!clientNamesGiven(r)) {
        outcome_.unreadDates.insert(outcome_.unreadDates.end(), checked.unreadDates.begin(), checked.unreadDates.end());
        ++outcome_.failedStores;
        outcome_.clientsNotStored.push_back(place_);
        continue;
      }
      matched.push_back(sourceClientOf(r, static_cast<std::int64_t>(at)));
      audiogramsOf[static_cast<std::int64_t>(at)] = audiogramTimes(client);
      checked.audiogramKeys = audiogramKeys(client);
      numbers_[static_cast<std::int64_t>(at)] = r.number;
      checked_.push_back(std::move(checked));
    }
    // A client here holding the audiograms an earlier import copied from a
    // client of the file is that client's first candidate, whatever number
    // or name either holds now.
    matches_ = import::ClientMatches(
        db_, matched, {},
        [&](std::int64_t key, std::int64_t office) { return holdsNoahAudiogramOf(db_, audiogramsOf[key], office); },
        [&](std::int64_t key, bool withDeleted) {
          return import::clientsHoldingCopiesOf(db_, db::kNoahLinks, numbers_[key], withDeleted, {});
        });
  }

  // Asks, before anything is stored, about each audiogram an earlier import
  // copied to the office client a client of the file is taken as, that the
  // file holds changed since the person last saw it: both shown (the file's
  // written for a moment, to be read as the office reads a test, and taken
  // back), and whether to take the change. False when the person stopped.
  bool askAboutChangedAudiograms() {
    for (CheckedClient& client : checked_) {
      const std::int64_t existing = matches_.of(static_cast<std::int64_t>(client.position)).existing;
      if (existing <= 0) continue;
      place_ = client.place;
      std::vector<pugi::xml_node> unlinked;
      std::set<std::int64_t> taken;  // tests here that stand for an audiogram of the file
      for (const auto& [action, key] : client.audiogramKeys) {
        if (action.attribute("Removed").as_int() != 0) continue;
        const import::SourceRecord record = audiogramRecord(client.record.number, key);
        const auto copy = import::heldCopyOf(db_, record, import::kTestCopies, existing);
        if (!copy) {
          unlinked.push_back(action);
          continue;
        }
        taken.insert(copy->key);
        if (copy->seen == seenOf(action)) continue;
        std::vector<std::string> changes;
        {
          jet::Transaction probe(db_);  // taken back: nothing of it stays
          std::int64_t fresh = 0;
          if (!storeAudiogram(action, static_cast<std::int32_t>(existing), fresh) || fresh <= 0) continue;
          const jet::Value freshDate = db_.scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {jet::Value(fresh)});
          const jet::Value heldDate = db_.scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {jet::Value(copy->key)});
          // As here already (taken by hand): nothing to ask; the store
          // keeps that it was seen so.
          if (freshDate.asText() == heldDate.asText() && sameAudiogram(fresh, copy->key)) continue;
          changes = import::testChanges(db_, copy->key, db_, fresh, freshDate.isNull() ? "" : freshDate.asText(),
                                        "in the file");
        }
        const jet::Value day = db_.scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {jet::Value(copy->key)});
        const std::string name = client.record.name + " " + client.record.lastName;
        const import::ChangeAnswer answer = import::askToTakeChange(
            "The audiogram" + (day.isNull() ? std::string() : " of " + storedDateShown(day.asText())) +
                " of the NOAH client " + name + " (ClientNo " + client.record.number + ")",
            changes, "in the file", "Warning");
        if (answer == import::ChangeAnswer::Stop) return false;
        client.changesTaken[action] = answer == import::ChangeAnswer::Take;
      }
      if (!askAboutAudiogramsCopiedBeforeLinks(client, existing, unlinked, taken)) return false;
    }
    return true;
  }

  // The client's audiograms no link names (imported before copies were
  // linked to their source): one the client holds as the store would store
  // it is it; one that differs from an audiogram of its day that no link
  // names either is asked about: is it that audiogram, changed? False when
  // the person stopped.
  bool askAboutAudiogramsCopiedBeforeLinks(CheckedClient& client, std::int64_t existing,
                                           const std::vector<pugi::xml_node>& unlinked, std::set<std::int64_t>& taken) {
    // A client another workstation deleted meanwhile gets nothing: its
    // store says so, once, when the run holds the office.
    if (db_.scalar("SELECT CliCode FROM Client WHERE CliCode = ? AND CliDel = 0", {jet::Value(existing)}).isNull())
      return true;
    for (const pugi::xml_node& action : unlinked) {
      std::vector<std::string> changes;
      std::int64_t candidate = 0;
      // Only where the client holds such an audiogram of the day is the
      // file's written for a moment, to be compared as the office compares
      // tests.
      const jet::Value dated = storedDate(xmlDateText(action.attribute("LastModifiedDate").value()));
      const std::string day = dated.isNull() ? std::string() : dated.asText();
      if (import::unlinkedOfDay(db_, import::kTestCopies, existing, "TstDate", day, taken,
                                " AND o.TstTypeNo = 1 AND IFNULL(o.CliAidCode, 0) = 0")
              .empty())
        continue;
      {
        jet::Transaction probe(db_);  // taken back: nothing of it stays
        std::int64_t fresh = 0;
        if (!storeAudiogram(action, static_cast<std::int32_t>(existing), fresh) || fresh <= 0) continue;
        if (const std::int64_t same = db::earlierSameTest(db_, fresh, fresh, taken); same > 0) {
          taken.insert(same);
          continue;
        }
        const std::vector<std::int64_t> ofDay =
            import::unlinkedOfDay(db_, import::kTestCopies, existing, "TstDate", day, taken,
                                  " AND o.TstTypeNo = 1 AND IFNULL(o.CliAidCode, 0) = 0 AND o.TstCode <> ?",
                                  {jet::Value(fresh)});
        if (ofDay.empty()) continue;
        candidate = ofDay.front();
        changes = import::testChanges(db_, candidate, db_, fresh, day, "in the file");
      }
      const std::string name = client.record.name + " " + client.record.lastName;
      const import::SameRecordAnswer answer = import::askWhetherSameRecord(
          "The audiogram of " + storedDateShown(day) + " of the NOAH client " + name + " (ClientNo " +
              client.record.number + ")",
          "audiogram", "audiograms", changes, "in the file", "Warning");
      if (answer == import::SameRecordAnswer::Stop) return false;
      if (answer == import::SameRecordAnswer::Another) continue;
      client.copiedBeforeLinks[action] = candidate;
      taken.insert(candidate);
    }
    return true;
  }

  // Asks, before anything is stored, about every client of the file linked
  // to an office client by no more than the name, address or phone (or
  // holding another number here), in the order of the file: an office
  // client one client of the file is not is then asked about for the next
  // one linked to it.
  void askAboutWeakLinks() {
    // The clients each may be as its first question found them: each later
    // question about it lists them all again.
    std::map<std::int64_t, std::vector<std::int64_t>> candidates;
    import::askEveryWeakPair(matches_, [&](const import::ClientPair& pair) -> std::optional<bool> {
      const auto& listed = candidates.try_emplace(pair.key, matches_.candidatesOf(pair.key)).first->second;
      for (const CheckedClient& client : checked_)
        if (static_cast<std::int64_t>(client.position) == pair.key)
          return !askNewClientOfSameName(db_, client.record, matches_.of(pair.key), OfficeVariant::mainProgram(),
                                         listed);
      return false;
    });
  }

  // Asks, before anything is stored, about each hearing aid of a checked
  // client that another client of the office holds, of its model and
  // serial number: whether to move it to the file's client (one the run
  // adds, or the one it is taken as). It is never stored twice. False when
  // the person stopped.
  bool askAboutAidsHeldElsewhere() {
    import::TakenAids planned;  // as the store will find them, in its order
    for (CheckedClient& client : checked_) {
      place_ = client.place;
      const std::int64_t existing = matches_.of(static_cast<std::int64_t>(client.position)).existing;
      const std::int64_t owner = existing > 0 ? existing : import::kNewOwner;
      std::int16_t unnamedModels = 0;
      bool stopped = false;
      forEachAction(client.element, [&](const pugi::xml_node& action) {
        if (stopped) return;
        const ActionRead read = readAction(action, importAudioRecord());
        if (read.kind != ActionRead::Kind::HearingAid) return;
        const std::string named = read.model.empty() ? "OV-Auto: " + std::to_string(++unnamedModels) : read.model;
        if (read.serialNo.empty()) return;  // known by its owner alone
        const std::string model = cutToColumn(db_, "HearingAid", "AidModel", db::typedName(named));
        const std::string serial = cutToColumn(db_, "CliAid", "AidSerialNo", db::typedName(read.serialNo));
        const std::int64_t modelCode = import::findHeldModel(db_, model, jet::Value(), false);
        if (modelCode == 0) return;
        const import::FoundAid found =
            import::officeAidOf(db_, xmlAidRecord(client.record.number, model, serial),
                                {modelCode, serial, owner, read.ear}, {}, planned.asAidsOfRun());
        if (found.code <= 0) return;
        planned.take(found.code);
        if (found.heldBy <= 0 || found.heldBy == owner) return;
        const std::string name = client.record.name + " " + client.record.lastName;
        const std::string to = existing > 0 ? name + " (Client Code: " + std::to_string(existing) + ")"
                                            : name + " (a new client of this office)";
        if (found.keptBefore) {  // the person answered so at an earlier import of this file's client
          client.aidsElsewhere[action] = {found.code, false};
          return;
        }
        const import::AidMoveAnswer answer = import::askToMoveAid(db_, found.code, to, "in the file", "Warning");
        if (answer == import::AidMoveAnswer::Stop) {
          stopped = true;
          return;
        }
        client.aidsElsewhere[action] = {found.code, answer == import::AidMoveAnswer::Move};
      });
      if (stopped) return false;
    }
    place_.clear();
    return true;
  }

  // Reads every action of the checked clients as the store will read it,
  // before the first write: a value of the file that ends the run ends it
  // with nothing stored, wherever it stands.
  void checkActions() {
    for (const CheckedClient& client : checked_) {
      place_ = client.place;
      forEachAction(client.element, [](const pugi::xml_node& action) { (void)readAction(action, importAudioRecord()); });
    }
    place_.clear();
  }

  // Stores the checked clients, each whole with its aids and audiograms in
  // one unit, the units in slices: another workstation's save waits for
  // one slice at most, never for the run. What a record's failure says is
  // kept in `failures`, named by its client. A write the office refuses for
  // a cause that refuses every later one too stops the run there, reported
  // to the run's log; the slices before it stay.
  void storeClients(KeptRecordFailures& failures) {
    import::CommitSlices slices(db_, xmlSlices());
    for (CheckedClient& client : checked_) {
      slices.betweenUnits();
      if (import::runRefused()) break;
      const OutcomeMark before = mark(failures);
      failures.about(client.place);
      try {
        slices.beginUnit();
        jet::Transaction unit(db_);
        const bool stored = this->client(client);
        import::CommitSlices::storeUnit(unit);
        // A client whose failure was said is named once, by those words;
        // one left out without a word is named in the list of clients not
        // stored.
        if (!stored && failures.texts().size() == before.failures) outcome_.clientsNotStored.push_back(client.place);
        // Should the slice's commit fail, the client is one not stored, and
        // the run's report names it.
        slices.unitDone("The " + client.place, [this, before, &failures] { takeBack(before, failures); });
      } catch (const std::exception& e) {
        takeBack(before, failures);
        const import::ImportError error = import::importErrorOf(e);
        if (!error.refusesEveryLaterWrite) throw;
        import::reportError(error, client.place + ": ",
                            ". The client was not stored, nor its hearing aids and audiograms.");
        break;
      }
    }
    slices.commit();
  }

 private:
  // Where the run's outcome stood before a unit.
  struct OutcomeMark {
    int failedStores, clientsTaken, format100, held, aids, audiograms, changed, kept, sentBack;
    std::size_t cut, unread, notStored, values, failures;
  };
  OutcomeMark mark(const KeptRecordFailures& failures) const {
    const ImportOutcome& o = outcome_;
    return {o.failedStores,     o.clientsTaken,           o.format100Audiograms,    o.audiogramsHeld,
            o.aidsStored,       o.audiogramsStored,       o.audiogramsChanged,      o.audiogramsKept,
            o.audiogramsSentFromOffice,
            o.cutTexts.size(),  o.unreadDates.size(),     o.clientsNotStored.size(), o.valuesNotStored.size(),
            failures.texts().size()};
  }
  // A unit taken back, by its own failure or its slice's: nothing of it is
  // counted or named as stored.
  void takeBack(const OutcomeMark& m, KeptRecordFailures& failures) {
    ImportOutcome& o = outcome_;
    o.failedStores = m.failedStores;
    o.clientsTaken = m.clientsTaken;
    o.format100Audiograms = m.format100;
    o.audiogramsHeld = m.held;
    o.aidsStored = m.aids;
    o.audiogramsStored = m.audiograms;
    o.audiogramsChanged = m.changed;
    o.audiogramsKept = m.kept;
    o.audiogramsSentFromOffice = m.sentBack;
    o.cutTexts.resize(m.cut);
    o.unreadDates.resize(m.unread);
    o.clientsNotStored.resize(m.notStored);
    o.valuesNotStored.resize(m.values);
    failures.keepFirst(m.failures);
  }

  // The run's slices: as long as a slice may hold the office while no
  // window waits for a turn, as the other imports' unattended runs.
  static import::SliceRun xmlSlices() {
    import::SliceRun run;
    run.sliceMs = [] { return import::kUnattendedSliceMs; };
    return run;
  }

 private:
  // The office client the file's client goes to: the one it is (weakly
  // linked, as the operator answered), or a new one.
  std::int32_t officeClientOf(CheckedClient& client, std::vector<CutClientText>& cuts) {
    const import::ClientMatch& match = matches_.of(static_cast<std::int64_t>(client.position));
    if (match.existing <= 0) {
      // A client with nothing here to be when the run matched may have been
      // entered here since: not stored a second time.
      try {
        matches_.refuseWhenEnteredSinceMatched(db_, static_cast<std::int64_t>(client.position));
      } catch (const import::UnitRefused& e) {
        sayRecordFailure(e.error().description + ".");
        return kNoOfficeClient;
      }
      const std::int32_t added = AddClientToOrvalis(client.record, OfficeVariant::mainProgram(), &cuts);
      matches_.addedByRun(added);
      return added;
    }
    // The link is kept: the next import and the hand-over find the client
    // by its NOAH number, or by the link the operator confirmed.
    keepNoahLink(db_, matches_, static_cast<std::int64_t>(client.position), client.record);
    return static_cast<std::int32_t>(match.existing);
  }

  // Stores the file's client with its aids and audiograms; false when it
  // was not stored. An office client it was matched with before the run
  // took the office may have been deleted by another workstation since
  // (while a question was open): nothing of the file's client is written
  // under it, neither the NOAH number and link nor an aid or audiogram,
  // and that is said once for the client. Every record of the client is
  // written after this one check, while the run holds the office.
  bool client(CheckedClient& client) {
    place_ = client.place;
    aidCount_ = 0;
    unnamedModels_ = 0;
    firstTestOfClient_ = db::nextTestKey(db_);
    testsBeforeClient_.emplace(db_);
    db::StillAsShown matched;
    if (const std::int64_t existing = matches_.of(static_cast<std::int64_t>(client.position)).existing; existing > 0)
      db::stillAClient(matched, existing);
    bool stored = false;
    const db::Acted acted = db::actOnStillAsShown(db_, matched, [&] {
      stored = storeClient(client);
      return true;
    });
    if (acted.departure) {
      db::tellDeparture(*acted.departure, "the file's client and its hearing aids and audiograms were not stored");
      ++outcome_.failedStores;
    }
    return stored;
  }

  bool storeClient(CheckedClient& client) {
    current_ = &client;
    outcome_.unreadDates.insert(outcome_.unreadDates.end(), client.unreadDates.begin(), client.unreadDates.end());
    std::vector<CutClientText> cuts;
    clientCode_ = officeClientOf(client, cuts);
    if (clientCode_ == kNoOfficeClient) {
      // Its aids would be stored as nobody's, which no one then finds: they
      // stay out with their client, which the closing message names.
      ++outcome_.failedStores;
      return false;
    }
    ++outcome_.clientsTaken;
    if (!cuts.empty()) {
      std::string text = place_ + ":";
      for (std::size_t i = 0; i < cuts.size(); ++i)
        text += (i == 0 ? " " : ", ") + cuts[i].column + " (" + std::to_string(cuts[i].characters) + " characters, " +
                std::to_string(cuts[i].kept) + " kept)";
      outcome_.cutTexts.push_back(text);
    }
    forEachAction(client.element, [this](const pugi::xml_node& action) { this->action(action); });
    return true;
  }

  void action(const pugi::xml_node& action) {
    TAudioSession200& record = importAudioRecord();
    const ActionRead read = readAction(action, record);
    switch (read.kind) {
      case ActionRead::Kind::PassedOver:
        break;
      case ActionRead::Kind::HearingAid:
        hearingAid(action, read);
        break;
      case ActionRead::Kind::Audiogram: {
        if (read.whenUnread)
          noteUnreadDate(outcome_.unreadDates, place_, action, "LastModifiedDate",
                         read.when.date ? " (its time)" : read.when.time ? " (its date)" : "");
        audiogram(action, record, read.when);
        break;
      }
      case ActionRead::Kind::Format100:
        ++outcome_.format100Audiograms;
        break;
    }
  }

  // Stores the audiogram action as a test of `clientCode`: `stored` its key.
  bool storeAudiogram(const pugi::xml_node& action, std::int32_t clientCode, std::int64_t& stored) {
    TAudioSession200& record = importAudioRecord();
    const ActionRead read = readAction(action, record);
    return SaveAudiogramToOrvalis(record, clientCode, read.when, OfficeVariant::mainProgram(), &stored);
  }

  // What of the audiogram `action`, stored, has no place in its test: named
  // in the closing message.
  void nameValuesNotStored(const pugi::xml_node& action, const ValuesNotStored& notStored) {
    const std::string audiogram = place_ + ", audiogram of " + std::string(action.attribute("LastModifiedDate").value());
    for (const std::string& value : notStored) outcome_.valuesNotStored.push_back(audiogram + ": " + value);
  }

  // The levels of the stored audiogram `action` (test `stored`) past the
  // audiogram's scale: kept as the file gave them, named in the closing
  // message.
  void nameLevelsPastScale(const pugi::xml_node& action, std::int64_t stored) {
    const std::string audiogram = place_ + ", audiogram of " + std::string(action.attribute("LastModifiedDate").value());
    for (const db::StoredLevelPastScale& level : db::storedLevelsPastScale(db_, stored))
      outcome_.levelsPastScale.push_back(audiogram + ": " + level.caption + " holds " + level.text);
  }

  // Whether two tests of the office hold one audiogram.
  bool sameAudiogram(std::int64_t a, std::int64_t b) {
    db::TestsOfAnotherDatabase tests(db_, db_);
    return tests.sameContent(a, b);
  }

  // An audiogram an earlier import copied to the client is that audiogram:
  // passed over, or changed where the person took its change. Any other is
  // stored, unless the client holds it already (the export was imported
  // before it was linked).
  void audiogram(const pugi::xml_node& action, TAudioSession200& record200, const TestWhen& when) {
    const CheckedClient& client = *current_;
    std::optional<import::SourceRecord> record;
    std::string seen;
    if (const auto key = client.audiogramKeys.find(action); key != client.audiogramKeys.end()) {
      record = audiogramRecord(client.record.number, key->second);
      seen = seenOf(action);
      auto copy = import::heldCopyOf(db_, *record, import::kTestCopies, clientCode_);
      // Copied before copies were linked, and changed in the file since:
      // that audiogram, changed in place, as the person answered.
      bool beforeLinks = false;
      if (const auto before = client.copiedBeforeLinks.find(action); !copy && before != client.copiedBeforeLinks.end()) {
        copy = import::copiedBeforeLinks(db_, import::kTestCopies, before->second, clientCode_);
        beforeLinks = copy.has_value();
      }
      if (copy) {
        const auto answer = client.changesTaken.find(action);
        const bool take = beforeLinks || (answer != client.changesTaken.end() && answer->second);
        if (take) {
          std::int64_t fresh = 0;
          ValuesNotStored notStored;
          if (!SaveAudiogramToOrvalis(record200, clientCode_, when, OfficeVariant::mainProgram(), &fresh, &notStored))
            ++outcome_.failedStores;
          if (fresh <= 0) return;
          db::takeTestContent(db_, copy->key, fresh);
          nameValuesNotStored(action, notStored);
          nameLevelsPastScale(action, copy->key);
          ++outcome_.audiogramsChanged;
        } else if (answer != client.changesTaken.end()) {
          ++outcome_.audiogramsKept;
        } else {
          ++outcome_.audiogramsHeld;
        }
        import::rememberCopy(db_, *record, import::kTestCopies, copy->key, seen);
        return;
      }
    }
    std::int64_t stored = 0, sentFrom = 0;
    ValuesNotStored notStored;
    if (!SaveAudiogramToOrvalis(record200, clientCode_, when, OfficeVariant::mainProgram(), &stored, &notStored,
                                &sentFrom))
      ++outcome_.failedStores;
    // An office test sent to NOAH, come back in its export: that test, not
    // stored beside itself, and known by the file's audiogram from now on.
    if (sentFrom > 0) {
      ++outcome_.audiogramsSentFromOffice;
      if (record && clientCode_ > 0) import::rememberCopy(db_, *record, import::kTestCopies, sentFrom, seen);
      return;
    }
    if (stored <= 0) return;
    // The client held this audiogram already: the export was imported before.
    if (const std::int64_t earlier = db::earlierSameTest(db_, stored, firstTestOfClient_, {}, &*testsBeforeClient_);
        earlier > 0) {
      db::deleteTestWithRows(db_, stored);
      ++outcome_.audiogramsHeld;
      stored = earlier;
    } else {
      ++outcome_.audiogramsStored;
      nameValuesNotStored(action, notStored);
      nameLevelsPastScale(action, stored);
    }
    if (record && clientCode_ > 0) import::rememberCopy(db_, *record, import::kTestCopies, stored, seen);
  }

  void hearingAid(const pugi::xml_node& action, const ActionRead& read) {
    XmlHearingAid aid;
    aid.sourceClient = current_->record.number;
    if (const auto elsewhere = current_->aidsElsewhere.find(action); elsewhere != current_->aidsElsewhere.end()) {
      aid.heldElsewhere = elsewhere->second.first;
      aid.moveHere = elsewhere->second.second;
    }
    aid.comment = read.description;
    aid.clientCode = clientCode_;
    aid.ear = read.ear;
    aid.model = read.model;
    aid.serialNo = read.serialNo;
    if (aid.model.empty()) aid.model = "OV-Auto: " + std::to_string(++unnamedModels_);
    ++aidCount_;
    if (aid.serialNo.empty()) aid.serialNo = "OV-Auto: " + std::to_string(aidCount_);
    if (SaveXMLAidToOrvalis(aid, &aidsOfRun_))
      ++outcome_.aidsStored;
    else
      ++outcome_.failedStores;
  }

  jet::Connection& db_;
  const std::function<bool(std::int32_t)>& isChecked_;
  ImportOutcome& outcome_;
  std::string& place_;  // the client being read, for the error box
  std::int32_t clientCode_ = kNoOfficeClient;
  std::int32_t aidCount_ = 0;
  std::int16_t unnamedModels_ = 0;
  std::int64_t firstTestOfClient_ = 0;  // tests with lower keys were stored before this client
  // Those tests, looked up by their owner, kind, date and time.
  std::optional<db::StoredTestGroups> testsBeforeClient_;
  std::vector<CheckedClient> checked_;
  const CheckedClient* current_ = nullptr;  // the client being stored
  std::map<std::int64_t, std::string> numbers_;  // each checked client's NOAH number, by its place
  import::ClientMatches matches_;
  import::TakenAids aidsOfRun_;  // each stands for one aid action of the file
};

std::string closingSentence(const ImportOutcome& outcome) {
  std::string extra;
  if (outcome.failedStores > 0)
    extra += " " + std::to_string(outcome.failedStores) + " record(s) could not be stored.";
  if (outcome.format100Audiograms > 0)
    extra += " " + std::to_string(outcome.format100Audiograms) + " audiogram(s) in format 100 were passed over.";
  if (outcome.audiogramsHeld > 0)
    extra += " " + std::to_string(outcome.audiogramsHeld) +
             " audiogram(s) already in the database (same client, date, time and values) were passed over.";
  if (outcome.audiogramsSentFromOffice > 0)
    extra += " " + std::to_string(outcome.audiogramsSentFromOffice) +
             " audiogram(s) sent to NOAH from this database, which holds them still, were passed over.";
  if (outcome.audiogramsChanged > 0)
    extra += " " + std::to_string(outcome.audiogramsChanged) +
             " audiogram(s) an earlier import copied, changed in the file since, were changed here as you answered.";
  if (outcome.audiogramsKept > 0)
    extra += " " + std::to_string(outcome.audiogramsKept) +
             " audiogram(s) an earlier import copied, changed in the file since, were kept here as they are, as you "
             "answered.";
  // Lists a person reads, one line an item: the first few, and how many
  // more. A box taller than the screen would hide its own OK.
  const auto listed = [&extra](const char* heading, const std::vector<std::string>& items, const char* more) {
    if (items.empty()) return;
    constexpr std::size_t kShown = 10;
    extra += std::string("\n\n") + heading;
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i) extra += "\n- " + items[i];
    if (items.size() > kShown) extra += "\n- and " + std::to_string(items.size() - kShown) + more;
  };
  // Each failure's words, as its box would have said them.
  listed("What could not be stored:", outcome.failureTexts, " more");
  listed("Values of the audiograms that are kept otherwise than the file gave them, or not kept:",
         outcome.valuesNotStored, " more");
  extra += import::levelsKeptMarkedText(outcome.levelsPastScale);
  listed("Texts too long for their fields were cut to fit:", outcome.cutTexts, " more client(s)");
  listed("Dates that are no dates were stored as none:", outcome.unreadDates, " more");
  listed("Clients that could not be stored were not imported, nor their hearing aids and audiograms:",
         outcome.clientsNotStored, " more client(s)");
  listed("Clients without a client number (ClientNo) that is a whole number were not imported, nor their hearing "
         "aids and audiograms:",
         outcome.clientsWithoutNumber, " more client(s)");
  return extra;
}

}  // namespace

namespace {

// The run's report of what stopped it: a slice whose commit the office
// refused, or the unit in which it refused a write. Said in the closing
// box with what could not be stored.
class XmlRunLog : public import::ImportErrorLog {
 public:
  explicit XmlRunLog(ImportOutcome& outcome) : outcome_(outcome) { import::setRunningImportLog(this); }
  ~XmlRunLog() override { import::setRunningImportLog(nullptr); }
  XmlRunLog(const XmlRunLog&) = delete;
  XmlRunLog& operator=(const XmlRunLog&) = delete;

  void write(const std::string& text) override { entries.push_back(text); }
  void countError() override { ++outcome_.failedStores; }
  void stopRun() override {}  // the run looks at runRefused() between units

  std::vector<std::string> entries;

 private:
  ImportOutcome& outcome_;
};

// How far a run got that stopped: what the office holds of it.
std::string storedSoFarText(const ImportOutcome& outcome) {
  if (outcome.clientsTaken == 0) return " Nothing was imported.";
  return " By then " +
         import::importedSoFarText(outcome.clientsTaken, outcome.aidsStored, outcome.audiogramsStored) +
         " had been imported.";
}

}  // namespace

ImportOutcome ImportXMLFile(const std::string& path, const std::function<bool(std::int32_t)>& isClientChecked) {
  ImportOutcome outcome;
  // The document outlives the run's try block: a refused value names its
  // element, which lives in the document, in the error box.
  pugi::xml_document document;
  std::string fileText, place;
  std::optional<import::RunRefusal> refusal;
  // Before anything is read: another import into this office would be
  // matched against clients it is still adding.
  std::unique_ptr<import::OfficeImportMark> importing;
  if (!import::markOfficeImporting(importing, shellState().currentDatabasePath, import::kXmlImportKind,
                                   "The import was not started."))
    return outcome;
  try {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      messageBox("The file '" + path + "' does not exist.");
      return outcome;
    }
    const XmlLoad load = loadXmlFile(document, path, fileText);
    // The repaired copy has served once it is loaded.
    if (path == noahXmlState().repairedXmlCopyPath) std::filesystem::remove(path, ec);
    if (!load.ok) {
      messageBox(parseFailureText(load));
      return outcome;
    }
    const pugi::xpath_node_set clients = clientElements(document);
    if (clients.empty()) {
      messageBox("There is no client data to import. Please select a different XML file. ");
      return outcome;
    }
    auto db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    // An office that takes no write is said once, before any question.
    import::checkOfficeTakesWrites(*db);
    Run run(*db, isClientChecked, outcome, place);
    run.readClients(clients);
    // The questions come before the run takes the office.
    run.askAboutWeakLinks();
    run.checkActions();
    if (!run.askAboutAidsHeldElsewhere() || !run.askAboutChangedAudiograms()) {
      messageBox("Nothing was imported from the NOAH database file: " + path + ". You stopped the import.");
      return outcome;
    }
    // A record that cannot be stored is said in the closing message: a box
    // now would hold the office for every other workstation until someone
    // answers it.
    XmlRunLog log(outcome);
    KeptRecordFailures failures;
    run.storeClients(failures);
    outcome.failureTexts = failures.texts();
    outcome.failureTexts.insert(outcome.failureTexts.end(), log.entries.begin(), log.entries.end());
    refusal = log.refusal();
    outcome.completed = !refusal;
  } catch (...) {
    const Failure f = currentFailure();
    // A value of the file is named where it stands, for the person to find
    // it; it is met before the first write. Where the run was when the
    // office refused a write says nothing of what is stored.
    const std::string where = officeRefusedEveryLaterWrite() ? std::string() : placeOfFailure(place, fileText);
    importing.reset();  // the run writes no more: another may start while the box is read
    messageBox("ImportXMLFile_Error: " + f.description + ". " + std::to_string(f.number) + storedSoFarText(outcome) +
               (where.empty() ? std::string() : " The import stopped at " + where + "."));
    return ImportOutcome{};
  }
  importing.reset();
  if (refusal) {
    // Stopped at the first write the office refused for a cause that
    // refuses the next one too: one box, with what the office holds.
    messageBox("ImportXMLFile_Error: " + refusal->error.description + ". " + std::to_string(refusal->error.number) +
               " " + import::stoppedAtText(*refusal) + storedSoFarText(outcome) +
               (outcome.clientsTaken > 0 ? closingSentence(outcome) : std::string()));
    return outcome;
  }
  // "Successfuly" only where nothing of the checked clients was left out,
  // and "completed" only where a client was taken at all.
  const bool whole = outcome.failedStores == 0 && outcome.clientsWithoutNumber.empty() && outcome.valuesNotStored.empty();
  if (outcome.clientsTaken == 0)
    messageBox("Nothing was imported from the NOAH database file: " + path + "." + closingSentence(outcome));
  else
    messageBox("Data transfer from the NOAH database file: " + path + " to the current Orvalis database " +
               (whole ? "completed successfuly." : "completed, but not everything in it could be imported.") +
               closingSentence(outcome));
  return outcome;
}

}  // namespace orvalis::noahxml
