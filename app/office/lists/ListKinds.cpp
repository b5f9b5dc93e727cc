/*
 * Holds the fixed descriptions of the records list's kinds, from which the grid, the criteria
 * builder and ListQuery take their columns, SQL parts and default texts. makeKinds fills one array
 * entry per kind, and listKind keeps the finished array for the life of the program, so callers
 * share constant entries. A caller holding a kind text turns it into an index with listKindOf,
 * then reads the entry through listKind. Saved sort orders live apart in the shell tables:
 * listSortOrder looks there first and falls back to the default held here.
 */
#include "office/lists/ListKinds.h"

#include "shell/ShellTables.h"

namespace orvalis::office::lists {
namespace {

using db::ColumnKind;

// Pairs each bare name with its qualified expression, so "CliName" under "Client" becomes
// Client.CliName. The table text must agree with the kind's indexTable, because
// ListQuery::orderIndexRequest recognises the table's own columns by that prefix. A call registers
// its names under a single column kind, so date columns need a call of their own.
void addColumns(db::KnownColumns& known, const char* table, std::initializer_list<const char*> names,
                ColumnKind kind = ColumnKind::Text) {
  for (const char* name : names) known.add({name, std::string(table) + "." + name, kind});
}

// The base table of every list is read whole rather than through an index
// on a text column: a broad prefix ("L*") over an index fetches the rows in
// index order, one random read each, and is many times slower on a large
// office than one pass over the table; the key is still found directly.
std::array<ListKind, kListKindCount> makeKinds() {
  // Members not assigned below keep their defaults: empty texts, false flags and no date rows.
  std::array<ListKind, kListKindCount> k;

  ListKind& c = k[0];
  c.tableText = "0";
  c.caption = "Client Records";
  c.columns = {{{"Last Name", "CliLastName"}, {"First Name", "CliName"}, {"Client #", "CliNo"}, {"Zipcode", "CliZipCode"},
                {"Phone", "CliPhone1"}, {"Last Visit", "CliLastEntryDate", true}, {"D.O.B.", "CliBirthDate", true}}};
  c.selectList =
      "Client.CliLastName AS CliLastName, Client.CliName AS CliName, Client.CliNo AS CliNo, "
      "Client.CliZipCode AS CliZipCode, Client.CliPhone1 AS CliPhone1, Client.CliLastEntryDate AS CliLastEntryDate, "
      "Client.CliBirthDate AS CliBirthDate, Client.CliCode AS CliCode";
  // Keep the spelling of the hint, leading blank included: ListQuery::pageFrom cuts out exactly "
  // NOT INDEXED" when no criteria narrow the list, leaving SQLite free to use an index there.
  c.from = "Client NOT INDEXED";
  // A row whose flag is NULL is hidden as well, since NULL = 0 is not true in SQL.
  c.liveCondition = "Client.CliDel = 0";
  c.tieBreak = "Client.CliCode";
  c.indexTable = "Client";
  c.deleteFlag = "CliDel";
  addColumns(c.known, "Client",
             {"CliLastName", "CliName", "CliNo", "CliZipCode", "CliPhone1", "CliSocSec", "CliGender", "CliCity",
              "CliState", "CliCountry", "cliHearingLoss", "CliEmail"});
  addColumns(c.known, "Client", {"CliLastEntryDate", "CliBirthDate", "CliRegDate"}, ColumnKind::Date);
  c.sortKey = "Client";
  c.defaultSort = " cliLastName, cliname ";
  c.layoutSection = "Client List Grid Layout";
  c.criteriaHeading = "Specify the Criteria for the Client List.";
  // Entries follow grid columns 0 to 5. Last Visit is column 5, so the last entry is true; D.O.B.
  // is a date too, but column 6 has no criteria row.
  c.dateRows = {false, false, false, false, false, true};

  ListKind& a = k[1];
  a.tableText = "1";
  a.caption = "Hearing Aid  Records";
  a.columns = {{{"Manufacturer", "ManName"}, {"Model", "AidModel"}, {"Type", "HAType"}, {"Serial #", "AidSerialNo"},
                {"Purchase D.", "HAPurchaseDate", true}, {"Warranty D.", "HAWarrantyDate", true}, {"Class", "AidType"}}};
  // Both AidCode columns are selected under quoted, qualified names to keep them apart: for a
  // model without individual aids CliAid.AidCode is NULL while HearingAid.AidCode still holds the
  // model's key.
  a.selectList =
      "Manufacturer.ManName AS ManName, HearingAid.AidModel AS AidModel, CliAid.HAType AS HAType, "
      "CliAid.AidSerialNo AS AidSerialNo, CliAid.HAPurchaseDate AS HAPurchaseDate, "
      "CliAid.HAWarrantyDate AS HAWarrantyDate, HearingAid.AidType AS AidType, "
      "CliAid.AidCode AS \"CliAid.AidCode\", HearingAid.AidCode AS \"HearingAid.AidCode\", CliAid.CliAidCode AS CliAidCode";
  // The left joins keep a model that has no individual aid, or no maker, as a row with NULL in the
  // missing columns.
  a.from =
      "HearingAid NOT INDEXED LEFT JOIN CliAid ON HearingAid.AidCode = CliAid.AidCode "
      "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode";
  a.liveCondition = "HearingAid.AidDel = 0";
  // The order of the two keys matters. ListQuery::sortedRowsQuery takes the last,
  // CliAid.CliAidCode, as the row key (so CliAid is the row table) and the one before it as the
  // group key.
  a.tieBreak = "HearingAid.AidCode, CliAid.CliAidCode";
  a.indexTable = "HearingAid";
  a.deleteFlag = "AidDel";
  // Must name the second tie-break key, or orderIndexRequest gives up. Sorted by aidModel, the
  // parts are AidModel, HearingAid.AidCode and CliAid.CliAidCode; the joined key is dropped, then
  // AidCode moves out as the key, leaving an index request on AidModel alone. An order on ManName
  // gets no request, as that column is another table's.
  a.joinedKey = "CliAid.CliAidCode";
  a.copiesOrder = true;
  // In SQLite, CROSS JOIN fixes the join order, so CliAid is read first and its model looked up
  // from it. Models without an individual aid drop out here, having no CliAidCode to be found by.
  a.rowFrom =
      "CliAid NOT INDEXED CROSS JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
      "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode";
  a.grouped = aidsByModel();
  addColumns(a.known, "Manufacturer", {"ManName"});
  addColumns(a.known, "HearingAid", {"AidModel", "AidType", "AidSubType", "AidBattType", "AidBattSize"});
  addColumns(a.known, "CliAid", {"HAType", "AidSerialNo", "AidEar", "HABattSize"});
  addColumns(a.known, "CliAid", {"HAPurchaseDate", "HAWarrantyDate"}, ColumnKind::Date);
  a.sortKey = "Aid Model";
  a.defaultSort = " aidModel ";
  a.layoutSection = "Aid Model List Grid Layout";
  a.criteriaHeading = "Specify the Criteria for the Hearing Aid List.";
  a.dateRows = {false, false, false, false, true, true};

  ListKind& m = k[2];
  m.tableText = "2";
  m.caption = "Manufacturer Records";
  m.columns = {{{"Name", "ManName"}, {"Type", "ManType"}, {"Phone", "ManPhone"}, {"City", "ManCity"}, {"State", "ManState"},
                {"ZipCode", "ManZipCode"}, {"Address", "ManAddress"}}};
  m.selectList =
      "Manufacturer.ManName AS ManName, Manufacturer.ManType AS ManType, Manufacturer.ManPhone AS ManPhone, "
      "Manufacturer.ManCity AS ManCity, Manufacturer.ManState AS ManState, Manufacturer.ManZipCode AS ManZipCode, "
      "Manufacturer.ManAddress AS ManAddress, Manufacturer.ManCode AS ManCode";
  m.from = "Manufacturer NOT INDEXED";
  m.liveCondition = "Manufacturer.ManDel = 0";
  m.tieBreak = "Manufacturer.ManCode";
  m.indexTable = "Manufacturer";
  m.deleteFlag = "ManDel";
  addColumns(m.known, "Manufacturer",
             {"ManName", "ManType", "ManPhone", "ManCity", "ManState", "ManZipCode", "ManAddress", "ManCountry", "ManEmail"});
  m.sortKey = "Manufacturer";
  m.defaultSort = " manName ";
  m.layoutSection = "Manufacturer List Grid Layout";
  // No dateRows are set because no column here is a date: the criteria values are compared as
  // text.
  m.criteriaHeading = "Specify the Criteria for the Manufacturer List.";

  ListKind& i = k[3];
  i.tableText = "3";
  i.caption = "Test Equipment Records";
  i.columns = {{{"Model", "InsModel"}, {"Type", "InsType"}, {"Serial No", "InsSerialNo"}, {"Manufacturer", "ManName"},
                {"Clb. date", "InsCalibDate", true}, {"Clb. Opr.", "InsCalibOpr"}, {"", ""}}};
  // The grid has six real columns here, so NULL AS Blank fills the seventh place and InsCode stays
  // eighth, after the seven fields.
  i.selectList =
      "Instrument.InsModel AS InsModel, Instrument.InsType AS InsType, Instrument.InsSerialNo AS InsSerialNo, "
      "Manufacturer.ManName AS ManName, Instrument.InsCalibDate AS InsCalibDate, Instrument.InsCalibOpr AS InsCalibOpr, "
      "NULL AS Blank, Instrument.InsCode AS InsCode";
  i.from = "Instrument NOT INDEXED LEFT JOIN Manufacturer ON Instrument.ManCode = Manufacturer.ManCode";
  i.liveCondition = "Instrument.InsDel = 0";
  i.tieBreak = "Instrument.InsCode";
  i.indexTable = "Instrument";
  i.deleteFlag = "InsDel";
  addColumns(i.known, "Instrument", {"InsModel", "InsType", "InsSerialNo", "InsCalibOpr"});
  addColumns(i.known, "Manufacturer", {"ManName"});
  addColumns(i.known, "Instrument", {"InsCalibDate", "InsManDate"}, ColumnKind::Date);
  i.sortKey = "Instrument";
  i.defaultSort = " insModel ";
  i.layoutSection = "Instrument List Grid Layout";
  i.criteriaHeading = "Specify the Criteria for the Test Equipment List.";
  i.dateRows = {false, false, false, false, true, false};

  ListKind& p = k[4];
  p.tableText = "4";
  p.caption = "Personnel Records";
  p.columns = {{{"Last Name", "PerLastName"}, {"First Name", "PerName"}, {"Soc.Sec.#", "PerSocSec"}, {"Work Title", "PerDuty"},
                {"City", "PerCity"}, {"State", "PerState"}, {"ZipCode", "PerZipCode"}}};
  p.selectList =
      "Personel.PerLastName AS PerLastName, Personel.PerName AS PerName, Personel.PerSocSec AS PerSocSec, "
      "Personel.PerDuty AS PerDuty, Personel.PerCity AS PerCity, Personel.PerState AS PerState, "
      "Personel.PerZipCode AS PerZipCode, Personel.PerCode AS PerCode";
  p.from = "Personel NOT INDEXED";
  p.liveCondition = "Personel.PerDel = 0";
  p.tieBreak = "Personel.PerCode";
  // Spelled as in the qualified columns below, with one "n"; sortKey and the captions use
  // "Personnel", which names no table.
  p.indexTable = "Personel";
  p.deleteFlag = "PerDel";
  addColumns(p.known, "Personel",
             {"PerLastName", "PerName", "PerSocSec", "PerDuty", "PerCity", "PerState", "PerZipCode", "PerGender",
              "PerCountry", "PerPhone1"});
  addColumns(p.known, "Personel", {"PerStartDate", "PerBirthDate"}, ColumnKind::Date);
  p.sortKey = "Personnel";
  p.defaultSort = " perLastName, perName ";
  p.layoutSection = "Personnel List Grid Layout";
  p.criteriaHeading = "Specify the Criteria for the Personnel List.";

  // One row per repair: the repair company is the repair's own maker.
  ListKind& r = k[5];
  r.tableText = "5";
  r.caption = "Hearing Aid Repair Records";
  r.columns = {{{"Comment", "RepComment"}, {"Model", "AidModel"}, {"Type", "HAType"}, {"Serial #", "AidSerialNo"},
                {"Date Sent", "RepSentDate", true}, {"Date Repaired", "RepBackDate", true}, {"Company", "ManName"}}};
  r.selectList =
      "AidRepair.RepComment AS RepComment, HearingAid.AidModel AS AidModel, CliAid.HAType AS HAType, "
      "CliAid.AidSerialNo AS AidSerialNo, AidRepair.RepSentDate AS RepSentDate, AidRepair.RepBackDate AS RepBackDate, "
      "Manufacturer.ManName AS ManName, AidRepair.RepCode AS RepCode, CliAid.AidCode AS \"CliAid.AidCode\", "
      "CliAid.CliAidCode AS CliAidCode";
  // The inner joins leave out a repair whose aid or model row is not found, while a repair with no
  // matching company stays, its ManName NULL.
  r.from =
      "AidRepair NOT INDEXED JOIN CliAid ON CliAid.CliAidCode = AidRepair.CliAidCode "
      "JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
      "LEFT JOIN Manufacturer ON Manufacturer.ManCode = AidRepair.ManCode";
  r.liveCondition = "HearingAid.AidDel = 0";
  // A single key, so there is no group key and ListQuery::matchingKeysSql selects 0 in its place.
  // With indexTable left empty, orderIndexRequest returns an empty request at once.
  r.tieBreak = "AidRepair.RepCode";
  addColumns(r.known, "AidRepair", {"RepComment"});
  addColumns(r.known, "HearingAid", {"AidModel", "AidType"});
  addColumns(r.known, "CliAid", {"HAType", "AidSerialNo"});
  addColumns(r.known, "Manufacturer", {"ManName"});
  addColumns(r.known, "AidRepair", {"RepSentDate", "RepBackDate"}, ColumnKind::Date);
  r.sortKey = "Aid Repair";
  // Runs across three tables: the model from HearingAid, the serial number from CliAid and the
  // date from AidRepair.
  r.defaultSort = " aidmodel, aidSerialNo, RepSentDate ";
  r.layoutSection = "Aid Repair List Grid Layout";
  r.criteriaHeading = "Specify the Criteria for the Hearing Aid Repair List.";
  r.dateRows = {false, false, false, false, true, true};
  return k;
}

}  // namespace

// The first two texts are the row table and its column pointing at the model; the last two are the
// model side, joined to its maker, and the key that column matches.
db::GroupedRead aidsByModel() {
  return {"CliAid", "CliAid.AidCode",
          "HearingAid LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode", "HearingAid.AidCode"};
}

// The array is built on the first call, and the reference returned stays valid until the program
// ends. An index outside 0 to 5 throws std::out_of_range, and so does the -1 of listKindOf, which
// becomes a huge unsigned number; test for it first.
const ListKind& listKind(int kind) {
  static const std::array<ListKind, kListKindCount> kinds = makeKinds();
  return kinds.at(static_cast<std::size_t>(kind));
}

// The match is exact: "3" gives 3, while "03" or an empty text gives -1.
int listKindOf(const std::string& tableText) {
  for (int k = 0; k < kListKindCount; ++k)
    if (listKind(k).tableText == tableText) return k;
  return -1;
}

std::string listSortOrder(int kind) {
  const SortOrderTexts& s = shellTables().sortOrderTexts;
  // The pointers must stand in the order of the kinds, and kind must be 0 to 5, since it indexes
  // them directly. The tables are read at each call, so a changed saved order shows at the next
  // one.
  const std::string* held[] = {&s.listClient,     &s.listAidModel,  &s.listManufacturer,
                               &s.listInstrument, &s.listPersonnel, &s.listAidRepair};
  const std::string& text = *held[kind];
  return text.empty() ? listKind(kind).defaultSort : text;
}

}  // namespace orvalis::office::lists
