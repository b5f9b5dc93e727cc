// The records list, criteria builder, sort editor and record search windows
// offscreen over the Office Manager window, on a real office database in a
// temporary program folder: opened by the Office Manager's commands, found
// by their control names, clicked as the operator does.
#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

#include <gmock/gmock.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QStatusBar>
#include <QTableView>

#include "ListsFixture.h"
#include "support/OfficeWriterProcess.h"
#include "office/lists/ui/ECriter.h"
#include "office/lists/ui/ESonSrch.h"
#include "office/lists/ui/ESortfrm.h"
#include "office/lists/ui/FrmList.h"
#include "office/services/RecordListPrint.h"
#include "shell/report/ReportPrinterChoice.h"
#include "office/lists/ui/ListWindows.h"
#include "office/ui/FrmDataEnter.h"
#include "office/ui/OfficeWindows.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "print/PdfTools.h"
#include "shell/ReportHeaderGlobals.h"
#include "support/PdfPage.h"
#include "support/QtTestApp.h"
#include "support/TypedText.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

class ListWindowsTest : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    qtApp();
    registerOfficeWindows();
    registerOfficeListWindows();
    client("Bob", "Brown", {{"CliBirthDate", "1950-03-04"}});
    client("Anna", "Adams");
    office_ = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
    ASSERT_NE(office_, nullptr);
  }
  void TearDown() override {
    windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ListsFixture::TearDown();
  }
  template <class W>
  W* control(QWidget* window, const char* name) {
    W* found = findControl<W>(window, name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The client list and its criteria window, opened as a person does: List,
  // then Criteria. Either is null where it did not open.
  std::pair<FrmList*, ECriter*> openClientListAndCriteria() {
    office_->model().runOfficeCommand("list", 0);
    auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
    if (!list) return {nullptr, nullptr};
    control<QPushButton>(list, "SSCommand3")->click();
    return {list, dynamic_cast<ECriter*>(windows().find(ECriter::kWindowName))};
  }
  void screenshot(QWidget* window, const char* name) {
    window->resize(window->sizeHint().expandedTo(QSize(640, 360)));
    window->grab().save(QString::fromStdString((artefactFolder("office_lists") / name).string()));
  }
  FrmDataEnter* office_ = nullptr;
};

TEST_F(ListWindowsTest, ListCommandShowsTheClientListAndOpenGoesBackToTheOfficeManager) {
  office_->model().runOfficeCommand("list", 0);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  auto* grid = control<QTableView>(list, "LGrd");
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), "D.O.B.");
  EXPECT_EQ(grid->model()->index(1, 6).data().toString(), "1950/03/04");
  EXPECT_EQ(control<QLineEdit>(list, "TableText")->text(), "0");
  screenshot(list, "frmList.png");
  grid->selectRow(1);
  control<QPushButton>(list, "SSCommand1")->click();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(office_->model().source(0).value("CliName").asText(), "Bob");
}

// PRINT sends the list as it stands to a PDF a person can look at, and
// says where it went.
TEST_F(ListWindowsTest, PrintWritesTheListAsADocumentAndSaysWhere) {
  office_->model().runOfficeCommand("list", 0);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  const auto pdf = artefactFolder("office_lists") / "client-list.pdf";
  std::filesystem::remove(pdf);
  std::filesystem::remove(artefactFolder("office_lists") / "client-list (2).pdf");
  ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
  const std::size_t before = boxes.count();
  control<QPushButton>(list, "SSCommand2")->click();
  ::unsetenv("ORVALIS_PRINT_PDF");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  ASSERT_EQ(boxes.count(), before + 1);
  EXPECT_EQ(boxes.last().text, "The report was saved as " + pdf.string());

  // Printed again from the menu after another print had left a second file
  // under the same name: the new print replaces its own file, and the notice
  // names the other as an earlier print's, not this one's.
  const auto earlier = artefactFolder("office_lists") / "client-list (2).pdf";
  std::ofstream(earlier) << "an earlier print";
  ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
  auto* menuPrint = control<QAction>(list, "mnuPrint");
  ASSERT_NE(menuPrint, nullptr);
  menuPrint->trigger();
  ::unsetenv("ORVALIS_PRINT_PDF");
  ASSERT_EQ(boxes.count(), before + 2);
  EXPECT_EQ(boxes.last().text, "The report was saved as " + pdf.string() +
                                   "\nThis print made only that file; beside it, from an earlier print:\n" +
                                   earlier.string());
  std::string kept;
  std::getline(std::ifstream(earlier), kept);
  EXPECT_EQ(kept, "an earlier print");
  std::filesystem::remove(earlier);
}

// The client list printed from its window on the office's paper, Letter
// and A4, with the phone numbers, zip codes and birth dates people type,
// in the columns' own widths and after a person widened the last names'
// column to its longest name (the other columns' shares of the page then
// shrink, and their shares of the window no longer add up to the frame
// drawn): every cell reads whole, each word between its column's rules
// (a cell too wide for its column set smaller or on a second line, never
// cut or run into its neighbour), every birth date whole on one line, and
// all ink lies within the paper. The pages are left in
// build/test-artefacts/office_lists/client-list-<paper>[-widened].pdf.
class ListOnPaper : public ListWindowsTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(ListOnPaper, EveryCellPrintsWholeBetweenItsColumnRules) {
  const auto [paper, widened] = GetParam();
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(paper);
  // (first name, last name, zip code, phone, birth date as stored and as
  // the office writes it)
  const std::vector<std::array<std::string, 6>> people{
      {"Chidi", "Featherstonehaugh-Okonkwo y Villanueva de la Cruz", "SW1A 2AA", "+44 (0)20 7946 0000", "1950-09-04",
       "09/04/1950"},
      {"Maria", "Lee", "02139-4307", "+44 (0)20 7946 0000", "1961-12-28", "12/28/1961"},
      {"Ole", "Brandt", "D-80331", "(617) 555-0123 ext. 4417", "1944-01-31", "01/31/1944"},
      {"Maximiliana Alexandrina Konstantina Wilhelmina", "Vandenberghe-Oppenheimer Featherstonehaugh Smyth",
       "90275-4711", "+1 (617) 555-0123", "1950-09-04", "09/04/1950"}};
  for (const auto& [first, last, zip, phone, born, shown] : people)
    client(first, last, {{"CliZipCode", zip}, {"CliPhone1", phone}, {"CliNo", "C-" + zip}, {"CliBirthDate", born}});
  shellState().generalDateFormat = "mm/dd/yyyy";
  office_->model().runOfficeCommand("list", 0);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  auto* grid = control<QTableView>(list, "LGrd");
  ASSERT_EQ(grid->model()->rowCount(), 6);
  // (as a double click on the divider after the column's caption widens it)
  if (widened) grid->resizeColumnToContents(0);
  const auto pdf = artefactFolder("office_lists") /
                   ("client-list-" + std::to_string(paper) + (widened ? "-widened" : "") + ".pdf");
  std::filesystem::remove(pdf);
  ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
  control<QPushButton>(list, "SSCommand2")->click();
  // The columns as the list printed them, measured as it measured them: in
  // a printer of the same paper, from the grid's captions, widths and cells.
  office::RecordListInput input;
  const QHeaderView* header = grid->horizontalHeader();
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    input.columns.push_back({grid->model()->headerData(c, Qt::Horizontal).toString().toStdString(),
                             grid->isColumnHidden(c) ? 0.0 : header->sectionSize(c) * 15.0, !grid->isColumnHidden(c)});
  for (int r = 0; r < grid->model()->rowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      cells.push_back(grid->model()->index(r, c).data().toString().toStdString());
    input.rows.push_back(std::move(cells));
  }
  std::array<double, 7> widths{};
  {
    const auto measuring = artefactFolder("office_lists") / "client-list-measured.pdf";
    ::setenv("ORVALIS_PRINT_PDF", measuring.c_str(), 1);
    auto printer = openReportPrinter("measured");
    printer->setScale(0, 0, 1000, 1000);
    widths = office::listColumnWidths(*printer, input);
    printer->killDoc();
  }
  ::unsetenv("ORVALIS_PRINT_PDF");
  reportHeaderGlobals().paperSizeCode = 1;
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_THAT(pdfInfo(pdf), ::testing::HasSubstr(paper == 9 ? "595 x 842 pts" : "612 x 792 pts"));
  const PdfPage page = readPdfPage(pdf, 1, 150);
  ASSERT_FALSE(page.image.isNull());
  for (const std::string& off : inkOffThePrintableArea(page)) ADD_FAILURE() << off;

  // The columns as printed: the page's 1000 units across its printable
  // area, the rules where the list's widths put them across the frame, the
  // last column's right edge the frame's.
  const double margin = 0.25 * page.dpi, across = page.image.width() - 2 * margin;
  std::vector<double> rules{margin};
  for (double w : widths)
    if (w > 0) rules.push_back(rules.back() + w * across / 1000);
  EXPECT_NEAR(rules.back(), margin + 0.99 * across, 0.5) << "the last column does not end on the frame";
  // Each row's cells read off the page: the words from its first name's
  // line down to the next row's, by the column they stand in (the first
  // names each stand on their row's first line). A word broken at the end
  // of a line is read on as one.
  std::vector<double> rowTops;
  for (const char* name : {"Bob", "Anna", "Chidi", "Maria", "Ole", "Maximiliana"}) {
    const std::vector<PdfWord> found = page.find(name);
    ASSERT_EQ(found.size(), 1u) << name;
    rowTops.push_back(found[0].box.top() - 2);
  }
  std::sort(rowTops.begin(), rowTops.end());
  const auto withoutBlanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  for (const auto& [first, last, zip, phone, born, shown] : people) {
    SCOPED_TRACE(last);
    const double top = page.find(first.substr(0, first.find(' '))).at(0).box.top() - 2;
    const auto next = std::upper_bound(rowTops.begin(), rowTops.end(), top);
    // (the last row's down to the table's foot, at 960 of the page's 1000
    // units: the list's name stands below it)
    const double foot = margin + 0.96 * (page.image.height() - 2 * margin);
    const double bottom = next == rowTops.end() ? foot : *next;
    const TableCellsRead read = tableCells(page, rules, top, bottom);
    for (const std::string& fault : read.faults) ADD_FAILURE() << fault;
    std::map<int, std::string> cells = read.cells;
    EXPECT_EQ(withoutBlanks(cells[0]), withoutBlanks(last));
    EXPECT_EQ(withoutBlanks(cells[1]), withoutBlanks(first));
    EXPECT_EQ(cells[3], zip);
    EXPECT_EQ(withoutBlanks(cells[4]), withoutBlanks(phone));
    // A date is never broken over two lines while its column has room.
    EXPECT_EQ(cells[6], shown);
  }
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, ListOnPaper,
                         ::testing::Combine(::testing::Values(1, 9), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                           return std::string(std::get<0>(info.param) == 9 ? "A4" : "Letter") +
                                  (std::get<1>(info.param) ? "WidenedOnScreen" : "DefaultWidths");
                         });

TEST_F(ListWindowsTest, CriteriaWindowAppliesToTheList) {
  const auto [list, criteria] = openClientListAndCriteria();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(criteria, nullptr);
  EXPECT_EQ(control<QLabel>(criteria, "Label7")->text(), "Specify the Criteria for the Client List.");
  findControl<QLineEdit>(criteria, "CSearch", 0)->setText("Brown");
  control<QPushButton>(criteria, "SSCommand1")->click();
  EXPECT_EQ(control<QTableView>(list, "LGrd")->model()->rowCount(), 1);
  screenshot(criteria, "ECriter.png");
  control<QPushButton>(criteria, "SSCommand2")->click();
  EXPECT_EQ(control<QTableView>(list, "LGrd")->model()->rowCount(), 2);
}

// Criteria typed in the window give the rows the builder gives: " = " and
// " like " with * on the last name, applied from a list that was opened on
// another kind first, as a person moving between tabs does.
TEST_F(ListWindowsTest, CriteriaTypedInTheWindowFindTheClientByEqualsAndLike) {
  const auto walter = client("Walter", "Whitfield");
  model("Alpha");
  office_->model().source(office::kAidModel).refresh();
  office_->model().Office_changeTab(0, 1);
  office_->model().runOfficeCommand("list", 1);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  control<QPushButton>(list, "SSCommand3")->click();
  ASSERT_NE(windows().find(ECriter::kWindowName), nullptr);
  office_->model().Office_changeTab(1, 0);
  office_->model().runOfficeCommand("list", 0);
  ASSERT_EQ(list->model().TableText(), "0");
  control<QPushButton>(list, "SSCommand3")->click();
  auto* criteria = dynamic_cast<ECriter*>(windows().find(ECriter::kWindowName));
  ASSERT_NE(criteria, nullptr);
  EXPECT_EQ(control<QLabel>(criteria, "Label7")->text(), "Specify the Criteria for the Client List.");
  EXPECT_EQ(findControl<QLabel>(criteria, "Lsearch", 0)->text(), "Last Name");
  auto* grid = control<QTableView>(list, "LGrd");
  const struct {
    const char* comparison;
    const char* value;
  } cases[] = {{" = ", "Whitfield"}, {" like ", "Whit*"}, {" like ", "*itf*"}};
  for (const auto& t : cases) {
    auto* comparison = findControl<QComboBox>(criteria, "List1", 0);
    comparison->setCurrentIndex(comparison->findText(t.comparison));
    auto* box = findControl<QLineEdit>(criteria, "CSearch", 0);
    box->clear();
    QTest::keyClicks(box, t.value);
    control<QPushButton>(criteria, "SSCommand1")->click();
    ASSERT_EQ(grid->model()->rowCount(), 1) << t.comparison << t.value;
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "Whitfield");
    EXPECT_EQ(list->model().source().row(0)->at(7).asInteger(), walter);
    control<QPushButton>(criteria, "SSCommand2")->click();
    ASSERT_EQ(grid->model()->rowCount(), 3) << "Reset gives the list back";
  }
  EXPECT_TRUE(boxes.asked().empty());
}

// The last column of the client list shows its caption and its dates whole.
TEST_F(ListWindowsTest, TheDateOfBirthColumnIsNotCut) {
  office_->model().runOfficeCommand("list", 0);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  auto* grid = control<QTableView>(list, "LGrd");
  QCoreApplication::processEvents();
  const int last = 6;
  EXPECT_GE(grid->columnWidth(last), grid->horizontalHeader()->sectionSizeHint(last));
  const QFontMetrics metrics(grid->font());
  EXPECT_GT(grid->columnWidth(last), metrics.horizontalAdvance(grid->model()->index(0, last).data().toString()));
  EXPECT_GT(grid->columnWidth(last), metrics.horizontalAdvance("9999/99/99"));
  // Every column lies inside the window: nothing to scroll to.
  EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
}

// The hearing-aid list in an order across its tables (maker, then serial
// number, both descending) shows its rows in that order, and shows another
// program's renamed maker and changed serial number when opened again.
TEST_F(ListWindowsTest, TheHearingAidListInMakerOrderShowsAnotherProgramsChanges) {
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
  const auto zeta = db->insert("Manufacturer", {{"ManName", "Zeta"}});
  const auto m1 = db->insert("HearingAid", {{"AidModel", "M1"}, {"ManCode", acme}});
  const auto m2 = db->insert("HearingAid", {{"AidModel", "M2"}, {"ManCode", zeta}});
  model("M3");  // no maker and no aids: one row without either
  const auto s1 = aid(m1, "S1", "L");
  aid(m1, "S2", "R");
  aid(m2, "S3", "L");
  shellTables().sortOrderTexts.listAidModel = " Manufacturer.ManName DESC, CliAid.AidSerialNo DESC ";
  office_->model().source(office::kAidModel).refresh();
  office_->model().Office_changeTab(0, 1);
  auto columnTexts = [&](int c) {
    office_->model().runOfficeCommand("list", 1);
    auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
    EXPECT_NE(list, nullptr);
    QStringList texts;
    if (!list) return texts;
    auto* grid = control<QTableView>(list, "LGrd");
    for (int r = 0; r < grid->model()->rowCount(); ++r) texts << grid->model()->index(r, c).data().toString();
    return texts;
  };
  EXPECT_EQ(columnTexts(0), (QStringList{"Zeta", "Acme", "Acme", ""}));
  EXPECT_EQ(columnTexts(3), (QStringList{"S3", "S2", "S1", ""}));
  screenshot(windows().find(FrmList::kWindowName), "frmList-aids-by-maker.png");

  {
    auto other = jet::Connection::openFile(db->path());
    other->execute("UPDATE Manufacturer SET ManName = 'Beta' WHERE ManCode = ?", {jet::Value(acme)});
    other->execute("UPDATE CliAid SET AidSerialNo = 'S9' WHERE CliAidCode = ?", {jet::Value(s1)});
  }
  EXPECT_EQ(columnTexts(0), (QStringList{"Zeta", "Beta", "Beta", ""}));
  EXPECT_EQ(columnTexts(3), (QStringList{"S3", "S9", "S2", ""}));
  // Open goes to the model of the row's aid, with that aid selected.
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  control<QTableView>(list, "LGrd")->selectRow(1);
  control<QPushButton>(list, "SSCommand1")->click();
  EXPECT_EQ(office_->model().source(office::kAidModel).currentKey(), m1);
  EXPECT_EQ(office_->model().controls().list("aidListBox").selectedData(), s1);
  EXPECT_TRUE(boxes.asked().empty());
}

// Another workstation renames a client shown in the open client list and
// adds one: the list shows both without being scrolled or opened again.
TEST_F(ListWindowsTest, TheClientListShowsAnotherWorkstationsCommitsAsTheyCome) {
  office_->model().runOfficeCommand("list", 0);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  auto* grid = control<QTableView>(list, "LGrd");
  auto lastNames = [&] {
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r) texts << grid->model()->index(r, 0).data().toString();
    return texts;
  };
  ASSERT_EQ(lastNames(), (QStringList{"Adams", "Brown"}));
  ASSERT_TRUE(commitFromAnotherProcess(db->path(), {"UPDATE Client SET CliLastName = 'Abbott' WHERE CliName = 'Bob'",
                                                    "INSERT INTO Client (CliName, CliLastName) VALUES ('Carl', 'Cole')"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 3; }, 10000));
  EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Adams", "Cole"}));
  // At the size the window opened at, every column whole.
  list->grab().save(QString::fromStdString((artefactFolder("office_lists") / "frmList-after-another-workstation.png").string()));
}

// The row the keys reach is the record the list keeps: another
// workstation's new client who sorts first moves it one row down, and the
// list stands on it there, Open going to it; a record gone from the list is
// said, and Open then opens nothing in its place.
TEST_F(ListWindowsTest, TheRecordTheKeysReachStaysChosenWhenAnotherWorkstationAddsARow) {
  client("Karl", "Kent");
  office_->model().runOfficeCommand("list", 0);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  list->show();
  auto* grid = control<QTableView>(list, "LGrd");
  grid->setFocus(Qt::TabFocusReason);
  const auto chosen = [&] {
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString("(none)") : rows.first().data().toString();
  };
  ASSERT_EQ(chosen(), "Adams");
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Down);
  ASSERT_EQ(chosen(), "Kent");
  ASSERT_TRUE(commitFromAnotherProcess(db->path(), {"INSERT INTO Client (CliName, CliLastName) VALUES ('Abel', 'Aab')"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 4; }, 10000));
  EXPECT_EQ(chosen(), "Kent");
  EXPECT_EQ(grid->currentIndex().row(), 3);
  screenshot(list, "frmList-record-kept-after-another-workstation.png");
  QTest::keyClick(grid, Qt::Key_Return);  // Open, as a double click
  EXPECT_EQ(office_->model().source(0).value("CliName").asText(), "Karl");

  list->show();
  grid->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(chosen(), "Kent");
  ASSERT_TRUE(commitFromAnotherProcess(db->path(), {"UPDATE Client SET CliDel = 1 WHERE CliName = 'Karl'"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 3; }, 10000));
  EXPECT_EQ(chosen(), "(none)");
  EXPECT_FALSE(grid->currentIndex().isValid());
  EXPECT_EQ(list->statusBar()->currentMessage().toStdString(), "The record the list stood on is no longer listed.");
  screenshot(list, "frmList-its-record-gone.png");
  const std::size_t before = boxes.count();
  control<QPushButton>(list, "SSCommand1")->click();
  ASSERT_EQ(boxes.count(), before + 1);
  EXPECT_EQ(boxes.last().text, "There is no record to go!");
  EXPECT_EQ(office_->model().source(0).value("CliName").asText(), "Karl") << "Open went to a record in its place";
}

TEST_F(ListWindowsTest, SortWindowSortsTheOfficeManagersClients) {
  office_->model().runOfficeCommand("sort", 0);
  auto* sort = dynamic_cast<ESortfrm*>(windows().find(ESortfrm::kWindowName));
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(control<QListWidget>(sort, "List3")->currentRow(), 0);
  auto* fields = control<QListWidget>(sort, "List1V");
  fields->setCurrentRow(0);  // First Name
  control<QPushButton>(sort, "SSCommand1")->click();
  control<QPushButton>(sort, "mchk1")->click();
  control<QPushButton>(sort, "SSCommand3")->click();
  screenshot(sort, "ESortfrm.png");
  office_->model().source(0).moveFirst();
  EXPECT_EQ(office_->model().source(0).value("CliName").asText(), "Bob");
}

TEST_F(ListWindowsTest, SearchWindowFindsAndOpensAClient) {
  office_->model().runOfficeCommand("search", 0);
  auto* search = dynamic_cast<ESonSrch*>(windows().find(ESonSrch::kWindowName));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(control<QLabel>(search, "Label7")->text(), " Search For A Client ");
  auto* box = findControl<QLineEdit>(search, "CSearch", 1);
  box->setFocus();
  box->insert("bro");
  auto* found = control<QTableView>(search, "ListView1");
  ASSERT_EQ(found->model()->rowCount(), 1);
  EXPECT_EQ(found->model()->index(0, 0).data().toString(), "Bob ");
  screenshot(search, "ESonSrch.png");
  control<QPushButton>(search, "SSCommand1")->click();
  EXPECT_EQ(office_->model().source(0).value("CliName").asText(), "Bob");
}

// Names typed in lower case in the two windows find the clients whatever
// the case of their accented letters, as a clerk types them.
TEST_F(ListWindowsTest, AccentedNamesTypedInLowerCaseFindTheirClientsInBothWindows) {
  client("Élodie", "Dubois-Lefèvre");
  client("Zoë", "Ångström");
  client("ÉCOLE", "Grand");
  client("école", "Petit");
  office_->model().source(0).refresh();
  office_->model().runOfficeCommand("search", 0);
  auto* search = dynamic_cast<ESonSrch*>(windows().find(ESonSrch::kWindowName));
  ASSERT_NE(search, nullptr);
  auto* found = control<QTableView>(search, "ListView1");
  auto* firstName = findControl<QLineEdit>(search, "CSearch", 0);
  firstName->setFocus();
  typeText(firstName, "école");
  ASSERT_EQ(found->model()->rowCount(), 2);
  QStringList listed{found->model()->index(0, 0).data().toString(), found->model()->index(1, 0).data().toString()};
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"ÉCOLE ", "école "}));
  screenshot(search, "ESonSrch-accented-both-cases.png");
  firstName->selectAll();
  QTest::keyClick(firstName, Qt::Key_Backspace);  // erased as a person erases it
  auto* lastName = findControl<QLineEdit>(search, "CSearch", 1);
  lastName->setFocus();
  typeText(lastName, "ångström");
  ASSERT_EQ(found->model()->rowCount(), 1);
  EXPECT_EQ(found->model()->index(0, 0).data().toString(), "Zoë ");
  screenshot(search, "ESonSrch-accented.png");
  windows().unload(ESonSrch::kWindowName);

  const auto [list, criteria] = openClientListAndCriteria();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(criteria, nullptr);
  EXPECT_EQ(findControl<QLabel>(criteria, "Lsearch", 1)->text(), "First Name");
  auto* firstNameRow = findControl<QLineEdit>(criteria, "CSearch", 3);
  firstNameRow->setFocus();
  typeText(firstNameRow, "élodie");
  control<QPushButton>(criteria, "SSCommand1")->click();
  auto* grid = control<QTableView>(list, "LGrd");
  ASSERT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "Dubois-Lefèvre");
  screenshot(criteria, "ECriter-accented.png");
  screenshot(list, "frmList-accented.png");
  EXPECT_TRUE(boxes.asked().empty());
}

TEST_F(ListWindowsTest, OpenAfterTheOfficeManagerClosedOnlySaysSo) {
  office_->model().runOfficeCommand("list", 0);
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  boxes.alwaysAnswer("", BoxAnswer::No);
  ASSERT_TRUE(windows().unload(kOfficeManagerWindow));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  boxes.clear();
  control<QPushButton>(list, "SSCommand1")->click();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.last().text.find("ListErr1: "), std::string::npos);
}

TEST_F(ListWindowsTest, RepairListHidesItsSortButton) {
  const auto m = model("Alpha");
  db->insert("AidRepair", {{"CliAidCode", aid(m, "S1", "L")}, {"RepComment", "loose"}});
  office_->model().aidrepair_List();
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(control<QPushButton>(list, "SSCommand35")->isHidden());
  EXPECT_FALSE(findControl<QAction>(list, "mnuSort")->isEnabled());
}

}  // namespace
}  // namespace orvalis::testing
