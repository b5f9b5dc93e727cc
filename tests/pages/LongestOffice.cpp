/*
 * Fills a test office with records whose texts reach the size of their columns, and gives the same
 * texts again to the code that looks for them on the printed pages. A text is worked out from the
 * column's declaration in the schema: its size there sets the length, and either a fixed phrase or
 * a run of clinic sentences fills it. Nothing is remembered between calls, so the stored and the
 * expected text agree only because the same table and column names give the same result within a
 * run. Records are inserted owners first, since later ones hold the keys the earlier inserts
 * returned.
 */
#include "pages/LongestOffice.h"

#include <functional>
#include <iterator>
#include <map>
#include <regex>

#include "db/SchemaDefinition.h"

namespace orvalis::pages {

namespace {

// The words each column is filled with; a column not named here gets
// the words of a comment.
const std::map<std::string, std::string, std::less<>>& wordsOfColumns() {
  // Keys are "Table.Column", spelled exactly as callers pass the two names; a key that differs
  // falls back to comment sentences without any error. Columns declared without a text size never
  // get as far as this map.
  static const std::map<std::string, std::string, std::less<>> words = {
      {"Client.CliName", "Maximiliana Alexandrina Konstantina"},
      {"Client.CliLastName", "Vandenberghe-Oppenheimer Featherstonehaugh"},
      {"Client.CliNo", "CL-2026-0047"},
      {"Client.CliSocSec", "123-45-6789"},
      {"Client.CliAddress", "12345 North Westminster Boulevard, Apartment 678,"},
      {"Client.CliCity", "Rancho Palos Verdes"},
      {"Client.CliState", "Rhineland-Palatinate"},
      {"Client.CliZipCode", "90275-4711 PO Box 12"},
      {"Client.CliCountry", "United Kingdom"},
      {"Client.CliPhone1", "+44 (0)20 7946 0000 ext. 4417"},
      {"Client.CliPhone2", "+44 (0)20 7946 0001 ext. 4418"},
      {"Client.CliOfficePhone", "+44 (0)20 7946 0002 ext. 4419"},
      {"Client.CliCellPhone3", "+44 (0)77 0090 0123 ext. 4410"},
      {"Client.CliInsPhone", "+1 (617) 555-0123 ext. 44178"},
      {"Client.CliEmail", "maximiliana.vandenberghe@clinic-example.org"},
      {"Client.CliPhysician", "Dr. Bartholomew Featherstonehaugh-Winterbottom"},
      {"Client.CliInsAgency", "Northwestern Mutual Hearing Insurance Company"},
      {"Client.CliInsGroupNo", "GRP-2026-004711-A"},
      {"Client.CliInsPolicyNo", "POL-2026-0098765-B"},
      {"Manufacturer.ManName", "VD LoMarin Hearing Instruments International"},
      {"Manufacturer.ManType", "Hearing aid maker and repair laboratory"},
      {"Manufacturer.ManAddress", "1200 Industrial Park Road, Suite 400,"},
      {"Manufacturer.ManCity", "Bad Homburg vor der Hoehe"},
      {"Manufacturer.ManState", "Hessen"},
      {"Manufacturer.ManZipCode", "61348-1234 Postfach 12"},
      {"Manufacturer.ManCountry", "Federal Republic of Germany"},
      {"Manufacturer.ManPhone", "+49 (0)6172 12345-678 ext. 90"},
      {"Manufacturer.ManEmail", "service.department@lomarin-example.com"},
      {"HearingAid.AidModel", "Velta K70 MegaStrong Rechargeable"},
      {"HearingAid.AidType", "Behind the ear, power"},
      {"HearingAid.AidSubType", "Receiver in the canal, open fitting"},
      {"HearingAid.AidBattType", "Lithium-ion rechargeable"},
      {"HearingAid.AidBattSize", "Size 675 zinc-air"},
      {"CliAid.AidSerialNo", "VK70-2026-004512"},
      {"CliAid.HAType", "Behind the ear, power"},
      {"CliAid.HABattSize", "Size 675 zinc-air"},
      {"Instrument.InsModel", "Q5K-2026AB"},
      {"Instrument.InsType", "Hearing aid analyzer"},
      {"Instrument.InsSerialNo", "KL82-2025-0471"},
      {"Instrument.InsCalibOpr", "Konstantina Papadopoulou-Schmidt"},
      {"Personel.PerName", "Konstantina Alexandrina Wilhelmina"},
      {"Personel.PerLastName", "Papadopoulou-Schmidt Featherstonehaugh"},
      {"Personel.PerSocSec", "987-65-4321"},
      {"Personel.PerDuty", "Senior audiologist and clinic manager"},
      {"Personel.PerAddress", "77 Harbour View Terrace, Flat 12,"},
      {"Personel.PerCity", "Newcastle upon Tyne"},
      {"Personel.PerState", "CA"},
      {"Personel.PerZipCode", "NE1 4ST Tyne and Wear"},
      {"Personel.PerCountry", "United Kingdom"},
      {"Personel.PerPhone1", "+44 (0)191 496 0000 ext. 4417"},
      {"Personel.PerPhone2", "+44 (0)191 496 0001 ext. 4418"},
      {"Services.SerType", "Hearing Aid Fitting"},
      {"Test.TstUser", "Konstantina Papadopoulou-Schmidt"},
  };
  return words;
}

}  // namespace

// Takes the column's full text and overwrites only its last character, so the length stays right
// while the aids differ: 0 ends in 1, 1 in 2, 2 in 3. The ending is a digit only for `i` up to 8.
std::string LongestOffice::aidSerial(std::size_t i) {
  std::string serial = longest("CliAid", "AidSerialNo");
  serial.back() = static_cast<char>('1' + i);
  return serial;
}

// `first` picks both the reference number and the opening sentence, and the result has exactly
// `length` characters, cut in mid-word if need be. With `first` 3 the text opens "Ref. 100003:
// Tinnitus louder on the right".
std::string LongestOffice::notes(std::size_t length, std::size_t first) {
  // Sentences that do not repeat, so that a note cut short is found by the
  // words it lost; a reference number of its own first, so that no two
  // columns hold one text and a text sent on is found as itself.
  static const char* const kSentences[] = {
      "Hears well in quiet rooms; asks for the phone setting at work.",
      "Feedback when her hat is on, less with the closed dome.",
      "Retest in six months with a loudness discomfort check at 2 and 4 kHz.",
      "Tinnitus louder on the right at night, masked by the radio.",
      "Otoscopy clear; tympanometry type A on both sides.",
      "Speech in noise poorer than expected for these thresholds.",
      "Prefers afternoon appointments; her daughter drives her here.",
      "Battery drawer stiff, cleaned and lubricated while she waited.",
      "Wants a remote control for church and the grandchildren's concerts.",
      "Counselled on realistic expectations in restaurants and cars.",
      "Earmould impression taken for the left ear; vent to be widened.",
      "Insurance pre-authorisation requested, reference noted in her file.",
      "Reports dizziness twice last month; advised to see her physician.",
      "Uses the television streamer daily and is pleased with it.",
      "Next review after the winter, sooner if the feedback returns.",
  };
  // The remainder keeps the number at six digits, 100000 to 999999, however large a hash comes in
  // as `first`.
  std::string text = "Ref. " + std::to_string(100000 + first % 900000) + ": ";
  const std::size_t count = std::size(kSentences);
  // The sentences are taken in a ring from `first` on. The first fourteen are followed by a blank;
  // from the fifteenth on, " Again: " follows, so that a sentence coming round a second time is
  // marked as a repeat.
  for (std::size_t i = 0; text.size() < length; ++i)
    text += std::string(kSentences[(first + i) % count]) + (i + 1 < count ? " " : " Again: ");
  // The loop stops at or past the wanted length, and the cut may leave a blank at the end. That
  // blank becomes a full stop rather than being dropped, which keeps the length exact.
  text.resize(length);
  while (!text.empty() && text.back() == ' ') text.back() = '.';
  return text;
}

// There are three outcomes: no declared size gives 640 characters of notes, a size without words
// gives notes of that size, and a size with words gives the words repeated. Test pages call this
// again for the text they expect, so it must depend on nothing but the two names.
std::string longest(std::string_view table, std::string_view column) {
  const std::string name = std::string(table) + "." + std::string(column);
  const std::string declared = db::columnDeclaration(table, column);
  std::smatch size;
  // (each column's comment starts at a sentence of its own, so that two of
  // them on one page read apart)
  const std::size_t first = std::hash<std::string>{}(name);
  // `declared` has to stay a named string, because the match keeps iterators into it that are read
  // on the next line. The hash passed as `first` is steady within one run but may differ between
  // standard libraries, so no test should spell out a comment's text.
  if (!std::regex_search(declared, size, std::regex(R"(TEXT\((\d+)\))"))) return LongestOffice::notes(640, first);
  const std::size_t length = std::stoul(size[1].str());
  const auto words = wordsOfColumns().find(name);
  if (words == wordsOfColumns().end()) return LongestOffice::notes(length, first);
  // For example, the words "CA" in a column of 6 grow to "CA CA " and end as "CA CA."; in a column
  // of 5 they are cut to "CA CA". A size of 0 skips the loop and gives an empty text, which the
  // check before `back()` allows for.
  std::string text;
  while (text.size() < length) text += words->second + " ";
  text.resize(length);
  // (a blank at the end is no character a reader sees)
  while (!text.empty() && text.back() == ' ') text.back() = '.';
  return text;
}

std::vector<std::string> longestTexts(std::string_view table, const std::vector<std::string_view>& columns) {
  std::vector<std::string> texts;
  for (std::string_view column : columns) texts.push_back(longest(table, column));
  return texts;
}

namespace {

// The fields come out in the order of `columns`. The callers that overwrite element 0 rely on
// this, so the column they replace must stay first in their list.
std::vector<jet::Field> longestFields(std::string_view table, const std::vector<std::string_view>& columns) {
  std::vector<jet::Field> fields;
  for (std::string_view column : columns) fields.push_back({std::string(column), longest(table, column)});
  return fields;
}

}  // namespace

// The order of the inserts matters: the maker comes before the model and the instrument, the
// client and the model before the aids, and the repair company and the first aid before the
// repair. The dates written here are repeated as literals in the office pages' expected dates, so
// change both together.
LongestOffice storeLongestOffice(jet::Connection& db) {
  LongestOffice o;
  const std::vector<std::string_view> maker = {"ManName",    "ManType",    "ManAddress", "ManCity",  "ManState",
                                               "ManZipCode", "ManCountry", "ManPhone",   "ManEmail", "ManComment"};
  o.maker = db.insert("Manufacturer", longestFields("Manufacturer", maker));
  std::vector<jet::Field> company = longestFields("Manufacturer", maker);
  // "Fixit " takes the place of the name's first six characters, so the length is unchanged: "VD
  // LoMarin Hearing" becomes "Fixit arin Hearing". The repair pages build their expected name by
  // the same expression.
  company[0].value = "Fixit " + longest("Manufacturer", "ManName").substr(6);
  o.repairCompany = db.insert("Manufacturer", company);
  std::vector<jet::Field> model =
      longestFields("HearingAid", {"AidModel", "AidType", "AidSubType", "AidBattType", "AidBattSize", "AidComment"});
  model.push_back({"ManCode", o.maker});
  o.model = db.insert("HearingAid", model);
  std::vector<jet::Field> client = longestFields(
      "Client", {"CliName",        "CliLastName", "CliNo",        "CliSocSec",  "CliAddress",   "CliCity",
                 "CliState",       "CliZipCode",  "CliCountry",   "CliPhone1",  "CliPhone2",    "CliOfficePhone",
                 "CliCellPhone3",  "CliEmail",    "CliPhysician", "CliIllness", "CliInsAgency", "CliInsGroupNo",
                 "CliInsPolicyNo", "CliInsPhone", "CliComment"});
  client.insert(client.end(), {{"CliBirthDate", "1950-03-07"},
                               {"CliRegDate", "2019-11-28"},
                               {"CliLastEntryDate", "2026-12-01"},
                               {"CliGender", "F"}});
  o.client = db.insert("Client", client);
  for (std::size_t i = 0; i < o.aids.size(); ++i) {
    std::vector<jet::Field> aid =
        longestFields("CliAid", {"AidSerialNo", "HAShape", "HAComment", "HAType", "HABattSize"});
    // Replaces the common serial number, which would otherwise be the same on all three aids;
    // element 0 is AidSerialNo in the list above.
    aid[0].value = LongestOffice::aidSerial(i);
    // The ears go right, left, right for aids 0, 1 and 2. The aid card's expected controls show
    // "R" with the serial number of aid 0.
    aid.insert(aid.end(), {{"CliCode", o.client},
                           {"AidCode", o.model},
                           {"AidEar", i % 2 ? "L" : "R"},
                           {"HAWarrantyDate", "2028-12-01"},
                           {"HAPurchaseDate", "2026-12-01"}});
    o.aids[i] = db.insert("CliAid", aid);
  }
  std::vector<jet::Field> instrument =
      longestFields("Instrument", {"InsModel", "InsType", "InsSerialNo", "InsCalibOpr", "InsComment"});
  instrument.insert(instrument.end(),
                    {{"ManCode", o.maker}, {"InsManDate", "2020-05-06"}, {"InsCalibDate", "2026-05-06"}});
  o.instrument = db.insert("Instrument", instrument);
  std::vector<jet::Field> person =
      longestFields("Personel", {"PerName", "PerLastName", "PerSocSec", "PerDuty", "PerAddress", "PerCity", "PerState",
                                 "PerZipCode", "PerCountry", "PerPhone1", "PerPhone2", "PerComment"});
  person.insert(person.end(), {{"PerGender", "F"}, {"PerBirthDate", "1975-08-09"}, {"PerStartDate", "2001-02-01"}});
  o.personnel = db.insert("Personel", person);
  // The repair belongs to aid 0, whose serial number the repair card expects, and names the repair
  // company rather than the aid's own maker.
  o.repair = db.insert("AidRepair", {{"CliAidCode", o.aids[0]},
                                     {"ManCode", o.repairCompany},
                                     {"RepSentDate", "2026-10-01"},
                                     {"RepBackDate", "2026-10-21"},
                                     {"RepComment", longest("AidRepair", "RepComment")}});
  // The pass number completes the month, giving 2026-10, 2026-11 and 2026-12, so a fourth pass
  // would make a month 13. Each payment is dated the day after its charge; the statement page
  // looks for the first charge, 2026-10-01, and the last payment, 2026-12-02.
  for (int i = 0; i < 3; ++i) {
    db.insert("Services", {{"CliCode", o.client},
                           {"SerType", longest("Services", "SerType")},
                           {"SerDate", "2026-1" + std::to_string(i) + "-01"},
                           {"SerCharge", 12345670000LL + i},
                           {"SerComments", longest("Services", "SerComments")}});
    db.insert("Payments", {{"CliCode", o.client},
                           {"payType", "Cheque"},
                           {"payDate", "2026-1" + std::to_string(i) + "-02"},
                           {"payAmount", 1234560000LL},
                           {"payComments", longest("Payments", "payComments")}});
  }
  return o;
}

}  // namespace orvalis::pages
