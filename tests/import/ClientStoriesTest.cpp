// What happens to a client between two imports of its source, told as
// stories and run through every import of clients: the NOAH XML import,
// the merge of another office, the older program's import and the NOAH
// module's client copy. Each source is written by another program's writer
// (Python's ElementTree, sqlite3 and python3-dbf), each version of it into
// a fresh office in turn, and the office is read back with SQL: each
// office client holds exactly its own audiograms, aids, charges and
// payments, nothing twice, and every question the person was asked shows
// both sides, and is asked once: a corrected export imported again and
// again asks nothing more. The person reads both sides of each question and
// answers that the two are one, unless the question says the client here
// holds what an earlier import copied from the other (then they are one),
// their first names or birth years differ, or they hold two different
// numbers without one birth date; offered one answer for several pairs,
// they take it, and they keep a client the source deleted where it holds
// records from elsewhere. Some stories start from clients the office typed
// in itself. The NOAH hand-over then opens, for each NOAH client as the
// last export names it, the office client the import stored or linked, as
// the module writes the hand-over. Each question and closing box is kept
// as a picture, as the program draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "EveryImportFixture.h"
#include "SourceWriters.h"
#include "support/BoxPicture.h"
#include "support/QtTestApp.h"
#include "import/merge/ExistingRecords.h"
#include "db/NoahHandOver.h"
#include "logic/ModuleLists.h"
#include "logic/ModuleModel.h"
#include "mapping/AudiogramStore.h"
#include "mapping/ClientStore.h"
#include "logic/ModuleCommands.h"
#include "logic/ModuleDocument.h"
#include "shell/IniSettings.h"
#include "shell/NoahHostPresence.h"
#include "mapping/ResetTemplates.h"
#include "noah/MemoryNoah.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "shell/NoahHandOverSettings.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::testing::client_stories {

namespace fs = std::filesystem;

// A client of a source. `number` is the merged office's client number,
// `xmlNo` the NOAH client number (0: none), `oldCode` the older program's.
struct Person {
  const char* first;
  const char* last;
  const char* number;
  int xmlNo;
  const char* oldCode;
  const char* born;  // "YYYY-MM-DD" or ""; the older program keeps none
  const char* address;
  std::vector<const char*> tests;    // the days of its audiograms
  std::vector<const char*> serials;  // its aids' serial numbers, "" for none
  bool deleted = false;              // held as deleted by the merged office
  int level = 30;                    // dB of each audiogram's one point
  long long charge = 1250000, payment = 1250000;  // on each audiogram's day, in ten-thousandths
  // The merged office's repair of its first aid: "sent|back|comment", back
  // empty when it has not come back; none when null.
  const char* repair = nullptr;
};

// A client the office holds at the end of a story.
struct Held {
  const char* name;  // as the office keeps it
  const char* number;
  int xmlNo;
  const char* oldCode;
  std::vector<const char*> tests;
  std::vector<const char*> serials;
  const char* born = "";  // told where a NOAH number is held by namesakes
  bool deleted = false;
  std::vector<int> alsoNoah = {};  // NOAH clients of another number linked to it
  std::vector<int> levels = {};    // the level of each audiogram, by day, where told
  long long charged = -1, paid = -1;  // its account in the merged office, where told
  bool typedHere = false;  // typed in by the office: held whatever the import
  std::vector<const char*> repairs = {};  // its aids' repairs in the merged office, "sent|back|comment"
};

const char* const kImportNames[] = {"NOAH XML", "merge", "older", "NOAH module"};
const char* const kImportFiles[] = {"xml", "merge", "older", "module"};

struct Story {
  const char* name;
  std::vector<std::vector<Person>> versions;  // imported in turn
  std::array<std::size_t, 4> questions;       // asked of each import in all
  std::vector<const char*> sides;             // what each question shows of the two sides
  std::vector<Held> held;
  std::array<long long, 4> links = {};  // confirmed links each import keeps (db/ClientLinks.h)
  std::vector<Import> imports = {};  // the imports it applies to; every one when empty
  std::vector<Person> office = {};   // clients the office typed in itself before the first import
  std::vector<std::pair<Import, const char*>> said = {};  // what a box of that import says
  // Questions whether to take a change of a record an earlier import
  // copied, or whether a record is one copied before copies were linked,
  // changed since, asked of each import in all.
  std::array<std::size_t, 4> changes = {};
  // Questions whether to move an aid another client holds here.
  std::array<std::size_t, 4> moves = {};
  // The office merged or imported the source before copies were linked to
  // their source: its links are gone after the first version.
  bool linksForgotten = false;
  // The office's own audiograms are whole audiograms, sent to NOAH: the
  // module sends them and brings them back, and the export holds them.
  bool sentToNoah = false;
  // The person answers No to moving an aid another client holds here.
  bool keepsAidsWhereHeld = false;
};

const std::vector<Person> kCorrectedBirthDate = {
    {"John", "Smith", "7", 7, "C7", "1950-01-02", "1 A St", {"2020-01-12", "2021-01-12"}, {"DUP-1", "DUP-2"}}};
const std::vector<Person> kChangedName = {
    {"Gro", "Lind", "12", 12, "C12", "1960-06-06", "", {"2018-05-05", "2019-05-05"}, {"G-1"}}};

const std::vector<Person> kNumberGiven = {
    {"Anna", "Berg", "70", 70, "C70", "1960-03-03", "5 E St", {"2020-02-02", "2021-02-02"}, {"AB-1"}}};
const std::vector<Person> kSwapped = {
    {"Anna", "Berg", "8", 8, "C8", "1960-03-03", "5 E St", {"2020-02-02", "2021-02-02"}, {"AB-1"}},
    {"Eva", "Lund", "7", 7, "C7", "1970-04-04", "6 F St", {"2020-03-03", "2021-03-03"}, {"EL-1"}}};
const std::vector<Person> kSixWeakPairs = {
    {"Ada", "Ek", "", 11, "", "", "", {"2019-01-01"}, {}}, {"Cy", "Ek", "", 12, "", "", "", {"2019-02-01"}, {}},
    {"Di", "Ek", "", 13, "", "", "", {"2019-03-01"}, {}},  {"Ed", "Ek", "", 14, "", "", "", {"2019-04-01"}, {}},
    {"Fa", "Ek", "", 15, "", "", "", {"2019-05-01"}, {}},
    {"Olle", "Ek", "8", 8, "C8", "1999-09-09", "", {"2019-09-09"}, {"OE-1"}}};
const std::vector<Person> kFourWeakPairs = {
    {"Ada", "Ek", "", 11, "", "", "", {"2019-01-01"}, {}}, {"Cy", "Ek", "", 12, "", "", "", {"2019-02-01"}, {}},
    {"Di", "Ek", "", 13, "", "", "", {"2019-03-01"}, {}},
    {"Olle", "Ek", "8", 8, "C8", "1999-09-09", "", {"2019-09-09"}, {"OE-1"}}};
const std::vector<Person> kSmith1950 = {
    {"John", "Smith", "7", 7, "C7", "1950-01-02", "", {"2023-06-06"}, {}}};
const std::vector<Person> kDeletedAtSource = {
    {"Anna", "Berg", "7", 7, "C7", "1960-03-03", "", {"2020-02-02"}, {"AB-1"}, true},
    {"Per", "Holm", "9", 9, "C9", "1950-05-05", "", {"2020-04-04"}, {"PH-1"}, true}};

const std::vector<Person> kRenamedGivenANumber = {
    {"Gro", "Lind", "12", 12, "C12", "1960-06-06", "", {"2020-02-02", "2021-03-03"}, {"GB-1"}, false, 30, 1010000,
     505000}};
const std::vector<Person> kRenamedWithoutANumber = {
    {"Gro", "Lind", "", 0, "", "1960-06-06", "", {"2020-02-02", "2021-03-03"}, {"GB-1"}, false, 30, 1010000, 505000}};
const std::vector<Person> kCorrected = {
    {"Ole", "Dahl", "21", 21, "C21", "1955-05-05", "", {"2020-02-02"}, {"OD-1"}, false, 50, 1100000, 550000}};
const std::vector<Person> kAnnLeeOfTheSource = {
    {"Ann", "Lee", "", 1, "C1", "1960-05-05", "", {"2020-01-01"}, {}}};
const std::vector<Person> kSerialWithBlanks = {
    {"Per", "Berg", "31", 31, "C31", "1970-07-07", "", {"2019-09-09"}, {" PB-1 "}}};

// Eva Lund's Vita 3 EL-3, corrected at the branch to EL-03 on the same aid.
const std::vector<Person> kAidCorrected = {
    {"Eva", "Lund", "51", 51, "C51", "1970-04-04", "", {"2020-03-03"}, {"EL-03"}}};
// Vita 3 S-1, passed from Ola to Pia at the source, its serial sent with a
// blank after it.
const std::vector<Person> kAidPassedOn = {
    {"Ola", "Berg", "52", 52, "C52", "1950-01-01", "", {"2020-01-01"}, {}},
    {"Pia", "Holm", "53", 53, "C53", "1960-02-02", "", {"2020-02-02"}, {"S-1\t"}}};
const std::vector<Person> kRepairCompleted = {
    {"Per", "Dahl", "54", 54, "C54", "1945-05-05", "", {"2020-01-15"}, {"S-1"}, false, 30, 1250000, 1250000,
     "2020-02-01|2020-02-20|whistles - receiver replaced"}};
const std::vector<Person> kCorrectedBeforeLinks = {
    {"Ole", "Dahl", "21", 21, "C21", "1955-05-05", "", {"2020-05-05", "2021-05-05"}, {}, false, 50, 550000, 550000}};
const std::vector<Person> kAnnLeeNumberOne = {{"Ann", "Lee", "1", 1, "C1", "1960-05-05", "", {"2020-01-01"}, {}}};
const std::vector<Person> kRutHolm = {{"Rut", "Holm", "41", 41, "C41", "1965-06-06", "", {"2021-06-06"}, {}}};

const Story kStories[] = {
    // The corrected export, imported three times: the person confirms the
    // link once.
    {"a corrected birth date",
     {{{"John", "Smith", "7", 7, "C7", "1950-01-01", "1 A St", {"2020-01-12"}, {"DUP-1"}}},
      kCorrectedBirthDate, kCorrectedBirthDate, kCorrectedBirthDate},
     {1, 1, 0, 1},  // the older program keeps no birth date: its code alone
     {"number 7, born 1950/01/01", "number 7, born 1950/01/02"},
     {{"John Smith", "7", 7, "C7", {"2020-01-12", "2021-01-12"}, {"DUP-1", "DUP-2"}}},
     {1, 1, 0, 1}},
    {"a changed name with the same number",
     {{{"Gro", "Berg", "12", 12, "C12", "1960-06-06", "", {"2018-05-05"}, {"G-1"}}},
      kChangedName, kChangedName, kChangedName},
     {1, 1, 1, 1},
     {"in this office, as Gro Berg:\n      number ", ", as Gro Lind:\n      number "},
     {{"Gro Berg", "12", 12, "C12", {"2018-05-05", "2019-05-05"}, {"G-1"}}},
     {1, 1, 1, 1}},
    {"namesakes with and without numbers",
     {{{"John", "Smith", "7", 7, "C7", "1950-01-01", "1 Oak Ave", {"2020-01-12"}, {"S-7"}},
       {"John", "Smith", "8", 8, "C8", "1988-02-02", "1 Oak Ave", {"2020-01-13"}, {"S-8"}},
       {"Ann", "Lee", "", 3, "C3", "", "3 C St", {"2019-03-03"}, {"S-3"}},
       {"Ann", "Lee", "", 4, "C4", "1961-05-06", "4 D St", {"2019-04-04"}, {"S-4"}}},
      {{"John", "Smith", "7", 7, "C7", "1950-01-01", "1 Oak Ave", {"2020-01-12", "2022-01-12"}, {"S-7"}},
       {"John", "Smith", "8", 8, "C8", "1988-02-02", "1 Oak Ave", {"2020-01-13", "2022-01-13"}, {"S-8"}},
       {"Ann", "Lee", "", 3, "C3", "", "3 C St", {"2019-03-03", "2022-03-03"}, {"S-3"}},
       {"Ann", "Lee", "", 4, "C4", "1961-05-06", "4 D St", {"2019-04-04", "2022-04-04"}, {"S-4"}}}},
     // The module copies one client at a time: the second Ann Lee is asked
     // about the first, which holds another number.
     {0, 0, 0, 1},
     {},
     {{"John Smith", "7", 7, "C7", {"2020-01-12", "2022-01-12"}, {"S-7"}},
      {"John Smith", "8", 8, "C8", {"2020-01-13", "2022-01-13"}, {"S-8"}},
      {"Ann Lee", "", 3, "C3", {"2019-03-03", "2022-03-03"}, {"S-3"}},
      {"Ann Lee", "", 4, "C4", {"2019-04-04", "2022-04-04"}, {"S-4"}}},
     {0, 0, 0, 0}},
    {"a repeat of the same source",
     {{{"Per", "Holm", "30", 30, "C30", "", "", {"2016-08-08"}, {"SN-1"}},
       {"Eva", "Dahl", "", 31, "C31", "1975-03-03", "2 B St", {"2017-02-02"}, {""}}},
      {{"Per", "Holm", "30", 30, "C30", "", "", {"2016-08-08"}, {"SN-1"}},
       {"Eva", "Dahl", "", 31, "C31", "1975-03-03", "2 B St", {"2017-02-02"}, {""}}}},
     {0, 0, 0, 0},
     {},
     {{"Per Holm", "30", 30, "C30", {"2016-08-08"}, {"SN-1"}},
      {"Eva Dahl", "", 31, "C31", {"2017-02-02"}, {""}}},
     {0, 0, 0, 0}},
    {"a client without a number",
     {{{"Ada", "Ek", "40", 40, "C40", "1970-01-01", "", {"2015-01-01"}, {"E-1"}},
       {"Bo", "Ek", "", 0, "", "1971-01-01", "", {}, {}},
       {"Cy", "Ek", "42", 42, "C42", "1972-01-01", "", {"2015-03-03"}, {"E-3"}}}},
     {0, 0, 0, 0},
     {},
     {{"Ada Ek", "40", 40, "C40", {"2015-01-01"}, {"E-1"}},
      {"Bo Ek", "", 0, "", {}, {}},
      {"Cy Ek", "42", 42, "C42", {"2015-03-03"}, {"E-3"}}},
     {0, 0, 0, 0}},
    // Her records say who she is: the client a number is given to since the
    // last import is the one that holds what it copied from her.
    {"a number given at the source",
     {{{"Anna", "Berg", "", 0, "", "1960-03-03", "5 E St", {"2020-02-02"}, {"AB-1"}}}, kNumberGiven, kNumberGiven},
     {0, 1, 1, 0},  // the module takes her by her birth date; the XML import cannot read her without a number
     {"shares the records an earlier import copied, under another client number, with", "no number", "70, "},
     {{"Anna Berg", "70", 70, "C70", {"2020-02-02", "2021-02-02"}, {"AB-1"}, "1960-03-03"}},
     {0, 1, 1, 0}},
    {"a number corrected at the source",
     {{{"Anna", "Berg", "7", 7, "C7", "1960-03-03", "5 E St", {"2020-02-02"}, {"AB-1"}}}, kNumberGiven, kNumberGiven},
     {1, 1, 1, 1},
     {"7, ", "70, "},
     {{"Anna Berg", "7", 7, "C7", {"2020-02-02", "2021-02-02"}, {"AB-1"}, "1960-03-03", false, {70}}},
     {1, 1, 1, 1}},
    {"two clients who swap numbers",
     {{{"Anna", "Berg", "7", 7, "C7", "1960-03-03", "5 E St", {"2020-02-02"}, {"AB-1"}},
       {"Eva", "Lund", "8", 8, "C8", "1970-04-04", "6 F St", {"2020-03-03"}, {"EL-1"}}},
      kSwapped, kSwapped},
     // The module holds no audiograms of them: each is first asked about
     // the client holding the number, another person.
     {2, 2, 2, 4},
     {},
     {{"Anna Berg", "7", 7, "C7", {"2020-02-02", "2021-02-02"}, {"AB-1"}, "1960-03-03", false, {8}},
      {"Eva Lund", "8", 8, "C8", {"2020-03-03", "2021-03-03"}, {"EL-1"}, "1970-04-04", false, {7}}},
     {2, 2, 2, 2}},
    // One answer covers the four pairs the box lists in full; the fifth,
    // and Olle, whose name and birth date differ from Bo's, are asked on
    // their own.
    {"more weak pairs than the box lists",
     {kSixWeakPairs, kSixWeakPairs},
     {6, 2, 0, 6},
     {},
     {{"Ada Ek", "", 11, "", {"2010-01-01", "2019-01-01"}, {}},
      {"Cy Ek", "", 12, "", {"2010-01-02", "2019-02-01"}, {}},
      {"Di Ek", "", 13, "", {"2010-01-03", "2019-03-01"}, {}},
      {"Ed Ek", "", 14, "", {"2010-01-04", "2019-04-01"}, {}},
      {"Fa Ek", "", 15, "", {"2010-01-05", "2019-05-01"}, {}},
      {"Bo Ek", "8", 8, "C8", {"2011-01-01"}, {}, "1980-01-01"},
      {"Olle Ek", "8", 8, "C8", {"2019-09-09"}, {"OE-1"}, "1999-09-09"}},
     {5, 0, 0, 5},  // the NOAH namesakes are linked by their numbers
     {kXml, kMerge, kModule},  // the older program keys audiograms by client code: code-less clients share them
     {{"Ada", "Ek", "", 0, "", "", "", {"2010-01-01"}, {}}, {"Cy", "Ek", "", 0, "", "", "", {"2010-01-02"}, {}},
      {"Di", "Ek", "", 0, "", "", "", {"2010-01-03"}, {}}, {"Ed", "Ek", "", 0, "", "", "", {"2010-01-04"}, {}},
      {"Fa", "Ek", "", 0, "", "", "", {"2010-01-05"}, {}},
      {"Bo", "Ek", "8", 8, "C8", "1980-01-01", "", {"2011-01-01"}, {}}},
     {{kMerge, "\n\nand 2 more pairs."},
      {kMerge, "Are all 4 pairs listed (of 6) the same persons?"},
      {kMerge, "completed!"}}},
    // Every pair is listed in full, but Olle's name and birth date differ
    // from Bo's: one answer covers the three namesakes, and Olle is asked on
    // his own. Only the merge offers one answer for several pairs.
    {"a listed pair whose two sides differ",
     {kFourWeakPairs, kFourWeakPairs},
     {0, 1, 0, 0},
     {"number 8, born 1980/01/01", "number 8, born 1999/09/09"},
     {{"Ada Ek", "", 11, "", {"2010-01-01", "2019-01-01"}, {}},
      {"Cy Ek", "", 12, "", {"2010-01-02", "2019-02-01"}, {}},
      {"Di Ek", "", 13, "", {"2010-01-03", "2019-03-01"}, {}},
      {"Bo Ek", "8", 8, "C8", {"2011-01-01"}, {}, "1980-01-01"},
      {"Olle Ek", "8", 8, "C8", {"2019-09-09"}, {"OE-1"}, "1999-09-09"}},
     {0, 0, 0, 0},
     {kMerge},
     {{"Ada", "Ek", "", 0, "", "", "", {"2010-01-01"}, {}}, {"Cy", "Ek", "", 0, "", "", "", {"2010-01-02"}, {}},
      {"Di", "Ek", "", 0, "", "", "", {"2010-01-03"}, {}},
      {"Bo", "Ek", "8", 8, "C8", "1980-01-01", "", {"2011-01-01"}, {}}},
     {{kMerge, "the one pair left (whose two sides differ) is asked about one at a time"},
      {kMerge, "Are all 3 pairs listed (of 4) the same persons?"},
      {kMerge, "completed!"}}},
    // The office's own John Smith no. 7 and NOAH's, born ten years later:
    // two men, and the hand-over of NOAH's opens NOAH's.
    {"a namesake holding the number at the hand-over",
     {kSmith1950, kSmith1950},
     {1, 1, 0, 1},
     {"number 7, born 1940/03/03", "number 7, born 1950/01/02"},
     {{"John Smith", "7", 7, "C7", {"2019-05-05"}, {}, "1940-03-03"},
      {"John Smith", "7", 7, "C7", {"2023-06-06"}, {}, "1950-01-02"}},
     {0, 0, 0, 0},
     {kXml, kMerge, kModule},  // the older program keeps no birth date to tell them apart
     {{"John", "Smith", "7", 7, "C7", "1940-03-03", "", {"2019-05-05"}, {}}}},
    // A client the source deleted is named where it is marked deleted here,
    // and one holding records from elsewhere is kept on the person's word.
    {"a client deleted at the source",
     {{{"Anna", "Berg", "7", 7, "C7", "1960-03-03", "", {"2020-02-02"}, {"AB-1"}},
       {"Per", "Holm", "9", 9, "C9", "1950-05-05", "", {"2020-04-04"}, {"PH-1"}}},
      kDeletedAtSource, kDeletedAtSource},
     {0, 0, 0, 0},
     {},
     {{"Anna Berg", "7", 7, "C7", {"2020-02-02"}, {"AB-1"}, "1960-03-03", true},
      {"Per Holm", "9", 9, "C9", {"2018-08-08", "2020-04-04"}, {"PH-1"}, "1950-05-05"}},
     {0, 0, 0, 0},
     {kMerge},  // the other sources hold no deleted clients
     {{"Per", "Holm", "9", 9, "C9", "1950-05-05", "", {"2018-08-08"}, {}}},
     {{kMerge, "This client of the current database is now marked deleted, as the imported database holds it:\n- "
               "Anna Berg (Client Code: 2)"},
      {kMerge, "The imported database holds the client Per Holm as deleted. The client of this office it is (Client "
               "Code: 1) holds 1 test, 1 service charge and 1 payment that did not come from the imported database."}}},
    // Her records are the identity, whatever her name: the branch renamed
    // Gro Berg and gave her a number since the last merge. The person is
    // asked, both names shown, and she takes only her 2021 audiogram.
    {"a client renamed and given a number",
     {{{"Gro", "Berg", "", 0, "", "1960-06-06", "", {"2020-02-02"}, {"GB-1"}, false, 30, 1010000, 505000}},
      kRenamedGivenANumber, kRenamedGivenANumber},
     {0, 1, 0, 0},
     {"shares the records an earlier import copied, under another name, with", "in this office, as Gro Berg:",
      "in the imported database, as Gro Lind:"},
     {{"Gro Berg", "12", 0, "", {"2020-02-02", "2021-03-03"}, {"GB-1"}, "1960-06-06", false, {}, {30, 30}, 2020000,
       1010000}},
     {0, 1, 0, 0},
     {kMerge},  // the other sources know no client without a number
     {},
     {{kMerge, "completed!"}}},
    {"a client renamed without a number",
     {{{"Gro", "Berg", "", 0, "", "1960-06-06", "", {"2020-02-02"}, {"GB-1"}, false, 30, 1010000, 505000}},
      kRenamedWithoutANumber, kRenamedWithoutANumber},
     {0, 1, 0, 0},
     {"shares the records an earlier import copied, under another name, with", "in this office, as Gro Berg:",
      "in the imported database, as Gro Lind:"},
     {{"Gro Berg", "", 0, "", {"2020-02-02", "2021-03-03"}, {"GB-1"}, "1960-06-06", false, {}, {30, 30}, 2020000,
       1010000}},
     {0, 1, 0, 0},  // kept by her birth date: the next merge asks nothing
     {kMerge},
     {},
     {{kMerge, "completed!"}}},
    // The source corrects the audiogram (40 to 50 dB), the charge and the
    // payment: each is that record changed, asked about once, taken, never
    // added beside it.
    {"a record corrected at the source",
     {{{"Ole", "Dahl", "21", 21, "C21", "1955-05-05", "", {"2020-02-02"}, {"OD-1"}, false, 40, 1000000, 500000}},
      kCorrected, kCorrected},
     {0, 0, 0, 0},
     {},
     {{"Ole Dahl", "21", 21, "C21", {"2020-02-02"}, {"OD-1"}, "1955-05-05", false, {}, {50}, 1100000, 550000}},
     {0, 0, 0, 0},
     {kXml, kMerge, kOlder},  // the module copies clients alone
     {},
     {{kMerge, "The audiometric test of 2020/02/02 of the client Ole Dahl (Client Code: 1) was copied by an earlier "
               "import, and has been changed since in the imported database:\n- R. Air HTL, 1000 Hz: 40 here, 50 in "
               "the imported database"},
      {kMerge, "The service charge of 2020/02/02 of the client Ole Dahl (Client Code: 1) was copied by an earlier "
               "import, and has been changed since in the imported database:\n- Charge: 100 here, 110 in the "
               "imported database"},
      {kMerge, "- Amount: 50 here, 55 in the imported database"},
      {kXml, ", 1000 Hz: 40 here, 50 in the file"},
      {kOlder, ", 125 Hz: 40 here, 50 in the old database"}},
     {1, 3, 1, 0}},
    // Two office clients "Ann Lee", neither with a number or a birth date,
    // the second holding a 2024 audiogram: the source's Ann Lee (NOAH's
    // no. 1) is asked about, every client here she may be listed, never
    // filed under the first unasked. The older program's code tells its Ann
    // Lee from clients without one, and the merged office gives her no
    // number, which would tell her apart from them too.
    {"two office clients fitting one client",
     {kAnnLeeOfTheSource, kAnnLeeOfTheSource},
     {1, 1, 0, 1},
     {"in this office:\n      no number, no birth date"},
     {{"Ann Lee", "", 1, "C1", {"2020-01-01"}, {}},
      {"Ann Lee", "", 0, "", {"2024-04-04"}, {}, "", false, {}, {}, -1, -1, true}},
     {1, 1, 0, 1},  // the person confirmed the first, whose particulars differ
     {kXml, kMerge, kModule},
     {{"Ann", "Lee", "", 0, "", "", "", {}, {}}, {"Ann", "Lee", "", 0, "", "", "", {"2024-04-04"}, {}}},
     {{kXml, "2 clients of this office may be this client:\n- Ann Lee (Client Code: 1), no number, no birth date, "
             "no tests\n- Ann Lee (Client Code: 2), no number, no birth date, 1 test, of 2024/04/04"},
      {kModule, "2 clients of this office may be this client:\n- Ann Lee (Client Code: 1), no number, no birth date, "
                "no tests\n- Ann Lee (Client Code: 2), no number, no birth date, 1 test, of 2024/04/04"},
      {kMerge, "   in this office:\n      no number, no birth date\n      no address\n      1 test, of 2024/04/04"}}},
    // A serial sent with blanks at its ends is the aid's serial.
    {"an aid serial with blanks",
     {{{"Per", "Berg", "31", 31, "C31", "1970-07-07", "", {"2019-09-09"}, {"PB-1"}}}, kSerialWithBlanks,
      kSerialWithBlanks},
     {0, 0, 0, 0},
     {},
     {{"Per Berg", "31", 31, "C31", {"2019-09-09"}, {"PB-1"}, "1970-07-07"}},
     {0, 0, 0, 0},
     {kXml, kMerge, kOlder}},
    // The branch corrects Eva's Vita 3 EL-3 to EL-03 on the same aid (the
    // merge knows it by its key there, the older import by its code): that
    // aid, changed, asked about once, never a second aid beside it. The
    // export keeps no key of an aid: EL-03 would be another aid.
    {"an aid corrected at the source",
     {{{"Eva", "Lund", "51", 51, "C51", "1970-04-04", "", {"2020-03-03"}, {"EL-3"}}}, kAidCorrected, kAidCorrected},
     {0, 0, 0, 0},
     {},
     {{"Eva Lund", "51", 51, "C51", {"2020-03-03"}, {"EL-03"}, "1970-04-04"}},
     {0, 0, 0, 0},
     {kMerge, kOlder},
     {},
     {{kMerge, "The hearing aid Vita 3: EL-3 of the client Eva Lund (Client Code: 1) was copied by an earlier import, "
               "and has been changed since in the imported database:\n- Serial No.: EL-3 here, EL-03 in the imported "
               "database"},
      {kOlder, "- Serial No.: EL-3 here, EL-03 in the old database"}},
     {0, 1, 1, 0}},
    // Vita 3 S-1 passes from Ola to Pia at the source: the person is asked
    // whether to move it, once, and it is Pia's alone, stored once.
    {"an aid passed to another client",
     {{{"Ola", "Berg", "52", 52, "C52", "1950-01-01", "", {"2020-01-01"}, {"S-1"}},
       {"Pia", "Holm", "53", 53, "C53", "1960-02-02", "", {"2020-02-02"}, {}}},
      kAidPassedOn, kAidPassedOn},
     {0, 0, 0, 0},
     {},
     {{"Ola Berg", "52", 52, "C52", {"2020-01-01"}, {}, "1950-01-01"},
      {"Pia Holm", "53", 53, "C53", {"2020-02-02"}, {"S-1"}, "1960-02-02"}},
     {0, 0, 0, 0},
     {kXml, kMerge, kOlder},
     {},
     {{kMerge, "The hearing aid Vita 3: S-1 of the client Ola Berg (Client Code: 1) is, in the imported database, "
               "held by Pia Holm (Client Code: 2)."},
      {kOlder, "is, in the old database, held by Pia Holm (Client Code: 2)."},
      {kXml, "is, in the file, held by Pia Holm (Client Code: 2)."}},
     {},
     {1, 1, 1, 0}},
    // The same, and the person leaves the aid with Ola: asked once, and the
    // answer is kept for the next import of the source.
    {"an aid passed to another client, left where it is",
     {{{"Ola", "Berg", "52", 52, "C52", "1950-01-01", "", {"2020-01-01"}, {"S-1"}},
       {"Pia", "Holm", "53", 53, "C53", "1960-02-02", "", {"2020-02-02"}, {}}},
      kAidPassedOn, kAidPassedOn},
     {0, 0, 0, 0},
     {},
     {{"Ola Berg", "52", 52, "C52", {"2020-01-01"}, {"S-1"}, "1950-01-01"},
      {"Pia Holm", "53", 53, "C53", {"2020-02-02"}, {}, "1960-02-02"}},
     {0, 0, 0, 0},
     {kXml, kMerge, kOlder},
     {},
     {{kMerge, "No: the aid stays with Ola Berg (Client Code: 1); it is not stored a second time, and the answer is "
               "kept: later imports of this source do not ask again while it is held by Pia Holm (Client Code: 2) in "
               "the imported database."},
      {kOlder, "do not ask again while it is held by Pia Holm (Client Code: 2) in the old database."},
      {kXml, "do not ask again while it is held by Pia Holm (Client Code: 2) in the file."}},
     {},
     {1, 1, 1, 0},
     false,
     false,
     true},
    // A repair sent 2020-02-01 ("whistles", not back) is completed at the
    // branch: that repair, closed, asked about once, never a second one.
    {"a repair completed at the branch",
     {{{"Per", "Dahl", "54", 54, "C54", "1945-05-05", "", {"2020-01-15"}, {"S-1"}, false, 30, 1250000, 1250000,
        "2020-02-01||whistles"}},
      kRepairCompleted, kRepairCompleted},
     {0, 0, 0, 0},
     {},
     {{"Per Dahl", "54", 54, "C54", {"2020-01-15"}, {"S-1"}, "1945-05-05", false, {}, {}, -1, -1, false,
       {"2020-02-01|2020-02-20|whistles - receiver replaced"}}},
     {0, 0, 0, 0},
     {kMerge},  // the other sources hold no repairs
     {},
     {{kMerge, "- Returned: none here, 2020/02/20 in the imported database"},
      {kMerge, "- Comment: \"whistles\" here, \"whistles - receiver replaced\" in the imported database"}},
     {0, 1, 0, 0}},
    // An office that imported the source before copies were linked: its
    // links are gone. The source then corrects the audiogram (40 to 50 dB),
    // the charge and the payment of 2020-05-05: each is asked about as that
    // record changed, both shown, taken, never added beside it; the
    // merge's count of additions names them as asked about, apart from
    // the audiogram, charge and payment of 2021 it adds.
    {"records corrected before the office linked its copies",
     {{{"Ole", "Dahl", "21", 21, "C21", "1955-05-05", "", {"2020-05-05"}, {}, false, 40, 500000, 500000}},
      kCorrectedBeforeLinks, kCorrectedBeforeLinks},
     {0, 0, 0, 0},
     {},
     {{"Ole Dahl", "21", 21, "C21", {"2020-05-05", "2021-05-05"}, {}, "1955-05-05", false, {}, {50, 50}, 1100000,
       1100000}},
     {0, 0, 0, 0},
     {kXml, kMerge, kOlder},  // the module copies clients alone
     {},
     {{kMerge, "would add to them:\n- 1 client found here would receive 1 service charge, 1 payment and 1 test;\n- 3 "
               "service charges, payments, repairs or tests differ from one of the same day held here, which may be "
               "it, corrected: you are asked about each, and none is added unless you say it is another;\n"},
      {kMerge, "The audiometric test of 2020/05/05 of the client Ole Dahl (Client Code: 1) in the imported "
               "database and an audiometric test held here are of the same day and the same client, but their values "
               "differ:\n"},
      {kMerge, "Is it the same service charge, corrected?\nYes: one service charge: the one here takes the values it "
               "has in the imported database.\nNo: two service charges: the imported one is added beside the one "
               "here.\nCancel: the import stops here."},
      {kMerge, "- Charge: 50 here, 55 in the imported database"},
      {kMerge, "- Amount: 50 here, 55 in the imported database"},
      {kXml, ", 1000 Hz: 40 here, 50 in the file"},
      {kOlder, ", 125 Hz: 40 here, 50 in the old database"}},
     {1, 3, 1, 0},
     {},
     true},
    // NOAH's Ann Lee, no. 1, born 1960-05-05. Of the office's two Ann Lees,
    // one holds the number 1 and no test, the other her birth date and a
    // 2019 audiogram: both fit, by different particulars, and she is asked
    // about, each listed, never filed under the first unasked; the answer
    // is kept, and nothing is asked again. The merge and the older import
    // know a client with a number by it alone.
    {"two office clients fitting by different particulars",
     {kAnnLeeNumberOne, kAnnLeeNumberOne},
     {1, 0, 0, 1},
     {"in this office:\n      number 1, no birth date"},
     {{"Ann Lee", "1", 1, "C1", {"2020-01-01"}, {}},
      {"Ann Lee", "", 0, "", {"2019-09-09"}, {}, "1960-05-05", false, {}, {}, -1, -1, true}},
     {1, 0, 0, 1},
     {},
     {{"Ann", "Lee", "1", 1, "C1", "", "", {}, {}}, {"Ann", "Lee", "", 0, "", "1960-05-05", "", {"2019-09-09"}, {}}},
     {{kXml, "2 clients of this office may be this client:\n- Ann Lee (Client Code: 1), number 1, no birth date, no "
             "tests\n- Ann Lee (Client Code: 2), no number, born 1960/05/05, 1 test, of 2019/09/09"},
      {kModule, "2 clients of this office may be this client:\n- Ann Lee (Client Code: 1), number 1, no birth date, "
                "no tests\n- Ann Lee (Client Code: 2), no number, born 1960/05/05, 1 test, of 2019/09/09"}}},
    // Rut Holm's audiogram of the office, sent to NOAH and brought back:
    // the way back knows it, says so, and stores no second test.
    {"an audiogram sent to NOAH and brought back",
     {kRutHolm, kRutHolm},
     {0, 0, 0, 0},
     {},
     {{"Rut Holm", "41", 41, "C41", {"2021-06-06"}, {}, "1965-06-06", false, {}, {}, -1, -1, true}},
     {0, 0, 0, 0},
     {kXml, kModule},
     {{"Rut", "Holm", "41", 41, "C41", "1965-06-06", "", {"2021-06-06"}, {}}},
     {{kXml, "1 audiogram(s) sent to NOAH from this database, which holds them still, were passed over."},
      {kModule, "The NOAH audiogram of 2021/06/06 10:00 was sent to NOAH from the Orvalis database, where it is "
                "the audiometric test of 2021/06/06 10:00 of the client Rut Holm (Client Code: 1): it was not stored "
                "again."}},
     {},
     {},
     false,
     true},
};

std::string quoted(const std::string& text) {
  std::string escaped;
  for (char c : text) escaped += c == '\t' ? std::string("\\t") : std::string(1, c);
  return "\"" + escaped + "\"";
}

std::string json(const std::vector<Person>& people) {
  std::string text = "[";
  for (const Person& p : people) {
    if (text.size() > 1) text += ",";
    std::string tests, aids;
    for (const char* day : p.tests) tests += (tests.empty() ? "" : ",") + quoted(day);
    for (const char* serial : p.serials) {
      std::string repair = "null";
      if (p.repair && aids.empty()) {
        const std::string r = p.repair;
        const std::size_t a = r.find('|'), b = r.find('|', a + 1);
        repair = "{\"sent\":" + quoted(r.substr(0, a)) + ",\"back\":" + quoted(r.substr(a + 1, b - a - 1)) +
                 ",\"comment\":" + quoted(r.substr(b + 1)) + "}";
      }
      aids += (aids.empty() ? "" : ",") + std::string("{\"model\":\"Vita 3\",\"serial\":") + quoted(serial) +
              ",\"emptySerial\":false,\"repair\":" + repair + "}";
    }
    text += "{\"first\":" + quoted(p.first) + ",\"last\":" + quoted(p.last) + ",\"number\":" + quoted(p.number) +
            ",\"xmlNo\":" + (p.xmlNo ? std::to_string(p.xmlNo) : "null") + ",\"oldCode\":" + quoted(p.oldCode) +
            ",\"born\":" + quoted(p.born) + ",\"address\":" + quoted(p.address) + ",\"phone\":\"\",\"tests\":[" +
            tests + "],\"aids\":[" + aids + "],\"deleted\":" + (p.deleted ? "true" : "false") +
            ",\"level\":" + std::to_string(p.level) + ",\"charge\":" + std::to_string(p.charge) +
            ",\"payment\":" + std::to_string(p.payment) + "}";
  }
  return text + "]";
}

// One side of a question about two clients: "   in this office, as Gro
// Berg:\n      number 12, born 1960/06/06\n ...".
struct Side {
  std::string name;  // only where the two sides' names differ
  std::string number, born;
};

Side sideOf(const std::string& text, std::size_t label) {
  Side side;
  const std::size_t colon = text.find(":\n      ", label);
  if (label == std::string::npos || colon == std::string::npos) return side;
  const std::size_t as = text.find(", as ", label);
  if (as != std::string::npos && as < colon) side.name = text.substr(as + 5, colon - as - 5);
  const std::size_t line = colon + 8, end = text.find('\n', line);
  const std::string particulars = text.substr(line, end == std::string::npos ? std::string::npos : end - line);
  if (particulars.rfind("number ", 0) == 0) side.number = particulars.substr(7, particulars.find(',') - 7);
  if (const std::size_t born = particulars.find("born "); born != std::string::npos)
    side.born = particulars.substr(born + 5, 10);
  return side;
}

// The person at the boxes, who reads both sides of a question about two
// clients: they are one where the client here holds what an earlier import
// copied from the other; two where their first names or the years they
// were born differ; where both hold numbers, which differ, one only when
// both were born on one day; else one. Offered one answer for the pairs a
// box lists, they give it for all. A client the source deleted that holds
// records from elsewhere they keep. An aid held by another client they
// move, unless told to leave such aids where they are.
class PersonReadingBothSides : public ScriptedMessageBoxes {
 public:
  BoxAnswer respond(const MessageBoxRequest& request) override {
    const BoxAnswer scripted = ScriptedMessageBoxes::respond(request);
    const std::string& text = request.text;
    if (text.find("Do you want to answer for each pair in turn?") != std::string::npos &&
        text.find("No: you answer once") != std::string::npos)
      return BoxAnswer::No;
    if (text.find("Do you want to mark the client deleted here too?") != std::string::npos) return BoxAnswer::No;
    if (text.find("Do you want to take the change?") != std::string::npos) return BoxAnswer::Yes;
    if (text.find(", corrected?\n") != std::string::npos) return BoxAnswer::Yes;
    if (text.find("Do you want to move it to") != std::string::npos)
      return leavesAidsWhereHeld ? BoxAnswer::No : BoxAnswer::Yes;
    const bool newClientQuestion = text.find("Do you want to enter a new client") != std::string::npos;
    if (!newClientQuestion && text.find("Are they the same person?") == std::string::npos) return scripted;
    const std::size_t hereAt = text.find("\n   in this office");
    const Side here = sideOf(text, hereAt);
    const Side there = sideOf(text, text.find("\n   in ", hereAt + 1));
    const auto firstWord = [](const std::string& name) { return name.substr(0, name.find(' ')); };
    bool same = true;
    if (text.find("an earlier import copied") != std::string::npos)
      same = true;
    else if (!here.name.empty() && !there.name.empty() && firstWord(here.name) != firstWord(there.name))
      same = false;
    else if (!here.born.empty() && !there.born.empty() && here.born.substr(0, 4) != there.born.substr(0, 4))
      same = false;
    else if (!here.number.empty() && !there.number.empty() && here.number != there.number)
      same = !here.born.empty() && here.born == there.born;
    return (same != newClientQuestion) ? BoxAnswer::Yes : BoxAnswer::No;
  }

  bool leavesAidsWhereHeld = false;  // asked to move an aid, they say No
};

// One story imported by one import.
struct StoryRun {
  std::size_t story;
  Import import;
};

class ClientStoriesTest : public EveryImportFixture, public ::testing::WithParamInterface<StoryRun> {
 protected:
  void SetUp() override {
    qtApp();
    EveryImportFixture::SetUp();
  }

  void importVersion(Import import, const fs::path& sources, const std::vector<Person>& people, bool sentToNoah) {
    if (import != kModule) return runFileImport(import, sources);
    for (const Person& p : people) {
      EXPECT_GT(noahmodule::ImportClientToOrvalis(noahClientOf(p), noahmodule::kAskBeforeDuplicate,
                                                  noahmodule::OfficeVariant::module(shellState().currentDatabasePath)),
                0);
      if (sentToNoah) roundTripThroughModule(p);
    }
  }

  // The module, started on the person in NOAH, sends the office's
  // audiograms of its client to NOAH ("Import Audiogram To NOAH") and
  // brings the audiograms of that session back ("Export Audiogram To
  // Orvalis"), as its window does.
  void roundTripThroughModule(const Person& p) {
    const std::string settings = shellState().settingsFilePath;
    WriteIniValue(settings, "Orvalis System", "Program Path", home.path().string());
    WriteIniValue(settings, "DB Files", "Default", shellState().currentDatabasePath);
    auto platform = std::make_shared<noah::MemoryPlatform>();
    noah::ClientData data;
    data.firstName = p.first;
    data.lastName = p.last;
    data.number = std::to_string(p.xmlNo);
    if (const auto born = noahDateOf(p.born)) data.birthDate = *born;
    auto client = platform->addClient(data);
    platform->currentClient = client;
    platform->currentSession = client->memorySessions()->addSession(1, noah::NoahDate{2024, 1, 1, 9, 0, 0});
    noahmodule::ModuleModel module;
    module.platform = std::make_shared<noah::MemoryFactory>(platform);
    boxes.alwaysAnswer("Continue?", BoxAnswer::Yes);
    noahmodule::documentStartUp(module, (home / "NOAHModule").string());
    for (auto& entry : module.List3.entries) entry.selected = true;
    module.List3.currentIndex = module.List3.entries.empty() ? -1 : 0;
    noahmodule::ImportAudFromOrvalis(module);
    module.List2.currentIndex = 0;
    noahmodule::sessionListClicked(module);
    for (auto& entry : module.List1.entries) entry.selected = true;
    module.List1.currentIndex = module.List1.entries.empty() ? -1 : 0;
    noahmodule::exportAudiogramToOrvalis(module);
    noahmodule::documentShutDown(module);
    // The hand-over the story reads next is written as by a host that
    // leaves no mark: this module's, closed, would say its host ended.
    fs::remove(noahHostMarkPath(settings));
  }

  static std::optional<noah::NoahDate> noahDateOf(const char* born) {
    if (!*born) return std::nullopt;
    return noah::NoahDate{std::stoi(std::string(born).substr(0, 4)), std::stoi(std::string(born).substr(5, 2)),
                          std::stoi(std::string(born).substr(8, 2)), 0, 0, 0};
  }

  // The NOAH client a person is.
  static std::shared_ptr<noah::MemoryClient> noahClientOf(const Person& p) {
    noah::ClientData data;
    data.firstName = p.first;
    data.lastName = p.last;
    data.number = p.xmlNo ? std::to_string(p.xmlNo) : "";
    if (const auto born = noahDateOf(p.born)) data.birthDate = *born;
    data.address1 = p.address;
    return std::make_shared<noah::MemoryClient>(data);
  }

  // The office's number for a person, as each import keys its clients.
  static std::string numberFor(Import import, const char* number, int xmlNo, const char* oldCode) {
    return import == kMerge ? number : import == kOlder ? oldCode : xmlNo ? std::to_string(xmlNo) : "";
  }

  // A client the office typed in itself, with an audiogram, a charge and a
  // payment on each of its days, and its aids.
  // An audiogram of the office as its window stores one: the person's one
  // point, of the right ear's air conduction at 1000 Hz, at 10:00.
  static void saveOfficeAudiogram(jet::Connection& office, std::int64_t client, const Person& p, const char* day) {
    auto record = std::make_unique<noahmodule::TAudioSession200>();
    noahmodule::clearAudioSession(*record);
    auto& air = record->ToneTHRAudiogram[0];
    air.measCond.SignalOuput1 = noahmodule::so_ACR;
    air.Curve[0] = noahmodule::TTonePoint{1000, static_cast<std::int16_t>(p.level * 10), 0, noahmodule::kNoValue,
                                          noahmodule::ps_AlwaysResponse};
    const LocalDateTime at{std::stoi(std::string(day).substr(0, 4)), std::stoi(std::string(day).substr(5, 2)),
                           std::stoi(std::string(day).substr(8, 2)), 10, 0, 0, 0};
    std::int64_t test = 0;
    ASSERT_TRUE(noahmodule::SaveAudiogramToOrvalis(*record, static_cast<std::int32_t>(client),
                                                   noahmodule::TestWhen::at(at), noahmodule::OfficeVariant::mainProgram(),
                                                   &test));
    ASSERT_GT(test, 0);
    office.update("Test", {{"TstComment", "typed here"}}, "TstCode", test);
  }

  static void typeIn(jet::Connection& office, const Person& p, Import import, bool sentToNoah) {
    const std::string number = numberFor(import, p.number, p.xmlNo, p.oldCode);
    const std::int64_t client =
        office.insert("Client", {{"CliName", p.first},
                                 {"CliLastName", p.last},
                                 {"CliNo", number.empty() ? jet::Value() : jet::Value(number)},
                                 {"CliBirthDate", *p.born ? jet::Value(p.born) : jet::Value()},
                                 {"CliAddress", p.address}});
    for (const char* day : p.tests) {
      if (sentToNoah) saveOfficeAudiogram(office, client, p, day);
      else office.insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", day}, {"TstTime", "09:00:00"}});
      const std::int64_t charge = office.insert(
          "Services", {{"CliCode", client}, {"SerDate", day}, {"SerCharge", 990000}, {"SerComments", "typed here"}});
      office.insert("Payments", {{"CliCode", client}, {"serCode", charge}, {"payDate", day}, {"payAmount", 990000}});
    }
    for (const char* serial : p.serials) {
      const std::int64_t model = office.insert("HearingAid", {{"AidModel", "Own 1"}});
      office.insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", serial}, {"AidEar", "R"}});
    }
  }

  // The office client the program opens at the NOAH hand-over of the
  // person, with the test of its last audiogram day (`test`, 0: none),
  // where the module wrote the hand-over after its list found the client
  // (`withModulesClient`), or, as an earlier module, without naming it.
  static std::int64_t handedOver(const Person& p, bool withModulesClient, std::int64_t& test) {
    const std::string ini = shellState().settingsFilePath;
    SetOrvalisRegistry(ini, {p.first, "", p.last, std::to_string(p.xmlNo), p.born});
    if (withModulesClient) {
      noahmodule::ModuleModel module;
      module.databasePath = shellState().currentDatabasePath;
      SetOrvalisClientOfHandOver(ini, noahmodule::FindClientInOrvalis(module, *noahClientOf(p)));
    }
    if (test > 0) SetAudiogramOrvalisRegistry(ini, static_cast<std::int32_t>(test));
    else ReSetAudiogramOrvalisRegistry(ini);
    std::int32_t client = -1, testCode = -1;
    db::GetNOAHCondtition(client, testCode);
    test = testCode;
    return client;
  }

  // The office client `code`: "name|number|birth date".
  static std::string nameAndNumber(jet::Connection& office, std::int64_t code) {
    const auto rows = office.query("SELECT CliName || ' ' || CliLastName, IFNULL(CliNo, ''), IFNULL(CliBirthDate, '') "
                                   "FROM Client WHERE CliCode = ?",
                                   {jet::Value(static_cast<long long>(code))});
    return rows.empty() ? "none"
                        : rows.front().at(0).asText() + "|" + rows.front().at(1).asText() + "|" +
                              rows.front().at(2).asText();
  }

  // Each office client: "name|number|audiogram days|aid serials" (the
  // module copies clients alone: "name|number").
  static std::multiset<std::string> heldBy(jet::Connection& office, Import import) {
    std::multiset<std::string> held;
    for (const jet::Row& client : office.query("SELECT CliCode, CliName || ' ' || CliLastName, IFNULL(CliNo, ''), "
                                               "CliDel FROM Client ORDER BY CliCode")) {
      std::string entry = client.at(1).asText() + "|" + client.at(2).asText() + (client.at(3).asBool() ? "|deleted" : "");
      if (import != kModule) {
        entry += "|";
        for (const jet::Row& t : office.query("SELECT TstDate FROM Test WHERE CliCode = ? AND CliAidCode IS NULL "
                                              "ORDER BY TstDate",
                                              {client.at(0)}))
          entry += t.at(0).asText() + ",";
        entry += "|";
        std::vector<std::string> serials;
        for (const jet::Row& a : office.query("SELECT IFNULL(AidSerialNo, '') FROM CliAid WHERE CliCode = ?",
                                              {client.at(0)}))
          serials.push_back(shownSerial(a.at(0).asText()));
        std::sort(serials.begin(), serials.end());
        for (const std::string& serial : serials) entry += serial + ",";
      }
      held.insert(entry);
    }
    return held;
  }

  static std::multiset<std::string> expected(const Story& story, Import import) {
    std::multiset<std::string> held;
    for (const Held& h : story.held) {
      // A NOAH client without a number cannot be listed in the XML import.
      if (import == kXml && h.xmlNo == 0 && !h.typedHere) continue;
      std::string entry = std::string(h.name) + "|" + numberFor(import, h.number, h.xmlNo, h.oldCode) +
                          (h.deleted ? "|deleted" : "");
      if (import != kModule) {
        entry += "|";
        for (const char* day : h.tests) entry += std::string(day) + ",";
        entry += "|";
        std::vector<std::string> serials;
        for (const char* serial : h.serials) serials.push_back(shownSerial(serial));
        std::sort(serials.begin(), serials.end());
        for (const std::string& serial : serials) entry += serial + ",";
      }
      held.insert(entry);
    }
    return held;
  }

  PersonReadingBothSides boxes;
};

TEST_P(ClientStoriesTest, EachOfficeClientHoldsItsOwnRecordsWhateverTheSourceChanged) {
  const auto [s, import] = GetParam();
  const Story& story = kStories[s];
  SCOPED_TRACE(story.name);
  std::vector<fs::path> sources;
  for (std::size_t v = 0; v < story.versions.size(); ++v) {
    sources.push_back(home / ("story" + std::to_string(s)) / ("v" + std::to_string(v + 1)));
    // The module is handed each client itself; the other imports read files.
    if (import != kModule) {
      ASSERT_EQ(writeSourcesWithPython(sources.back(), json(story.versions[v])), "");
    }
  }
  SCOPED_TRACE(kImportNames[import]);
  auto office = freshOffice("Office" + std::to_string(s) + "_" + std::to_string(import) + ".mdb");
  for (const Person& p : story.office) typeIn(*office, p, import, story.sentToNoah);
  std::vector<std::string> questions, said, changes, moves;
  const std::string mergeLog = import::merge::mergeImportLogPath();
  const std::size_t logBefore = fs::exists(mergeLog) ? readFile(mergeLog).size() : 0;
  for (std::size_t v = 0; v < story.versions.size(); ++v) {
    SCOPED_TRACE("version " + std::to_string(v + 1));
    boxes.clear();
    boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
    boxes.leavesAidsWhereHeld = story.keepsAidsWhereHeld;
    importVersion(import, sources[v], story.versions[v], story.sentToNoah);
    // An office that imported the source before copies were linked.
    if (v == 0 && story.linksForgotten && office->tableExists("CopiedRecords"))
      office->execute("DELETE FROM CopiedRecords");
    for (std::size_t b = 0; b < boxes.count(); ++b)
      saveBoxPicture(boxes.asked()[b], artefactFolder("import_stories") /
                                           ("story" + std::to_string(s + 1) + "-" + kImportFiles[import] + "-v" +
                                            std::to_string(v + 1) + "-box" + std::to_string(b + 1) + ".png"));
    for (const std::string& text : boxes.texts()) {
      said.push_back(text);
      if (text.find("Do you want to enter a new client") != std::string::npos ||
          text.find("Are they the same person?") != std::string::npos)
        questions.push_back(text);
      if (text.find("Do you want to take the change?") != std::string::npos ||
          text.find(", corrected?\n") != std::string::npos)
        changes.push_back(text);
      if (text.find("Do you want to move it to") != std::string::npos) moves.push_back(text);
      // The runs end as having done all they were given.
      EXPECT_EQ(text.find("interrupted"), std::string::npos) << text;
    }
    if (import == kXml) {
      const std::string closing = boxes.last().text;
      const bool passedOver = std::any_of(story.versions[v].begin(), story.versions[v].end(),
                                          [](const Person& p) { return p.xmlNo == 0; });
      EXPECT_EQ(closing.find("completed successfuly.") != std::string::npos, !passedOver) << closing;
      if (passedOver) {
        std::string named;
        for (std::size_t i = 0; i < story.versions[v].size(); ++i)
          if (const Person& p = story.versions[v][i]; p.xmlNo == 0)
            named += "\n- client " + std::to_string(i + 1) + " (" + p.first + " " + p.last + ")";
        EXPECT_NE(closing.find("Clients without a client number (ClientNo) that is a whole number were not "
                               "imported, nor their hearing aids and audiograms:" + named),
                  std::string::npos)
            << closing;
        EXPECT_NE(boxes.texts().front().find("SelectXmlFile_Error: Type mismatch. 13 This client has no client "
                                             "number (ClientNo) that is a whole number: it cannot be imported, and "
                                             "is not listed. The other clients are listed." + named),
                  std::string::npos)
            << boxes.texts().front();
      }
    }
  }
  EXPECT_EQ(questions.size(), story.questions[import]);
  for (const std::string& question : questions) {
    EXPECT_NE(question.find("   in this office"), std::string::npos) << question;
    for (const char* side : story.sides) EXPECT_NE(question.find(side), std::string::npos) << question;
  }
  for (const auto& [where, text] : story.said) {
    if (where != import) continue;
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [text = text](const std::string& box) { return box.find(text) != std::string::npos; }))
        << text;
  }
  EXPECT_EQ(heldBy(*office, import), expected(story, import));
  // A record changed at the source is asked about once, never added beside
  // the copy: each client's audiograms hold the levels, and its account the
  // amounts, the source holds now.
  EXPECT_EQ(changes.size(), story.changes[import]);
  // An aid another client holds here is asked about as a move, once.
  EXPECT_EQ(moves.size(), story.moves[import]);
  if (import != kModule) {
    // Each aid once, whoever holds it; each repair once, as the source
    // holds it now.
    std::size_t aids = 0, repairs = 0;
    for (const Held& h : story.held) {
      if (import == kXml && h.xmlNo == 0 && !h.typedHere) continue;
      aids += h.serials.size();
      repairs += h.repairs.size();
    }
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM CliAid").asInteger(), static_cast<long long>(aids));
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM AidRepair").asInteger(), static_cast<long long>(repairs));
    for (const Held& h : story.held) {
      if (h.repairs.empty()) continue;
      std::vector<std::string> held;
      for (const jet::Row& r : office->query("SELECT r.RepSentDate || '|' || IFNULL(r.RepBackDate, '') || '|' || "
                                             "IFNULL(r.RepComment, '') FROM AidRepair r JOIN CliAid a ON a.CliAidCode = "
                                             "r.CliAidCode JOIN Client c ON c.CliCode = a.CliCode WHERE c.CliName || "
                                             "' ' || c.CliLastName = ? ORDER BY r.RepSentDate",
                                             {h.name}))
        held.push_back(r.at(0).asText());
      EXPECT_EQ(held, std::vector<std::string>(h.repairs.begin(), h.repairs.end())) << h.name;
    }
  }
  for (const Held& h : story.held) {
    if (import == kModule || (h.levels.empty() && h.charged < 0)) continue;
    SCOPED_TRACE(h.name);
    const jet::Value client = office->scalar("SELECT CliCode FROM Client WHERE CliName || ' ' || CliLastName = ?",
                                             {h.name});
    ASSERT_FALSE(client.isNull());
    std::vector<int> levels;
    for (const jet::Row& test : office->query("SELECT (SELECT d.CurDatYVal FROM CurveParam c JOIN CurveData d ON "
                                              "d.CurCode = c.CurCode WHERE c.TstCode = t.TstCode ORDER BY c.CurCode, "
                                              "d.CurDatXVal LIMIT 1) FROM Test t WHERE t.CliCode = ? AND "
                                              "t.CliAidCode IS NULL ORDER BY t.TstDate",
                                              {client}))
      levels.push_back(test.at(0).isNull() ? -1 : static_cast<int>(test.at(0).asReal()));
    EXPECT_EQ(levels, h.levels);
    if (import == kMerge && h.charged >= 0) {
      EXPECT_EQ(office->scalar("SELECT IFNULL(SUM(SerCharge), 0) FROM Services WHERE CliCode = ?", {client}).asInteger(),
                h.charged);
      EXPECT_EQ(office->scalar("SELECT IFNULL(SUM(payAmount), 0) FROM Payments WHERE CliCode = ?", {client}).asInteger(),
                h.paid);
    }
  }
  EXPECT_EQ(office->tableExists("ClientLinks") ? office->scalar("SELECT COUNT(*) FROM ClientLinks").asInteger() : 0,
            story.links[import]);
  // The hand-over of each NOAH client, as the last export names it,
  // opens the office client that holds its records, or that its copy
  // linked, with the audiogram the module chose; with the client the
  // module's list found and without it.
  if (import == kXml || import == kModule)
    for (const Person& p : story.versions.back()) {
      if (p.xmlNo == 0) continue;
      SCOPED_TRACE(std::string("hand-over of ") + p.first + " " + p.last);
      const auto held = std::find_if(story.held.begin(), story.held.end(), [&p](const Held& h) {
        const bool linked = std::find(h.alsoNoah.begin(), h.alsoNoah.end(), p.xmlNo) != h.alsoNoah.end();
        return (h.xmlNo == p.xmlNo || linked) && (!*h.born || std::string(h.born) == p.born);
      });
      ASSERT_NE(held, story.held.end());
      for (bool withModulesClient : {true, false}) {
        SCOPED_TRACE(withModulesClient ? "the module's client named" : "no client named");
        const std::size_t asked = boxes.count();
        std::int64_t chosenTest = 0;
        if (import == kXml && !p.tests.empty()) {
          const jet::Value test = office->scalar(
              "SELECT t.TstCode FROM Test t JOIN Client c ON c.CliCode = t.CliCode WHERE c.CliName || ' ' || "
              "c.CliLastName = ? AND t.TstDate = ? AND (? = '' OR c.CliBirthDate = ?)",
              {held->name, p.tests.back(), held->born, held->born});
          ASSERT_FALSE(test.isNull());
          chosenTest = test.asInteger();
        }
        std::int64_t test = chosenTest;
        const std::string opened = nameAndNumber(*office, handedOver(p, withModulesClient, test));
        EXPECT_EQ(opened.substr(0, opened.rfind('|')),
                  std::string(held->name) + "|" + numberFor(import, held->number, held->xmlNo, held->oldCode));
        if (*held->born) {
          EXPECT_EQ(opened.substr(opened.rfind('|') + 1), held->born);
        }
        if (chosenTest > 0) {
          EXPECT_EQ(test, chosenTest);
        }
        EXPECT_EQ(boxes.count(), asked) << "the hand-over asked: " << boxes.last().text;
      }
    }
  if (import == kMerge) {
    // Each client the merge marked deleted is named in its log.
    const std::string log = readFile(mergeLog).substr(logBefore);
    for (const Held& h : story.held)
      EXPECT_EQ(log.find(std::string("Marked deleted - Client: ") + h.name + " (Client Code: ") != std::string::npos,
                h.deleted)
          << h.name;
    // A charge and a payment on each audiogram's day: none twice.
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Services").asInteger(),
              office->scalar("SELECT COUNT(*) FROM Test WHERE CliAidCode IS NULL").asInteger());
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Payments p JOIN Services s ON s.SerCode = p.serCode AND "
                             "s.CliCode = p.CliCode")
                  .asInteger(),
              office->scalar("SELECT COUNT(*) FROM Services").asInteger());
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Services s WHERE NOT EXISTS (SELECT 1 FROM Test t WHERE "
                             "t.CliCode = s.CliCode AND t.TstDate = s.SerDate)")
                  .asInteger(),
              0);
  }
}

// Each story in each import it applies to, a test of its own: all of them
// in one ran for minutes on a busy machine under the sanitizers.
std::vector<StoryRun> everyStoryRun() {
  std::vector<StoryRun> runs;
  for (std::size_t s = 0; s < std::size(kStories); ++s)
    for (Import import : {kXml, kMerge, kOlder, kModule})
      if (kStories[s].imports.empty() ||
          std::find(kStories[s].imports.begin(), kStories[s].imports.end(), import) != kStories[s].imports.end())
        runs.push_back({s, import});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(EachStory, ClientStoriesTest, ::testing::ValuesIn(everyStoryRun()),
                         [](const ::testing::TestParamInfo<StoryRun>& info) {
                           return "Story" + std::to_string(info.param.story + 1) + "_" +
                                  kImportFiles[info.param.import];
                         });

}  // namespace orvalis::testing::client_stories
