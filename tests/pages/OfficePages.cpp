// The office's pages: the seven record cards, the six record lists and the
// client's statement, each from the office's records as its window shows
// them (the Office Manager's model for its five tabs, the records list's
// rows, the services window's account).
#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

#include "OfficeFixture.h"
#include "office/OfficeManager.h"
#include "office/lists/ListKinds.h"
#include "office/lists/RecordsList.h"
#include "office/services/ClientServices.h"
#include "office/services/RecordCards.h"
#include "office/services/RecordListPrint.h"
#include "office/services/ServicesStatement.h"
#include "pages/LongestOffice.h"
#include "pages/PageWalk.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis::pages {

namespace {

// A fresh office of the longest texts in the run's date format, and its
// records shown in the Office Manager's model.
struct OfficePrinting {
  explicit OfficePrinting(const WalkRun& run) : stored(storeLongestOffice(*office.db)), manager(office.db) {
    run.useOfficeDateFormat();
    manager.load();
  }
  testing::OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  LongestOffice stored;
  office::OfficeManager manager;
};

// A comment column's longest stored text twelve times over: the aid model,
// repair and aid cards run on to further pages with it, so that the walk
// reads their continued pages too.
std::string pagesLong(std::string_view table, std::string_view column) {
  std::string text = longest(table, column);
  for (int i = 1; i < 12; ++i) text += " " + longest(table, column);
  return text;
}

// Repairs the repair list holds beside the stored one: enough of them that
// it runs on to a second page.
constexpr int kMoreRepairs = 30;

std::vector<std::string> plus(std::vector<std::string> texts, const std::vector<std::string>& more) {
  texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

// The stored texts each card shows.
std::vector<std::string> cardTexts(int kind) {
  const std::vector<std::string> maker =
      longestTexts("Manufacturer", {"ManName", "ManType", "ManAddress", "ManCity", "ManState", "ManZipCode",
                                    "ManCountry", "ManPhone", "ManEmail", "ManComment"});
  switch (kind) {
    case 0:
      return longestTexts("Client", {"CliName",     "CliLastName",    "CliNo",         "CliSocSec",      "CliPhysician",
                                     "CliAddress",  "CliCity",        "CliState",      "CliZipCode",     "CliCountry",
                                     "CliPhone1",   "CliPhone2",      "CliCellPhone3", "CliOfficePhone", "CliInsAgency",
                                     "CliInsPhone", "CliInsPolicyNo", "CliInsGroupNo", "CliIllness",     "CliComment",
                                     "CliEmail"});
    case 1:
      return plus(longestTexts("HearingAid", {"AidModel", "AidType", "AidBattType"}),
                  {pagesLong("HearingAid", "AidComment"), longest("Manufacturer", "ManName")});
    case 2:
      return maker;
    case 3:
      return plus(longestTexts("Instrument", {"InsModel", "InsType", "InsSerialNo", "InsCalibOpr", "InsComment"}),
                  {longest("Manufacturer", "ManName")});
    case 4:
      return longestTexts("Personel", {"PerName", "PerLastName", "PerSocSec", "PerDuty", "PerAddress", "PerCity",
                                       "PerState", "PerZipCode", "PerCountry", "PerPhone1", "PerPhone2", "PerComment"});
    case 5:
      return {longest("Manufacturer", "ManName"), longest("HearingAid", "AidModel"), LongestOffice::aidSerial(0),
              "Fixit " + longest("Manufacturer", "ManName").substr(6), pagesLong("AidRepair", "RepComment")};
    default:
      return {longest("Manufacturer", "ManName"), longest("HearingAid", "AidModel"), LongestOffice::aidSerial(0),
              longest("Client", "CliName"),       longest("Client", "CliLastName"),  longest("CliAid", "HAType"),
              longest("CliAid", "HABattSize"),    longest("CliAid", "HAShape"),      pagesLong("CliAid", "HAComment")};
  }
}

// Whose a card's pages are: the client, or the record the card shows.
std::string cardOwner(int kind) {
  const std::string model = longest("HearingAid", "AidModel"), serial = LongestOffice::aidSerial(0);
  const std::string client = longest("Client", "CliName") + " " + longest("Client", "CliLastName");
  switch (kind) {
    case 0: return client;
    case 1: return longest("Manufacturer", "ManName") + " " + model;
    case 2: return longest("Manufacturer", "ManName");
    case 3: return longest("Instrument", "InsModel") + " " + longest("Instrument", "InsSerialNo");
    case 4: return longest("Personel", "PerName") + " " + longest("Personel", "PerLastName");
    case 5: return model + " " + serial;
    default: return model + " " + serial + " " + client;
  }
}

// The controls of the repair window and of the aid window, as they show
// the stored records.
office::FormControls windowControls(int kind) {
  office::FormControls w;
  const std::string maker = longest("Manufacturer", "ManName"), model = longest("HearingAid", "AidModel");
  const std::string serial = LongestOffice::aidSerial(0);
  if (kind == 5) {
    w.setText("AMan", maker);
    w.setText("AModel", model);
    w.setText("AName", serial);
    w.setText("TDate1(0)", "2026-10-01");
    w.setText("TDate1(1)", "2026-10-21");
    w.setText("Manfcr", "Fixit " + maker.substr(6));
    w.setText("AComment", pagesLong("AidRepair", "RepComment"));
  } else {
    w.setText("modellabel(0)", "Manufacturer: " + maker);
    w.setText("modellabel(1)", "Model: " + model);
    w.setText("ClientLabel", "Client: " + longest("Client", "CliName") + " " + longest("Client", "CliLastName"));
    w.setText("AEar", "R");
    w.setText("ASerialNo", serial);
    w.setText("ASubType", longest("CliAid", "HAType"));
    w.setText("BSize1", longest("CliAid", "HABattSize"));
    w.setText("WDate", "2028-12-01");
    w.setText("PDate", "2026-12-01");
    w.setText("AShape", longest("CliAid", "HAShape"));
    w.setText("AComment", pagesLong("CliAid", "HAComment"));
  }
  return w;
}

// The stored dates each card shows.
std::vector<std::string> cardDates(int kind) {
  switch (kind) {
    case 0: return {"1950-03-07", "2019-11-28", "2026-12-01"};
    case 3: return {"2020-05-06", "2026-05-06"};
    case 4: return {"1975-08-09", "2001-02-01"};
    case 5: return {"2026-10-01", "2026-10-21"};
    case 6: return {"2028-12-01", "2026-12-01"};
    default: return {};
  }
}

// The client's general comment on the card that runs on: some 5,600
// characters, a client's notes of many years, two pages of card.
constexpr std::size_t kClientNotesOfYears = 5600;
std::string clientNotesOfYears() { return LongestOffice::notes(kClientNotesOfYears, 3); }

// A card of `kind` as the office's windows show its record; the client's
// card with `longComment` holding the client's notes of years.
Printed printCard(const WalkRun& run, int kind, bool longComment = false) {
  OfficePrinting o(run);
  Printed printed;
  const std::int64_t keys[] = {o.stored.client, o.stored.model, o.stored.maker, o.stored.instrument,
                               o.stored.personnel};
  office::FormControls controls;
  if (kind == 1) {
    o.office.db->update("HearingAid", {{"AidComment", pagesLong("HearingAid", "AidComment")}}, "AidCode",
                        o.stored.model);
    o.manager.load();
  }
  if (longComment) {
    o.office.db->update("Client", {{"CliComment", clientNotesOfYears()}}, "CliCode", o.stored.client);
    o.manager.load();
  }
  if (kind < office::kKindCount) {
    o.manager.setTab(kind);
    if (!o.manager.showRecord(kind, keys[kind])) printed.faults.push_back("the Office Manager shows no record");
    controls = o.manager.controls();
  } else {
    controls = windowControls(kind);
  }
  auto printer = run.pdfPrinter(printed, office::cardTitle(static_cast<std::uint8_t>(kind)));
  office::PrnDataHeader(*printer, static_cast<std::uint8_t>(kind), controls);
  printed.texts = cardTexts(kind);
  if (longComment)
    std::replace(printed.texts.begin(), printed.texts.end(), longest("Client", "CliComment"), clientNotesOfYears());
  printed.dates = cardDates(kind);
  printed.owner = cardOwner(kind);
  for (const std::string& box : o.boxes.texts()) printed.faults.push_back("box: " + box);
  return printed;
}

// The stored dates each list shows, in its date columns.
std::vector<std::string> listDates(int kind) {
  switch (kind) {
    case 0: return {"2026-12-01", "1950-03-07"};
    case 1: return {"2026-12-01", "2028-12-01"};
    case 3: return {"2026-05-06"};
    case 5: return {"2026-10-01", "2026-10-21"};
    default: return {};
  }
}

// The width on screen of a list's column widened to its longest text, as a
// person widens it (a double click on the divider after its caption): the
// text at the window's type and a few pixels, in twips at 15 a pixel.
double widenedTwips(const std::string& text) {
  const QFontMetrics metrics(QGuiApplication::font());
  return (metrics.horizontalAdvance(QString::fromStdString(text)) + 12) * 15.0;
}

// The screen a person widens a column on, 1280 pixels across, in twips.
constexpr double kScreenTwips = 1280 * 15.0;
// The longest text column of the office (its memos hold more).
constexpr std::size_t kLongestLine = 255;

// The list of `kind` as the list window hands it over; with `widened`, the
// column of the widest text widened on screen to hold it.
Printed printList(const WalkRun& run, int kind, bool widened = false) {
  OfficePrinting o(run);
  Printed printed;
  if (kind == office::lists::kRepairList)
    for (int i = 0; i < kMoreRepairs; ++i)
      o.office.db->insert("AidRepair", {{"CliAidCode", o.stored.aids[i % 3]},
                                        {"ManCode", o.stored.repairCompany},
                                        {"RepSentDate", "2026-0" + std::to_string(1 + i % 9) + "-01"},
                                        {"RepBackDate", "2026-0" + std::to_string(1 + i % 9) + "-21"},
                                        {"RepComment", longest("AidRepair", "RepComment")}});
  office::lists::RecordsList list;
  if (!list.fill(o.office.db, kind, 1, &o.manager)) printed.faults.push_back("the list holds no row");
  // As the list window hands it over: its caption, columns and every row.
  office::RecordListInput input;
  input.caption = list.caption();
  for (int r = 0; r < list.rowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < static_cast<int>(list.columns().size()); ++c) {
      cells.push_back(list.cellText(r, c));
      printed.texts.push_back(cells.back());
    }
    input.rows.push_back(std::move(cells));
  }
  // Each column as the list window sizes it: from its saved width, grown
  // until its caption and its rows fit on screen. A sentence of a comment
  // takes most of the width, a date a sliver of it.
  for (std::size_t c = 0; c < list.columns().size(); ++c) {
    double fit = widenedTwips(list.columns()[c].caption);
    for (const std::vector<std::string>& row : input.rows) fit = std::max(fit, widenedTwips(row[c]));
    input.columns.push_back(
        {list.columns()[c].caption, std::max(double(office::lists::kDefaultColumnWidths[c]), fit), true});
  }
  // The column of the widest text a person reads on a line (a comment's
  // memo is read in its record) widened to hold it, as far as the screen
  // shows the list's other columns beside it.
  if (widened) {
    double widest = 0, all = 0;
    std::size_t column = 0;
    for (const std::vector<std::string>& row : input.rows)
      for (std::size_t c = 0; c < row.size(); ++c)
        if (row[c].size() <= kLongestLine && widenedTwips(row[c]) > widest) {
          widest = widenedTwips(row[c]);
          column = c;
        }
    for (const office::ListColumn& c : input.columns) all += c.widthTwips;
    const double others = all - input.columns[column].widthTwips;
    input.columns[column].widthTwips =
        std::max(input.columns[column].widthTwips, std::min(widest, kScreenTwips - others));
  }
  printed.dates = listDates(kind);
  printed.owner = input.caption;
  auto printer = run.pdfPrinter(printed, input.caption);
  office::PrintList(*printer, input);
  for (const std::string& box : o.boxes.texts()) printed.faults.push_back("box: " + box);
  return printed;
}

Printed printStatement(const WalkRun& run) {
  OfficePrinting o(run);
  Printed printed;
  office::ClientServices services(o.office.db,
                                  {o.stored.client, longest("Client", "CliNo"), longest("Client", "CliName"),
                                   longest("Client", "CliLastName"), "1950-03-07"});
  services.OpenClientServices();
  services.openPrinter = [&]() -> std::unique_ptr<print::Printer> {
    return run.pdfPrinter(printed, office::kStatementTitle);
  };
  o.boxes.alwaysAnswer("Would you like to print this list?", BoxAnswer::Yes);
  services.printTransactions();
  printed.texts = {longest("Services", "SerType"), longest("Payments", "payComments"), longest("Client", "CliNo"),
                   longest("Client", "CliName"), longest("Client", "CliLastName")};
  printed.dates = {"1950-03-07", "2026-10-01", "2026-12-02"};
  for (const std::string& box : o.boxes.texts())
    if (box.find("Would you like") == std::string::npos && box.find("The report was saved as") != 0)
      printed.faults.push_back("box: " + box);
  return printed;
}

}  // namespace

std::vector<PageKind> officePageKinds() {
  std::vector<PageKind> kinds;
  const char* cards[] = {"Client", "AidModel", "Manufacturer", "Instrument", "Personnel", "Repair", "Aid"};
  for (int k = 0; k < 7; ++k)
    kinds.push_back({std::string(cards[k]) + "Card", [k](const WalkRun& run) { return printCard(run, k); }, {}, {k},
                     {}, k == 1 || k == 5 || k == 6});
  kinds.push_back(
      {"ClientCardLongComment", [](const WalkRun& run) { return printCard(run, 0, true); }, {}, {0}, {}, true});
  const char* lists[] = {"Client", "AidModel", "Manufacturer", "Instrument", "Personnel", "Repair"};
  for (int k = 0; k < office::lists::kListKindCount; ++k) {
    kinds.push_back({std::string(lists[k]) + "List", [k](const WalkRun& run) { return printList(run, k); }, {}, {},
                     {k}, k == office::lists::kRepairList});
    kinds.push_back({std::string(lists[k]) + "ListWidened", [k](const WalkRun& run) { return printList(run, k, true); },
                     {}, {}, {k}, k == office::lists::kRepairList});
  }
  kinds.push_back({"Statement", printStatement, {}, {}, {}});
  return kinds;
}

}  // namespace orvalis::pages
