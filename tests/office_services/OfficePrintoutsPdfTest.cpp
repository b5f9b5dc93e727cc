// A record list and record cards printed into real PDF files: each printout
// runs once on the recording printer, which says what was laid out on which
// page, and once into a PDF, read back with poppler's tools, which says the
// pages and texts reached the file. The files stay for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <set>

#include "office/AidLists.h"
#include "office/services/RecordCards.h"
#include "office/services/RecordListPrint.h"
#include "office/services/ServicesStatement.h"
#include "print/PdfFilePrinter.h"
#include "print/PdfTools.h"
#include "print/RecordingPrinter.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/PdfPage.h"
#include "support/TempProgramFolder.h"

namespace orvalis::office {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

RecordListInput clientList(int records) {
  RecordListInput in{"Client Records", {}, {}};
  const char* captions[] = {"First Name", "Last Name", "Client #", "City", "Phone", "Physician", "D.O.B."};
  const double widths[] = {1870, 1400, 1350, 1590, 1780, 1670, 1440};
  for (int i = 0; i < 7; ++i) in.columns.push_back({captions[i], widths[i], true});
  for (int i = 1; i <= records; ++i)
    in.rows.push_back({"Name" + std::to_string(i), "Lee", "C" + std::to_string(i), "Springfield", "555-0100",
                       "Dr Who", "1950/03/03"});
  return in;
}

struct Printout {
  const char* file;
  std::function<void(print::Printer&)> print;
  int pages;
  std::vector<std::string> texts;  // each printed somewhere
  std::string picture = {};        // the picture drawn, if any
};

class OfficePrintoutsPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureGuiApplication();
    shellState().generalDateFormat = "yyyy/mm/dd";
  }
  testing::TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
};

TEST_F(OfficePrintoutsPdf, ListAndCardsReachTheFileWithTheirPagesAndTexts) {
  // The aid card's picture is a real file, so the PDF holds a drawn image.
  const auto picture = folder / "aid.png";
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));

  FormControls client;
  client.setText("CName", "Ann");
  client.setText("LastName", "Lee");
  client.setText("BDate", "1950-03-03");
  client.setText("Text6", std::string(150, 'h'));
  for (int i = 0; i < 3; ++i) client.list("List1").add("Model " + std::to_string(i + 1) + " - S" + std::to_string(i), i);
  FormControls aid;
  aid.setText("modellabel(0)", "Manufacturer: Acme");
  aid.setText("modellabel(1)", "Model: Tiny");
  aid.setText("ClientLabel", "Client: Ann Lee");
  aid.setText("ASerialNo", "S-4711");
  aid.setText("PDate", "2011-06-30");
  aid.setTag("APicture", picture.string());
  FormControls repair;
  repair.setText("AMan", "Acme");
  repair.setText("AModel", "Tiny");
  repair.setText("AName", "S-4711");
  repair.setText("TDate1(0)", "2012-02-01");
  repair.setText("AComment", "Receiver replaced");

  const Printout printouts[] = {
      {"client-list.pdf", [](print::Printer& p) { PrintList(p, clientList(34)); }, 2,
       {"List of Client Records", "Name1", "Name34", "Client Records"}},
      {"client-card.pdf", [&](print::Printer& p) { PrnDataHeader(p, 0, client); }, 1,
       {"Client Information", "First Name: ", "Ann", "1950/03/03", "Aid 3: ", "Model 3 - S2"}},
      {"aid-card.pdf", [&](print::Printer& p) { PrnDataHeader(p, 6, aid); }, 1,
       {"Hearing Aid Information", "Client:  ", " Ann Lee", "S-4711", "2011/06/30", "Picture: "},
       picture.string()},
      {"repair-card.pdf", [&](print::Printer& p) { PrnDataHeader(p, 5, repair); }, 1,
       {"Hearing Aid Repair Information", "Date Sent: ", "2012/02/01", "Receiver replaced"}},
  };
  for (const auto& printout : printouts) {
    SCOPED_TRACE(printout.file);
    print::RecordingPrinter recorded;
    printout.print(recorded);
    EXPECT_EQ(recorded.jobState(), print::JobState::Ended);
    EXPECT_EQ(recorded.pageCount(), printout.pages);
    std::set<std::string> printed;
    for (const auto& op : recorded.operationsOf(print::RecordedOperation::Kind::Text)) printed.insert(op.text);
    for (const auto& text : printout.texts) EXPECT_TRUE(printed.count(text)) << text;
    const auto drawn = recorded.operationsOf(print::RecordedOperation::Kind::Picture);
    if (printout.picture.empty()) {
      EXPECT_TRUE(drawn.empty());
    } else {
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn[0].text, printout.picture);
      EXPECT_DOUBLE_EQ(drawn[0].x1, 20);
      EXPECT_DOUBLE_EQ(drawn[0].x2 - drawn[0].x1, 270);
    }

    const auto pdf = testing::artefactFolder("office_services") / printout.file;
    std::filesystem::remove(pdf);
    {
      print::PdfFilePrinter file(pdf.string(), printout.file);
      printout.print(file);
      EXPECT_EQ(file.jobState(), print::JobState::Ended);
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_THAT(testing::pdfInfo(pdf), ContainsRegex("Pages: +" + std::to_string(printout.pages) + "\n"));
    const std::string text = testing::pdfText(pdf);
    for (const auto& expected : printout.texts) {
      std::string trimmed = expected;
      trimmed.erase(0, trimmed.find_first_not_of(' '));
      trimmed.erase(trimmed.find_last_not_of(' ') + 1);
      EXPECT_THAT(text, HasSubstr(trimmed));
    }
  }
  EXPECT_TRUE(boxes.asked().empty());
}

// Accented text in the statement's cells, too wide for their columns, and
// in the card's long comment reaches the PDF in whole characters: the
// pieces a cell is set on read the whole text, and none begins or ends
// inside a character.
TEST_F(OfficePrintoutsPdf, AccentedTextSetOnMoreLinesKeepsWholeCharacters) {
  const std::string ee = "\xC3\xA9";  // é, two bytes in UTF-8
  std::string word;  // 24 ASCII letters then é
  for (int i = 0; i < 24; ++i) word += 'a';
  word += ee + ee + "zzz";
  std::string explanation;
  for (int i = 0; i < 44; ++i) explanation += 'b';
  explanation += ee + ee + "yyy";
  StatementInput statement;
  statement.rows.push_back({word, "2012/02/01", "", "20", explanation});
  statement.totalCharges = "20";
  statement.balance = "-20";
  FormControls client;
  client.setText("CName", "Ann");
  client.setText("LastName", "Lee");
  std::string comment;
  for (int i = 0; i < 129; ++i) comment += 'c';
  comment += ee + ee + "xxx";
  client.setText("Text6", comment);

  // `cells`: the texts set in the columns starting at these x, each read
  // whole from its pieces.
  const struct {
    const char* file;
    std::function<void(print::Printer&)> print;
    std::vector<std::pair<double, std::string>> cells;
  } printouts[] = {
      {"statement-accents.pdf", [&](print::Printer& p) { PrnServices(p, statement); }, {{3, word}, {603, explanation}}},
      {"card-accents.pdf", [&](print::Printer& p) { PrnDataHeader(p, 0, client); }, {}},
  };
  for (const auto& printout : printouts) {
    SCOPED_TRACE(printout.file);
    print::RecordingPrinter recorded;
    printout.print(recorded);
    const auto texts = recorded.operationsOf(print::RecordedOperation::Kind::Text);
    for (const auto& [x, whole] : printout.cells) {
      std::string read;
      for (const auto& op : texts)
        if (op.x1 == x && op.y1 > 120) read += op.text;
      EXPECT_EQ(read, whole);
    }
    for (const auto& op : texts) {
      // No printed text ends or begins inside a character.
      ASSERT_FALSE(!op.text.empty() && (static_cast<unsigned char>(op.text.back()) & 0xC0) == 0xC0) << op.text;
      ASSERT_FALSE(!op.text.empty() && (static_cast<unsigned char>(op.text.front()) & 0xC0) == 0x80) << op.text;
    }
    const auto pdf = testing::artefactFolder("office_services") / printout.file;
    std::filesystem::remove(pdf);
    {
      print::PdfFilePrinter file(pdf.string(), printout.file);
      printout.print(file);
    }
    const std::string text = testing::pdfText(pdf);
    // Each cell whole on the page, where the PDF reader sees it (cut into
    // lines by their width at the PDF's font): no line runs off the page.
    std::string lines = text;
    lines.erase(std::remove(lines.begin(), lines.end(), '\n'), lines.end());
    if (std::string(printout.file) == "card-accents.pdf") EXPECT_THAT(lines, HasSubstr(comment));
    for (const auto& [x, whole] : printout.cells)
      // (its first letters, and its last characters: "ézzz", five bytes)
      for (const std::string& part : {whole.substr(0, 12), whole.substr(whole.size() - 5)})
        EXPECT_THAT(text, HasSubstr(part));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("\xEF\xBF\xBD"))) << "no replacement character";
  }
}

// The client card of a client with two aids whose list lines run long, as
// the Office Manager lists them, and a third: on Letter and A4 each aid is
// printed whole in its half of the page, none over another and none off
// the paper. The pages are left as
// build/test-artefacts/office_services/client-card-aids-<paper>.pdf.
class ClientCardOnPaper : public OfficePrintoutsPdf, public ::testing::WithParamInterface<int> {};

TEST_P(ClientCardOnPaper, LongAidLinesStandWholeSideBySide) {
  FormControls client;
  client.setText("CName", "Maximiliana Alexandrina");
  client.setText("LastName", "Vandenberghe-Oppenheimer");
  const std::vector<std::string> aids = {
      aidItemText("Velta K70 MegaStrong Rechargeable", "VK70-2026-004512", "R"),
      aidItemText("Corvana Silhouette Invisible-in-Canal Pro 312", "CSI-312-2025-000987", "L"),
      aidItemText("Lumora Tinnitus Masker Behind-the-Ear", "LTM-2024-778812", "R")};
  for (std::size_t i = 0; i < aids.size(); ++i) client.list("List1").add(aids[i], static_cast<int>(i));
  const auto pdf =
      testing::artefactFolder("office_services") / ("client-card-aids-" + std::to_string(GetParam()) + ".pdf");
  std::filesystem::remove(pdf);
  {
    print::PdfFilePrinter file(pdf.string(), "Client Information");
    file.setPaperSize(GetParam());
    PrnDataHeader(file, 0, client);
  }
  ASSERT_EQ(testing::pdfPageCount(pdf), 1);
  const testing::PdfPage page = testing::readPdfPage(pdf, 1, 150);
  for (const std::string& off : testing::wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
  for (const std::string& overlap : testing::overlappingWords(page)) ADD_FAILURE() << overlap;
  std::vector<std::string> texts = aids;
  texts.insert(texts.end(), {"Aid 1:", "Aid 2:", "Aid 3:", "Maximiliana Alexandrina Vandenberghe-Oppenheimer"});
  for (const std::string& word : testing::wordsNotPrintedWhole(testing::wordsInReadingOrder(page), texts))
    ADD_FAILURE() << "'" << word << "' is not printed whole";
  // Aid 2 in the right half, beside aid 1 on its line, in its type (set
  // smaller alone, it stood raised above the line); aid 3 under them.
  const auto aid = [&](const char* number) {
    for (const testing::PdfWord& w : page.words)
      if (w.text == number) return w.box;
    ADD_FAILURE() << "no 'Aid " << number << "'";
    return QRectF();
  };
  const QRectF one = aid("1:"), two = aid("2:"), three = aid("3:");
  EXPECT_GT(two.left(), page.image.width() / 2.0 - page.dpi / 4);
  EXPECT_NEAR(two.top(), one.top(), 1);
  EXPECT_NEAR(two.bottom(), one.bottom(), 1);
  EXPECT_GT(three.top(), one.bottom());
  EXPECT_TRUE(boxes.asked().empty());
}

// A client card too long for one page (two long comments, forty aids):
// the second page is a loose sheet that says whose it is and which, under
// the office's page header as the first: the client's number and name in
// the client box, whose caption gives the page, the card's rows below the
// header, nothing over anything.
TEST_P(ClientCardOnPaper, ItsSecondPageNamesTheClientAndThePage) {
  FormControls client;
  client.setText("CName", "Maximiliana Alexandrina");
  client.setText("LastName", "Vandenberghe-Oppenheimer");
  client.setText("CliNo", "CL-2026-0047");
  client.setText("BDate", "1950-03-07");
  std::string comment;
  while (comment.size() < 600) comment += "Hears well in quiet rooms; asks for the phone setting at work. ";
  client.setText("Text6", comment);
  client.setText("Text7", comment);
  for (int i = 0; i < 40; ++i)
    client.list("List1").add(aidItemText("Velta K70 MegaStrong Rechargeable", "VK70-2026-0045" + std::to_string(10 + i),
                                         i % 2 ? "L" : "R"),
                             i);
  const auto pdf =
      testing::artefactFolder("office_services") / ("client-card-two-pages-" + std::to_string(GetParam()) + ".pdf");
  std::filesystem::remove(pdf);
  {
    print::PdfFilePrinter file(pdf.string(), "Client Information");
    file.setPaperSize(GetParam());
    PrnDataHeader(file, 0, client);
  }
  ASSERT_EQ(testing::pdfPageCount(pdf), 2);
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("page " + std::to_string(n));
    const testing::PdfPage page = testing::readPdfPage(pdf, n, 150);
    for (const std::string& off : testing::wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
    for (const std::string& overlap : testing::overlappingWords(page)) ADD_FAILURE() << overlap;
    if (n == 1) {
      EXPECT_TRUE(page.find("CLIENT").empty()) << "a card's first page has no client box";
      continue;
    }
    const std::vector<std::string> words = testing::wordsInReadingOrder(page);
    EXPECT_TRUE(testing::wordsNotPrintedWhole(words, {"Client Information", "CLIENT, PAGE 2", "No: CL-2026-0047",
                                                      "Name: Maximiliana Alexandrina Vandenberghe-Oppenheimer"})
                    .empty());
    // The card goes on under the header's boxes: its first words stand
    // below the client box's last line.
    ASSERT_FALSE(page.find("Name:").empty());
    const testing::PdfWord name = page.find("Name:").front();
    for (const testing::PdfWord& w : page.words)
      if (w.text == "Aid" || w.text.rfind("Hears", 0) == 0) EXPECT_GT(w.box.top(), name.box.bottom()) << w.text;
  }
  EXPECT_TRUE(boxes.asked().empty());
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, ClientCardOnPaper, ::testing::Values(1, 9));

}  // namespace
}  // namespace orvalis::office
