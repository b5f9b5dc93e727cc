/*
 * Sets out each search kind as six boxes and a base query, and turns the text typed in the boxes
 * into criteria on a copy of that query, which a ListSource counts and reads in pages. setUp comes
 * first, since it chooses the kind and the connection; both searches then go through run, and
 * opening a row hands its key to an installed target or to the Office Manager. The flag listed_
 * guards the results: a search lowers it at its start and only a completed one raises it, so a
 * failed search shows no rows.
 */
#include "office/lists/RecordSearch.h"

#include "jet/DbError.h"
#include "office/OfficeManager.h"
#include "office/lists/ListKinds.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::office::lists {
namespace {

using db::ColumnKind;

ListQuery query(std::string select, std::string from, std::string live, std::string order, std::string tieBreak,
                std::initializer_list<db::KnownColumn> known) {
  ListQuery q;
  q.selectList = std::move(select);
  q.from = std::move(from);
  q.liveCondition = std::move(live);
  q.tieBreak = std::move(tieBreak);
  for (const auto& c : known) q.known.add(c);
  // Must follow the loop above: setOrder takes known columns only, and a refused order would leave
  // the list sorted by its tie-break alone.
  q.setOrder(order);
  return q;
}

// Four kinds share these boxes, so the heading is left empty for makeTables to fill. CliCode has
// no box but must stay a known column, because setUp narrows the attach search by it.
SearchKindTable clients() {
  return {"",
          {{{"First Name", "CliName"},
            {"Last Name", "CliLastName"},
            {"Client #", "CliNo"},
            {"Zip Code", "CliZipCode"},
            {"D.O.B.", "CliBirthDate", true},
            {"Last Visit Date", "CliLastEntryDate", true}}},
          query("Client.CliCode, Client.CliName, Client.CliLastName, Client.CliNo, Client.CliZipCode", "Client",
                "Client.CliDel = 0", "CliName, CliLastName", "Client.CliCode",
                {{"CliCode", "Client.CliCode", ColumnKind::Number},
                 {"CliName", "Client.CliName"},
                 {"CliLastName", "Client.CliLastName"},
                 {"CliNo", "Client.CliNo"},
                 {"CliZipCode", "Client.CliZipCode"},
                 {"CliBirthDate", "Client.CliBirthDate", ColumnKind::Date},
                 {"CliLastEntryDate", "Client.CliLastEntryDate", ColumnKind::Date}})};
}

// The key is that of the single aid (CliAid), not of its model, which is why OpenSearchRecord
// looks the model up. An aid whose model is missing drops out at the first join, while one without
// a manufacturer stays, with a null name. With availableOnly, only aids that belong to no client
// are listed.
SearchKindTable aids(bool availableOnly) {
  SearchKindTable table{"",
          {{{"Manufacturer", "ManName"},
            {"Aid Model", "AidModel"},
            {"Aid Type", "HAType"},
            {"Aid Serial #", "AidSerialNo"},
            {"Warranty Date", "HAWarrantyDate", true},
            {"Purchase Date", "HAPurchaseDate", true}}},
          query("CliAid.CliAidCode, Manufacturer.ManName, HearingAid.AidModel, CliAid.HAType, CliAid.AidSerialNo, "
                "HearingAid.AidCode",
                "CliAid NOT INDEXED CROSS JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
                "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode",
                availableOnly ? "HearingAid.AidDel = 0 AND CliAid.CliCode IS NULL" : "HearingAid.AidDel = 0",
                "ManName, AidModel, AidSerialNo", "CliAid.CliAidCode",
                {{"ManName", "Manufacturer.ManName"},
                 {"AidModel", "HearingAid.AidModel"},
                 {"HAType", "CliAid.HAType"},
                 {"AidSerialNo", "CliAid.AidSerialNo"},
                 {"HAWarrantyDate", "CliAid.HAWarrantyDate", ColumnKind::Date},
                 {"HAPurchaseDate", "CliAid.HAPurchaseDate", ColumnKind::Date}})};
  // Manufacturer, model and serial number run across three tables: the
  // letters typed are matched on a sorted copy of the aids.
  table.query.copiesOrder = true;
  table.query.grouped = aidsByModel();
  return table;
}

// Sorted by type first and by name within a type, although the name is the first column shown. No
// box here takes a date, so all six are matched as text.
SearchKindTable manufacturers() {
  return {" Search For A Manufacturer ",
          {{{"Man. Name", "ManName"},
            {"Man. Type", "ManType"},
            {"Man. City", "ManCity"},
            {"Man. State", "ManState"},
            {"Man. Zip Code", "ManZipCode"},
            {"Man. Country", "ManCountry"}}},
          query("Manufacturer.ManCode, Manufacturer.ManName, Manufacturer.ManType, Manufacturer.ManCity, "
                "Manufacturer.ManState",
                "Manufacturer NOT INDEXED", "Manufacturer.ManDel = 0", "ManType, ManName", "Manufacturer.ManCode",
                {{"ManName", "Manufacturer.ManName"},
                 {"ManType", "Manufacturer.ManType"},
                 {"ManCity", "Manufacturer.ManCity"},
                 {"ManState", "Manufacturer.ManState"},
                 {"ManZipCode", "Manufacturer.ManZipCode"},
                 {"ManCountry", "Manufacturer.ManCountry"}})};
}

// The LEFT JOIN keeps instruments that have no manufacturer. The order uses the instrument's own
// columns only, not the manufacturer name shown first.
SearchKindTable instruments() {
  return {" Search For An Instrument ",
          {{{"Manufacturer Name", "ManName"},
            {"Ins. Model", "InsModel"},
            {"Ins. Type", "InsType"},
            {"Ins. Serial #", "InsSerialNo"},
            {"Calibration Date", "InsCalibDate", true},
            {"Production Date", "InsManDate", true}}},
          query("Instrument.InsCode, Manufacturer.ManName, Instrument.InsModel, Instrument.InsType, "
                "Instrument.InsSerialNo",
                "Instrument NOT INDEXED LEFT JOIN Manufacturer ON Manufacturer.ManCode = Instrument.ManCode",
                "Instrument.InsDel = 0", "InsModel, InsSerialNo", "Instrument.InsCode",
                {{"ManName", "Manufacturer.ManName"},
                 {"InsModel", "Instrument.InsModel"},
                 {"InsType", "Instrument.InsType"},
                 {"InsSerialNo", "Instrument.InsSerialNo"},
                 {"InsCalibDate", "Instrument.InsCalibDate", ColumnKind::Date},
                 {"InsManDate", "Instrument.InsManDate", ColumnKind::Date}})};
}

// The table is spelled "Personel" in the database, and the SQL has to keep that spelling.
SearchKindTable personnel() {
  return {" Search For A Personnel ",
          {{{"First Name", "PerName"},
            {"Last Name", "PerLastName"},
            {"Soc.Sec. #", "PerSocSec"},
            {"Zip Code", "PerZipCode"},
            {"D.O.B.", "PerBirthDate", true},
            {"Job Start Date", "PerStartDate", true}}},
          query("Personel.PerCode, Personel.PerName, Personel.PerLastName, Personel.PerSocSec, Personel.PerZipCode",
                "Personel NOT INDEXED", "Personel.PerDel = 0", "PerName, PerLastName", "Personel.PerCode",
                {{"PerName", "Personel.PerName"},
                 {"PerLastName", "Personel.PerLastName"},
                 {"PerSocSec", "Personel.PerSocSec"},
                 {"PerZipCode", "Personel.PerZipCode"},
                 {"PerBirthDate", "Personel.PerBirthDate", ColumnKind::Date},
                 {"PerStartDate", "Personel.PerStartDate", ColumnKind::Date}})};
}

// Kinds that share a table get their own copy with their own heading; the kind number itself still
// matters later, when Open decides where the key goes. Numbers 8 and 9 have no entry, so
// searchKindTable gives null for them.
std::map<int, SearchKindTable> makeTables() {
  std::map<int, SearchKindTable> t;
  for (int k : {1, 7}) {
    t[k] = clients();
    t[k].heading = " Search For A Client ";
  }
  for (int k : {11, 12}) {
    t[k] = clients();
    t[k].heading = " Attach Client to Hearing Aid ";
  }
  for (int k : {2, 6}) {
    t[k] = aids(false);
    t[k].heading = " Search For A Hearing Aid ";
  }
  t[10] = aids(true);
  t[10].heading = " Search For An Available Hearing Aid ";
  t[3] = manufacturers();
  t[4] = instruments();
  t[5] = personnel();
  return t;
}

const std::string kDots(29, '.');

// The clients are searched through their indexes: each box's column has
// one after the delete flag, which counts a prefix's clients inside it, and
// the search's own order has one, which the first screen is read from. The
// hearing aids are searched on a sorted copy of their rows (the order runs
// across three tables; see ListSource), read with the aids as the outer
// loop (CROSS JOIN), so that a model's prefix never reads every aid once
// per matching model should the copy not serve. The other kinds' tables are
// read whole (NOT INDEXED), as the lists' are.

}  // namespace

// The tables are built on the first call and then stay unchanged, so the pointer remains good
// while the program runs. Callers copy the query before adding criteria to it.
const SearchKindTable* searchKindTable(int kind) {
  static const std::map<int, SearchKindTable> tables = makeTables();
  auto it = tables.find(kind);
  return it == tables.end() ? nullptr : &it->second;
}

SearchLinks& searchLinks() {
  static SearchLinks links;
  return links;
}

// Gives -1 both for a null model and for a database error; the error is told in a message first
// and goes no further.
std::int64_t FindAidModel(jet::Connection& db, std::int64_t cliAidCode) {
  try {
    const jet::Value v = db.scalar("SELECT AidCode FROM CliAid WHERE CliAidCode = ?", {jet::Value(cliAidCode)});
    return v.isNull() ? -1 : v.asInteger();
  } catch (const jet::DbError& e) {
    messageBox("FindAidModel_Error: " + std::to_string(e.number()) + ". " + e.description());
    return -1;
  }
}

void RecordSearch::setUp(std::shared_ptr<jet::Connection> db, int searchKind, int openedBy, OfficeManager* office) {
  db_ = std::move(db);
  kind_ = searchKind;
  openedBy_ = openedBy;
  office_ = office;
  // While this flag is up, boxChanged stores a text without starting a search.
  isClearing = true;
  boxes.fill({});
  isClearing = false;
  listed_ = false;
  selected = -1;
  // For kind 10, Open assigns the chosen aid to the client instead of showing its record.
  openCaption = searchKind == 10 ? "ADD" : "OPEN";
  const SearchKindTable* table = searchKindTable(searchKind);
  if (!table) {
    heading = "Search For Client or Personnel";
    labels = {"First Name", "Last Name", "Social Security #", "Zip Code", "Date of Birth", "Entry Date"};
    // A source without a connection, so that no rows of an earlier search can be reached under a
    // kind that has no table.
    results_ = ListSource();
    if (view.changed) view.changed();
    return;
  }
  heading = table->heading;
  for (std::size_t i = 0; i < 6; ++i) labels[i] = table->boxes[i].caption;
  // The new source holds no pages and counts zero until it is refreshed, so nothing is listed
  // before a search has run.
  results_ = ListSource(db_, table->query);
  // The attach search starts with the Office Manager's current client.
  if (searchKind == 11 && this->office() && this->office()->source(0).hasCurrent()) {
    if (auto client = this->office()->source(0).currentKey()) {
      ListQuery q = table->query;
      q.criteria.push_back(db::buildCriteria(q.known, {{"CliCode", db::Comparison::Equal, jet::Value(*client)}}));
      results_.setQuery(q);
      try {
        results_.refresh();
        // Reached only when the refresh succeeded; a refused query leaves the list empty without a
        // message. Nothing is selected here, unlike after run, so Open does nothing until a row is
        // picked.
        listed_ = true;
      } catch (const jet::DbError&) {
      }
    }
  }
  if (view.changed) view.changed();
}

bool RecordSearch::isDateBox(int index) const {
  const SearchKindTable* table = searchKindTable(kind_);
  return table && index >= 0 && index < 6 && table->boxes[static_cast<std::size_t>(index)].date;
}

void RecordSearch::boxChanged(int index, const std::string& text) {
  if (index < 0 || index >= 6) return;
  boxes[static_cast<std::size_t>(index)] = text;
  if (!isClearing) NameInitialNew();
}

// Starts from the kind's base query each time, so the criteria of the last run never pile up. Text
// boxes match by prefix or exactly as asked ("Smi" finds Smith only by prefix); dates are compared
// for equality in both. With every box empty, all rows the base query lets through are listed.
// False means that no query was run; a jet::DbError passes to the caller.
bool RecordSearch::run(bool prefix) {
  const SearchKindTable* table = searchKindTable(kind_);
  if (!table || !db_) return false;
  const std::string format = generalDateFormatText();
  std::vector<db::Criterion> criteria;
  bool noDate = false;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string& text = boxes[i];
    const SearchBox& box = table->boxes[i];
    if (text.empty() || box.column.empty()) continue;
    if (box.date) {
      // A date box takes the date its text names in the office's own
      // format, and nothing else: a text that names none ("1950/04/31",
      // another order, a date not yet typed whole) lets no record through,
      // so that no namesake is listed as if its birth date matched.
      const auto when = parseTypedDate(text, format);
      if (!when) {
        // Only the exact search complains and stops. The prefix search runs at each change of a
        // box, where a half-typed date is normal, so it notes the fact and goes on.
        if (!prefix) {
          setScreenPointer(kPointerDefault);
          messageBox(officeDateFormatSentence("You should enter '" + box.caption + "' in this format: ",
                                              " . No record is searched!"));
          focusRefusedDate("CSearch(" + std::to_string(i) + ")");
          return false;
        }
        noDate = true;
        continue;
      }
      criteria.push_back({box.column, db::Comparison::Equal, jet::Value(isoDateText(*when))});
    } else {
      criteria.push_back({box.column, prefix ? db::Comparison::StartsWith : db::Comparison::Equal, jet::Value(text)});
    }
  }
  ListQuery q = table->query;
  if (!criteria.empty()) {
    db::BuiltClause clause = db::buildCriteria(q.known, criteria);
    // The earlier rows are still in results_ at this point, but the callers have lowered listed_,
    // so they stay hidden.
    if (!clause.ok) return false;
    q.criteria.push_back(std::move(clause));
  }
  if (noDate) {
    db::BuiltClause none;
    none.ok = true;
    // A condition that is false for every row: a first name "Ann" with an unfinished birth date
    // lists nobody, rather than every Ann. It binds no value, so the values of the other clauses
    // keep their places.
    none.sql = "0";
    q.criteria.push_back(std::move(none));
  }
  results_.setQuery(q);
  results_.refresh();
  listed_ = true;
  // The top row is selected at once, so Open can follow a search directly.
  selected = results_.empty() ? -1 : 0;
  return true;
}

// An empty result is no cause for a message here, since the next letter typed searches again.
void RecordSearch::NameInitialNew() {
  setScreenPointer(kPointerHourglass);
  listed_ = false;
  try {
    run(true);
  } catch (const jet::DbError& e) {
    setScreenPointer(kPointerDefault);
    messageBox("NameInitialNew_ERROR: " + e.description() + ". " + std::to_string(e.number()));
  }
  setScreenPointer(kPointerDefault);
  if (view.changed) view.changed();
}

void RecordSearch::RunSearch() {
  setScreenPointer(kPointerHourglass);
  listed_ = false;
  try {
    // The message is for a search that ran and found nothing. When run returns false there was no
    // search, and a refused date has already had its own message.
    if (run(false) && results_.empty()) {
      setScreenPointer(kPointerDefault);
      messageBox("No record found, supplying criteria");
    }
  } catch (const jet::DbError& e) {
    setScreenPointer(kPointerDefault);
    messageBox("RunSearch_ERROR: " + e.description() + ". " + std::to_string(e.number()));
  }
  setScreenPointer(kPointerDefault);
  if (view.changed) view.changed();
}

// Empties the boxes but leaves the listed rows and the selection; SearchClear does the reverse.
void RecordSearch::clearCriteria() {
  isClearing = true;
  boxes.fill({});
  isClearing = false;
  if (view.changed) view.changed();
}

void RecordSearch::SearchClear() {
  listed_ = false;
  selected = -1;
  if (view.changed) view.changed();
}

// Reads by position: column 0 is the key, column 1 the text, and columns 2 to 4 the sub-items.
// Each kind's select list must keep this order and have at least these five; whatever follows,
// such as the sort values ListSource adds, is not read.
SearchRow RecordSearch::rowFrom(const jet::Row& r) const {
  SearchRow out;
  const jet::Value& first = r.at(1);
  out.text = first.isNull() || first.asText().empty() ? kDots : first.asText() + " ";
  for (std::size_t i = 0; i < 3; ++i)
    if (!r.at(i + 2).isNull()) out.subItems[i] = r.at(i + 2).asText();
  // A row with a null key can be shown but not opened.
  if (!r.at(0).isNull()) out.key = r.at(0).asInteger();
  return out;
}

// Gives an empty row when nothing is listed or the index is past the end. ListSource may count and
// read again here if a table has been written meanwhile, so the same index can give another row,
// and a database error reaches the caller.
SearchRow RecordSearch::row(int index) {
  if (!listed_) return {};
  const jet::Row* r = results_.row(index);
  return r ? rowFrom(*r) : SearchRow{};
}

// A target installed for the kind goes first, then the Office Manager when it opened the search
// and is still there, then a target installed for the opener. When none of them applies, the
// search stays open.
void RecordSearch::OpenSearchRecord() {
  if (!listed_ || selected < 0 || selected >= rowCount()) return;
  const SearchRow chosen = row(selected);
  if (!chosen.key) return;
  const std::int64_t key = *chosen.key;
  auto& links = searchLinks();
  bool showOffice = false;
  if (auto it = links.byKind.find(kind_); it != links.byKind.end()) {
    it->second(kind_, key, chosen);
  } else if (openedBy_ == 1 && office()) {
    if (kind_ >= 1 && kind_ <= 5 && kind_ != 2) {
      // The Office Manager numbers its records from zero: manufacturers, kind 3, are shown as 2.
      // Kind 2 is left to the next branch, because it needs the model's key as well as the aid's.
      office()->showRecord(kind_ - 1, key);
      showOffice = true;
    } else if (kind_ == 2) {
      office()->showRecord(1, FindAidModel(*db_, key), key);
      showOffice = true;
    } else if (kind_ == 10) {
      ItemList& available = office()->controls().list("List2");
      const int index = available.indexOfData(key);
      // The aid is assigned only while the Office Manager's own list still holds it; otherwise its
      // window is just brought forward.
      if (index >= 0) {
        available.select(index);
        office()->AssignAidToClient();
      }
      showOffice = true;
    }
  } else if (auto target = links.byOpener.find(openedBy_); target != links.byOpener.end()) {
    target->second(kind_, key, chosen);
  } else {
    return;
  }
  if (showOffice && view.showOffice) view.showOffice();
  exit();
}

// Drops the pages together with the source's connection, before the window is told to close. setUp
// has to run before the next search, since a source without a connection finds nothing.
void RecordSearch::exit() {
  listed_ = false;
  selected = -1;
  results_ = ListSource();
  if (view.close) view.close();
}

}  // namespace orvalis::office::lists
