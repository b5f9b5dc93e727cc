/*
 * Holds the fixed facts that set the five kinds of office record apart, so that the window can
 * treat them alike. A kind's number picks its row of display texts, its record source definition
 * and its sort-order text from the settings. The definition names the table, its key and deletion
 * columns, the columns to read and the names a sort order may use, each tied to the SQL expression
 * it stands for. The phone test at the end tells an untouched mask from a typed number.
 */
#include "office/OfficeKinds.h"

#include "shell/ShellTables.h"

namespace orvalis::office {
namespace {

using db::ColumnKind;

// Rows stand in the order of the Kind enum and are found by position, so a new or moved row must
// keep that order. Within a row the texts follow the field order of KindTexts; two swapped strings
// would still compile.
const std::array<KindTexts, kKindCount> kTexts = {{
    {"Client", "Client - Patient", 6, "CName", "Delete the current client", "Total number of clients: ", "Client",
     "Do you want to save your changes to the current client?", "There is no client record. ",
     "Do you want to save your changes to client data?", "CliCode"},
    {"Aid", "Hearing Aid", 8, "Manfcr",
     "Delete the current hearing aid model and all individual aids of that model.",
     "Total number of hearing aid models: ", "Hearing Aid",
     "Do you want to save your changes to the current hearing aid model?", "There is no hearing aid model record. ",
     "Do you want to save your changes to Hearing Aid Model data?", "AidCode"},
    {"Manufacturer", "Manufacturer", 14, "ComName", "Delete the current manufacturer",
     "Total number of manufacturers: ", "Manufacturer", "Do you want to save your changes to the current manufacturer?",
     "There is no manufacturer record. ", "Do you want to save your changes to Manufacturer data?", "ManCode"},
    {"Assessment", "Test Instrument", 17, "TModel", "Delete the current test equipment",
     "Total number of test equipments: ", "Instrument",
     "Do you want to save your changes to the current test equipment?", "There is no test equipment record. ",
     "Do you want to save your changes to Test Instrument data?", "InsCode"},
    {"Ver_mid", "Personnel - Professional", 12, "PName", "Delete the current personnel",
     "Total number of personnel: ", "Personnel", "Do you want to save your changes to the current personnel?",
     "There is no personnel record. ", "Do you want to save your changes to Personnel data?", "PerCode"},
}};

// Maps a bare column name to its qualified form: with table "Client", "CliCity" stands for
// "Client.CliCity". The qualified form matters where a definition joins two tables.
db::KnownColumns columnsOf(const char* table, std::initializer_list<const char*> names) {
  db::KnownColumns known;
  for (const char* name : names) known.add({name, std::string(table) + "." + name});
  return known;
}

}  // namespace

// A number outside 0 to 4 throws std::out_of_range; a negative one becomes a huge index in the
// cast and throws as well.
const KindTexts& kindTexts(int kind) { return kTexts.at(static_cast<std::size_t>(kind)); }

db::RecordSourceDefinition recordSourceDefinition(int kind) {
  db::RecordSourceDefinition d;
  switch (kind) {
    case kClient:
      d = {"Client", "CliCode", "CliDel", "Client.*", "Client",
           columnsOf("Client", {"CliLastName", "CliName", "CliNo", "CliSocSec", "CliGender", "CliAddress", "CliCity",
                                "CliState", "CliZipCode", "CliCountry", "CliPhone1", "CliPhone2", "CliOfficePhone",
                                "CliCellPhone3", "CliEmail", "CliPhysician", "CliInsAgency", "CliInsGroupNo",
                                "CliInsPolicyNo", "CliInsPhone", "CliHearingLoss"}),
           " cliLastName, cliName "};
      d.sortColumns.add({"CliCode", "Client.CliCode", ColumnKind::Number});
      for (const char* date : {"CliBirthDate", "CliRegDate", "CliLastEntryDate"})
        d.sortColumns.add({date, std::string("Client.") + date, ColumnKind::Date});
      break;
    case kAidModel:
      // The left join keeps a model in the source when no manufacturer matches its ManCode; its
      // manName is then null.
      d = {"HearingAid", "AidCode", "AidDel", "HearingAid.*, Manufacturer.ManName AS manName",
           "HearingAid LEFT JOIN Manufacturer ON HearingAid.ManCode = Manufacturer.ManCode",
           columnsOf("HearingAid", {"AidModel", "AidType", "AidSubType", "AidBattType", "AidBattSize", "AidComment"}),
           " aidModel "};
      // Added by hand because columnsOf would put "HearingAid." before it, and this column belongs
      // to the joined table.
      d.sortColumns.add({"ManName", "Manufacturer.ManName"});
      d.sortColumns.add({"AidCode", "HearingAid.AidCode", ColumnKind::Number});
      break;
    case kManufacturer:
      d = {"Manufacturer", "ManCode", "ManDel", "Manufacturer.*", "Manufacturer",
           columnsOf("Manufacturer", {"ManName", "ManType", "ManAddress", "ManCity", "ManState", "ManZipCode",
                                      "ManCountry", "ManPhone", "ManEmail", "ManComment"}),
           " manName "};
      d.sortColumns.add({"ManCode", "Manufacturer.ManCode", ColumnKind::Number});
      break;
    case kInstrument:
      d = {"Instrument", "InsCode", "InsDel", "Instrument.*", "Instrument",
           columnsOf("Instrument", {"InsModel", "InsType", "InsSerialNo", "InsCalibOpr", "InsComment"}),
           " insModel "};
      d.sortColumns.add({"InsCode", "Instrument.InsCode", ColumnKind::Number});
      d.sortColumns.add({"InsManDate", "Instrument.InsManDate", ColumnKind::Date});
      d.sortColumns.add({"InsCalibDate", "Instrument.InsCalibDate", ColumnKind::Date});
      break;
    // Personnel is the default, so any number not named above gets this definition too.
    default:
      // In SQL a null operand makes the whole || result null, so each name is replaced by ''
      // first: a person with only a last name still gets a perShow, with a blank in front.
      d = {"Personel", "PerCode", "PerDel",
           "Personel.*, COALESCE(Personel.PerName, '') || ' ' || COALESCE(Personel.PerLastName, '') AS perShow",
           "Personel",
           columnsOf("Personel", {"PerLastName", "PerName", "PerSocSec", "PerGender", "PerDuty", "PerAddress",
                                  "PerCity", "PerState", "PerZipCode", "PerCountry", "PerPhone1", "PerPhone2",
                                  "PerComment"}),
           " perLastName, perName "};
      d.sortColumns.add({"PerCode", "Personel.PerCode", ColumnKind::Number});
      // An alias from the select list, not a column of Personel, hence no table name before it.
      d.sortColumns.add({"perShow", "perShow"});
      for (const char* date : {"PerBirthDate", "PerStartDate", "PerFinishDate"})
        d.sortColumns.add({date, std::string("Personel.") + date, ColumnKind::Date});
      break;
  }
  return d;
}

std::string officeSortOrder(int kind) {
  const SortOrderTexts& s = shellTables().sortOrderTexts;
  switch (kind) {
    case kClient: return s.officeClient;
    case kAidModel: return s.officeAidModel;
    case kManufacturer: return s.officeManufacturer;
    case kInstrument: return s.officeInstrument;
    default: return s.officePersonnel;
  }
}

bool isEmptyPhone(const std::string& text) {
  // Only the two untouched masks and the empty text count as no phone. A half-filled mask such as
  // "(212) ___ ____" counts as a value.
  return text.empty() || text == "(___) ___ ____" || text == "(___) ___ __ __";
}

}  // namespace orvalis::office
