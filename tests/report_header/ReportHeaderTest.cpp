// The report page header as the recording printer sees it: which parts print
// for each combination of the header settings, where they go in each of the
// three page layouts, and how failures and missing logos are handled.
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "print/TestPictures.h"
#include "report_header/HeaderFixture.h"
#include "shell/report/ReportHeaderLayout.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis {
namespace {

using print::RecordedOperation;
using Kind = RecordedOperation::Kind;
using ::testing::HasSubstr;

const ReportClientBlock kClient{"1234", "Jane Doe", "1950-03-07"};

class ReportHeader : public testing::HeaderFixture {
 protected:
  // A logo picture for each size; `present` false leaves the size's path empty.
  void chooseLogo(int size, bool present, bool logosEnabled = true) {
    ReportHeaderGlobals& settings = reportHeaderGlobals();
    settings.logoLayoutChosen[size] = true;
    settings.showLogo = logosEnabled ? 1 : 0;
    if (present) {
      settings.logoPaths[size] = (folder / ("pictures/logo" + std::to_string(size) + ".bmp")).string();
      testing::writeBmp(settings.logoPaths[size], 120, 40);
    }
  }
  void enableHeaderLines(const char* one = "Orvalis Hearing Centre", const char* two = "12 Main Street",
                         const char* three = "Springfield") {
    ReportHeaderGlobals& settings = reportHeaderGlobals();
    settings.showHeader = 1;
    settings.headerLines = {one, two, three};
  }

  std::optional<RecordedOperation> boxAt(double left, double top, double right, double bottom) const {
    for (const RecordedOperation& op : boxes()) {
      if (near(op.x1, left) && near(op.y1, top) && near(op.x2, right) && near(op.y2, bottom)) return op;
    }
    return std::nullopt;
  }
  std::optional<RecordedOperation> text(const std::string& content) const {
    for (const RecordedOperation& op : texts()) {
      if (op.text == content) return op;
    }
    return std::nullopt;
  }
  static bool near(double a, double b) { return std::abs(a - b) < 1e-3; }
};

TEST_F(ReportHeader, SmallLogoHeaderLinesTitleAndClientOnTheStandardPage) {
  chooseLogo(0, true);
  enableHeaderLines();
  SetGenericOFFICEGraphHeader1(printer, "Title one", "Title two", kClient);
  const std::string logo = reportHeaderGlobals().logoPaths[0];

  // Lines of 7 pt are 11.1111 units apart on this page, of 6 pt 9.5238, of
  // 8 pt 12.6984; the first header line, at 7 pt wider than its box on
  // this printer (0.6 em a letter), is set at 6, and the others with it.
  // "CLIENT" at 9 pt is 56.25 units wide, 56 rounded: 810 + 90 - 28 = 872.
  EXPECT_EQ(printer.transcript(),
            "start job\n"
            "picture \"" + logo + "\" (2,5) 150x70\n"
            "box (2,5)-(152,75) width 1 solid\n"
            "text (167,15) \"Orvalis Hearing Centre\" Arial 6pt\n"
            "text (167,24.5238) \"12 Main Street\" Arial 6pt\n"
            "text (167,34.0476) \"Springfield\" Arial 6pt\n"
            "box (162,5)-(312,75) width 1 solid\n"
            "text (317,20) \"Title one\" Arial 14pt\n"
            "text (317,45) \"Title two\" Arial 14pt\n"
            "box (312,5)-(800,75) width 1 solid\n"
            "box (810,5)-(990,75) width 1 solid\n"
            "box (810,5)-(990,28) width 1 solid\n"
            "text (872,10) \"CLIENT\" Arial 9pt\n"
            "text (815,32) \"No: \" Arial 8pt bold\n"
            "text (848.3333,32) \"1234\" Arial 8pt\n"
            "text (815,44.6984) \"Name: \" Arial 8pt bold\n"
            "text (865,44.6984) \"Jane Doe\" Arial 8pt\n"
            "text (815,57.3968) \"DOB: \" Arial 8pt bold\n"
            "text (856.6667,57.3968) \"03/07/1950\" Arial 8pt\n");
  EXPECT_TRUE(messages.empty());
}

struct LayoutCase {
  const char* name;
  int chosen[3];          // which sizes are chosen
  bool pictures[3];       // which sizes have a picture path
  bool logosEnabled;
  int showHeader;
  std::optional<HeaderSpan> logo;
  std::optional<HeaderSpan> lines;
  std::optional<float> titleLeft;  // none: no title
};

class ReportHeaderLayouts : public ReportHeader, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ReportHeaderLayouts, DrawTheChosenPartsInTheirBoxes) {
  const LayoutCase& c = GetParam();
  for (int size = 0; size < 3; ++size) {
    if (c.chosen[size] || c.pictures[size]) chooseLogo(size, c.pictures[size], c.logosEnabled);
    reportHeaderGlobals().logoLayoutChosen[size] = c.chosen[size] != 0;
  }
  reportHeaderGlobals().showLogo = c.logosEnabled ? 1 : 0;
  enableHeaderLines();
  reportHeaderGlobals().showHeader = std::uint8_t(c.showHeader);
  SetGenericOFFICEGraphHeader1(printer, "Title", "Second", kClient);

  auto pictures = printer.operationsOf(Kind::Picture);
  if (c.logo) {
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0].x1, c.logo->left);
    EXPECT_DOUBLE_EQ(pictures[0].x2, c.logo->right);
    EXPECT_DOUBLE_EQ(pictures[0].y1, 5);
    EXPECT_DOUBLE_EQ(pictures[0].y2, 75);
    EXPECT_TRUE(boxAt(c.logo->left, 5, c.logo->right, 75));
  } else {
    EXPECT_TRUE(pictures.empty());
  }
  if (c.lines) {
    EXPECT_TRUE(boxAt(c.lines->left, 5, c.lines->right, 75));
    auto first = text("Orvalis Hearing Centre");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->x1, c.lines->left + 5);
    EXPECT_DOUBLE_EQ(first->y1, 15);
  } else {
    EXPECT_FALSE(text("Orvalis Hearing Centre"));
  }
  if (c.titleLeft) {
    EXPECT_TRUE(boxAt(*c.titleLeft, 5, 800, 75));
    auto title = text("Title");
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->x1, *c.titleLeft + 5);
    EXPECT_TRUE(text("Second"));
  } else {
    EXPECT_FALSE(text("Title"));
    EXPECT_FALSE(text("Second"));
  }
  // The client box prints whatever the rest does.
  EXPECT_TRUE(boxAt(810, 5, 990, 75));
  EXPECT_TRUE(text("CLIENT"));
}

INSTANTIATE_TEST_SUITE_P(
    HeaderSettings, ReportHeaderLayouts,
    ::testing::Values(
        LayoutCase{"SmallLogoWithLines", {1, 0, 0}, {1, 0, 0}, true, 1, HeaderSpan{2, 152}, HeaderSpan{162, 312}, 312},
        LayoutCase{"SmallWithoutPicture", {1, 0, 0}, {0, 0, 0}, true, 1, std::nullopt, HeaderSpan{2, 302}, 312},
        LayoutCase{"SmallLogosOff", {1, 0, 0}, {1, 0, 0}, false, 1, std::nullopt, HeaderSpan{2, 302}, 312},
        LayoutCase{"SmallLogoLinesOff", {1, 0, 0}, {1, 0, 0}, true, 0, HeaderSpan{2, 152}, std::nullopt, 162},
        LayoutCase{"LinesOnlyWhenExactlyOne", {1, 0, 0}, {1, 0, 0}, true, 2, HeaderSpan{2, 152}, std::nullopt, 162},
        LayoutCase{"MediumLogo", {0, 1, 0}, {0, 1, 0}, true, 1, HeaderSpan{162, 800}, HeaderSpan{2, 152},
                   std::nullopt},
        LayoutCase{"MediumLogosOff", {0, 1, 0}, {0, 1, 0}, false, 1, std::nullopt, HeaderSpan{2, 152}, 312},
        LayoutCase{"MediumWithoutPictureKeepsSmallLines", {1, 1, 0}, {1, 0, 0}, true, 1, std::nullopt,
                   HeaderSpan{162, 312}, 312},
        LayoutCase{"LongLogo", {0, 0, 1}, {0, 0, 1}, true, 1, HeaderSpan{2, 800}, std::nullopt, std::nullopt},
        LayoutCase{"LongWithoutPicture", {0, 0, 1}, {0, 0, 0}, true, 1, std::nullopt, std::nullopt, 2},
        LayoutCase{"LongOverridesSmall", {1, 0, 1}, {1, 0, 1}, true, 1, HeaderSpan{2, 800}, std::nullopt,
                   std::nullopt},
        LayoutCase{"NoSizeChosen", {0, 0, 0}, {0, 0, 0}, true, 1, std::nullopt, std::nullopt, 2}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(ReportHeader, OneHeaderLineStillPrintsThreeLinesAndTheirBox) {
  chooseLogo(0, false);
  enableHeaderLines("Only line", "", "");
  SetGenericOFFICEGraphHeader1(printer, "T", "", std::nullopt);
  auto all = texts();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0].text, "Only line");
  EXPECT_EQ(all[1].text, "");
  EXPECT_DOUBLE_EQ(all[1].y1, 15 + lineUnits(7));
  EXPECT_EQ(all[2].text, "");
  EXPECT_TRUE(boxAt(2, 5, 302, 75));
}

// A name too long for the client box in any family is set smaller and on
// more lines, and the box still holds every line under it: the birth date
// stays inside the frame, above its foot.
TEST_F(ReportHeader, ALongNameKeepsTheClientLinesInsideTheirBox) {
  const std::string name = "Ann Maria Featherstonehaugh-Lee";
  SetGenericOFFICEGraphHeader1(printer, "Services", "", ReportClientBlock{"A7", name, "1950-03-03"});
  const auto caption = text("CLIENT");
  ASSERT_TRUE(caption);
  // The client box: the tallest box around the caption.
  std::optional<RecordedOperation> box;
  for (const RecordedOperation& op : boxes())
    if (op.x1 <= caption->x1 && caption->x1 <= op.x2 && op.y1 <= caption->y1 && (!box || op.y2 > box->y2)) box = op;
  ASSERT_TRUE(box);
  std::string read;
  bool dateSeen = false;
  for (const RecordedOperation& op : texts()) {
    if (op.x1 < box->x1 || op.x1 > box->x2 || op.y1 <= caption->y1) continue;
    printer.setFontSize(op.font.size);
    EXPECT_LE(op.y1 + printer.textHeight(), box->y2) << "'" << op.text << "' passes the box's foot";
    if (op.text == "DOB: ") dateSeen = true;
    else if (!dateSeen && op.text != "No: " && op.text != "A7" && op.text != "Name: ") read += op.text;
  }
  EXPECT_TRUE(dateSeen);
  read.erase(std::remove(read.begin(), read.end(), ' '), read.end());
  std::string whole = name;
  whole.erase(std::remove(whole.begin(), whole.end(), ' '), whole.end());
  EXPECT_EQ(read, whole);
}

TEST_F(ReportHeader, WithoutAClientTheClientBoxIsLeftOut) {
  SetGenericOFFICEGraphHeader1(printer, "Records", "", std::nullopt);
  EXPECT_EQ(printer.transcript(),
            "start job\n"
            "text (7,20) \"Records\" Arial 14pt\n"
            "text (7,45) \"\" Arial 14pt\n"
            "box (2,5)-(800,75) width 1 solid\n");
}

// Every page after the first of a job says which it is, and whose: the
// client box's caption gives the page; a page of no client (a list, a
// record card) names its owner in a box in the client box's place, which
// its first page goes without.
TEST_F(ReportHeader, PagesAfterTheFirstSayWhoseAndWhichTheyAre) {
  const ReportSheetOwner list{{{"List: ", "Client Records"}}};
  const struct {
    bool client;
    int page;
    std::optional<std::string> caption;  // none: no box on the right
  } cases[] = {{true, 1, "CLIENT"}, {true, 3, "CLIENT, PAGE 3"}, {false, 1, std::nullopt}, {false, 2, "PAGE 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE((c.client ? "client, page " : "list, page ") + std::to_string(c.page));
    print::RecordingPrinter p;
    p.setScale(0, 0, 1000, 1000);
    for (int n = 1; n < c.page; ++n) p.newPage();
    if (c.client) SetGenericOFFICEGraphHeader1(p, "Services", " ", kClient);
    else SetGenericOFFICEGraphHeader1(p, "List of Client Records", " ", list);
    const std::string owner = c.client ? "Jane Doe" : "Client Records";
    std::optional<RecordedOperation> caption, named;
    for (const RecordedOperation& op : p.operationsOf(Kind::Text)) {
      if (c.caption && op.text == *c.caption) caption = op;
      if (op.text == owner) named = op;
    }
    bool box = false;
    for (const RecordedOperation& op : p.operationsOf(Kind::Box)) box = box || (near(op.x1, 810) && near(op.x2, 990));
    EXPECT_EQ(box, c.caption.has_value());
    EXPECT_EQ(named.has_value(), c.caption.has_value());
    if (!c.caption) continue;
    ASSERT_TRUE(caption);
    ASSERT_TRUE(named);
    EXPECT_GT(caption->x1, 810);
    EXPECT_GT(named->x1, 810);
    EXPECT_GT(named->y1, caption->y1);
  }
}

// Letterhead lines that cannot stand whole in their box at the smallest
// readable size widen it into the title's room, the title starting where
// the box ends: each word whole on its line, every line inside the box.
TEST_F(ReportHeader, LetterheadLinesTooLongForTheirBoxWidenItIntoTheTitle) {
  chooseLogo(0, true);
  enableHeaderLines("DEPARTMENT OF AUDIOLOGY, NORTHFIELD HOSP", "14 ELM STREET, WESTBURY, SPRINGFIELD 1NY",
                    "TEL 020 5550 6666 AUDIOLOGY@NORTHFLD.ORG");
  SetGenericOFFICEGraphHeader1(printer, "Title", "", std::nullopt);
  // The box beside the logo, from 162, and the title's from where it ends.
  std::optional<RecordedOperation> lines, title;
  for (const RecordedOperation& op : boxes()) {
    if (near(op.x1, 162)) lines = op;
    if (near(op.x2, 800)) title = op;
  }
  ASSERT_TRUE(lines && title);
  EXPECT_GT(lines->x2, 312);
  EXPECT_LT(lines->x2, 312 + (800 - 312) / 2);
  EXPECT_DOUBLE_EQ(title->x1, lines->x2);
  EXPECT_DOUBLE_EQ(text("Title")->x1, lines->x2 + 5);
  std::string read;
  for (const RecordedOperation& op : texts()) {
    if (op.x1 < lines->x1 || op.x1 > lines->x2 || op.text.empty()) continue;
    printer.setFont(op.font);
    EXPECT_GE(op.font.size, kSmallestReadablePoints) << op.text;
    EXPECT_LE(op.x1 + printer.textWidth(op.text), lines->x2) << "'" << op.text << "' runs out of its box";
    EXPECT_LE(op.y1 + printer.textHeight(), 75) << "'" << op.text << "' passes the box's foot";
    read += (read.empty() ? "" : " ") + op.text;
  }
  EXPECT_EQ(read, std::string("DEPARTMENT OF AUDIOLOGY, NORTHFIELD HOSP 14 ELM STREET, WESTBURY, SPRINGFIELD 1NY ") +
                      "TEL 020 5550 6666 AUDIOLOGY@NORTHFLD.ORG");
}

// A record's rows that its box cannot hold even widened at the readable
// size (a model as long as the office keeps) grow the box down the page,
// every row inside it, and the header gives its foot for the page's own
// rows to start under; rows that fit keep the header's foot.
TEST_F(ReportHeader, ARecordsBoxGrowsDownForRowsItCannotHold) {
  std::string model;
  while (model.size() < 255) model += "Velta K70 MegaStrong Rechargeable ";
  model.resize(255);
  for (const std::string& value : {std::string("Velta K70"), model}) {
    SCOPED_TRACE(value.size());
    print::RecordingPrinter p;
    p.setScale(0, 0, 1000, 1000);
    p.newPage();
    const ReportSheetOwner record{{{"Model: ", value}, {"S/N: ", "VK70-2026-004512"}, {"Client: ", "Ann Lee"}}};
    const float foot = SetGenericOFFICEGraphHeader1(p, "Hearing Aid", " ", record);
    std::optional<RecordedOperation> box;
    for (const RecordedOperation& op : p.operationsOf(Kind::Box))
      if (near(op.x2, 990) && near(op.y1, 5) && (!box || op.y2 > box->y2)) box = op;
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->y2, foot);
    if (value.size() < 20) {
      EXPECT_DOUBLE_EQ(foot, 75);
    } else {
      EXPECT_GT(foot, 75);
    }
    std::string read;
    for (const RecordedOperation& op : p.operationsOf(Kind::Text)) {
      if (op.x1 <= box->x1 || op.text.empty() || op.y1 < 25) continue;
      p.setFont(op.font);
      EXPECT_GE(op.font.size, kSmallestReadablePoints) << op.text;
      EXPECT_LE(op.x1 + p.textWidth(op.text), 990) << "'" << op.text << "' runs out of its box";
      EXPECT_LE(op.y1 + p.textHeight(), foot) << "'" << op.text << "' passes the box's foot";
      read += op.text;
    }
    read.erase(std::remove(read.begin(), read.end(), ' '), read.end());
    std::string whole = "Model:" + value + "S/N:VK70-2026-004512Client:AnnLee";
    whole.erase(std::remove(whole.begin(), whole.end(), ' '), whole.end());
    EXPECT_EQ(read, whole);
  }
}

// A letterhead widened as far as it may and a client box widened for a
// long name both take from the title's room: the title keeps a box of its
// own between them, never turned inside out.
TEST_F(ReportHeader, AWideLetterheadAndAWideNameLeaveTheTitleItsBox) {
  chooseLogo(0, true);
  const std::string word(70, 'W');
  enableHeaderLines(word.c_str(), "14 ELM STREET", "SPRINGFIELD");
  std::string name;
  while (name.size() < 200) name += "WWWWWWWWW ";
  SetGenericOFFICEGraphHeader1(printer, "Title", "", ReportClientBlock{"1234", name, "1950-03-07"});
  std::optional<RecordedOperation> lines, title, client;
  for (const RecordedOperation& op : boxes()) {
    if (near(op.x1, 162)) lines = op;
    if (near(op.x2, 990) && near(op.y2, 75)) client = op;
  }
  ASSERT_TRUE(lines && client);
  for (const RecordedOperation& op : boxes())
    if (near(op.x1, lines->x2) && near(op.y2, 75)) title = op;
  ASSERT_TRUE(title);
  EXPECT_DOUBLE_EQ(lines->x2, 312 + (800 - 312) / 2);
  EXPECT_LT(client->x1, 810);
  EXPECT_LT(title->x1 + 50, title->x2) << "the title's box from " << title->x1 << " to " << title->x2;
  EXPECT_LE(title->x2, client->x1);
  EXPECT_LT(text("Title")->x1, title->x2);
}

TEST_F(ReportHeader, CurveDataPageMeasuresFromTheScaleWidth) {
  chooseLogo(0, true);
  enableHeaderLines();
  SetGenericGraphHeader1(printer, "CURVE DATA", "Response", kClient);
  // L = 1000 / 25 = 40; R = 1000 - 1000 / 100 = 990.
  EXPECT_TRUE(boxAt(40, 5, 190, 75));    // small logo
  EXPECT_TRUE(boxAt(200, 5, 350, 75));   // header lines beside it
  EXPECT_TRUE(boxAt(350, 5, 800, 75));   // title
  EXPECT_TRUE(boxAt(810, 5, 990, 75));   // client
  EXPECT_DOUBLE_EQ(text("Orvalis Hearing Centre")->x1, 205);
  EXPECT_DOUBLE_EQ(text("CURVE DATA")->x1, 355);

  // On a wider page the edges follow it.
  print::RecordingPrinter wide;
  wide.setScale(0, 0, 1500, 1000);
  SetGenericGraphHeader1(wide, "CURVE DATA", "Response", kClient);
  bool clientBox = false;
  for (const auto& op : wide.operationsOf(Kind::Box)) {
    if (near(op.x1, 810) && near(op.x2, 1485) && near(op.y2, 75)) clientBox = true;
  }
  EXPECT_TRUE(clientBox) << wide.transcript();
  EXPECT_DOUBLE_EQ(wide.operationsOf(Kind::Picture)[0].x1, 60);
}

TEST_F(ReportHeader, AudiogramPageOnLetterAndA4) {
  for (double sh : {1615.4, 1500.0}) {
    print::RecordingPrinter page;
    page.setOrientation(print::Orientation::Landscape);
    page.setScale(0, 0, 2100, sh);
    chooseLogo(0, true);
    enableHeaderLines();
    SetAudGraphHeader1(page, kClient);

    const double left = double(float(sh) / 15.0f);
    const double bottom = sh == 1500.0 ? 157 : 154;
    auto find = [&](double l, double t, double r, double b) {
      for (const auto& op : page.operationsOf(Kind::Box)) {
        if (near(op.x1, l) && near(op.y1, t) && near(op.x2, r) && near(op.y2, b)) return true;
      }
      return false;
    };
    EXPECT_TRUE(find(left, 10, left + 250, bottom)) << page.transcript();  // small logo
    EXPECT_TRUE(find(left + 260, 10, left + 510, bottom));                  // header lines
    EXPECT_TRUE(find(left + 525, 10, 1780, bottom));                        // title
    EXPECT_TRUE(find(1800, 10, 2075, bottom));                              // client
    EXPECT_TRUE(find(1800, 10, 2075, 50));                                  // client band
    std::vector<RecordedOperation> all = page.operationsOf(Kind::Text);
    auto textOf = [&](const std::string& content) {
      for (const auto& op : all) {
        if (op.text == content) return op;
      }
      ADD_FAILURE() << "no text " << content;
      return RecordedOperation{};
    };
    // Positions from L are worked in single precision.
    EXPECT_NEAR(textOf("Orvalis Hearing Centre").x1, left + 268, 1e-4);
    EXPECT_DOUBLE_EQ(textOf("Orvalis Hearing Centre").y1, 25);
    RecordedOperation title = textOf(kAudiogramReportTitle);
    EXPECT_NEAR(title.x1, left + 565, 1e-4);
    EXPECT_DOUBLE_EQ(title.y1, 55);
    EXPECT_DOUBLE_EQ(textOf("CLIENT").y1, 15);
    EXPECT_DOUBLE_EQ(textOf("No: ").x1, 1808);
    EXPECT_DOUBLE_EQ(textOf("No: ").y1, 50);
    // One title line only on this page.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& op) { return op.font.size == 14; }), 1);
  }
}

TEST_F(ReportHeader, AudiogramPageWithoutALogoSizeShowsOnlyTitleAndClient) {
  enableHeaderLines();  // enabled, but no size is chosen
  // L = 1500 / 15 = 100; B = 200 - 1500 / 35 = 157.14, 157. On this page an
  // 8 pt character is 17.5 units wide and its line 19.0476 high; "CLIENT" at
  // 9 pt is 118.125 wide, 118 rounded: 1800 + 137.5 - 59 = 1878.5.
  printer.setScale(0, 0, 2100, 1500);
  SetAudGraphHeader1(printer, kClient);
  EXPECT_EQ(printer.transcript(),
            "start job\n"
            "text (140,55) \" Hearing Evaluation Report - Audiograms\" Arial 14pt\n"
            "box (100,10)-(1780,157) width 1 solid\n"
            "box (1800,10)-(2075,157) width 1 solid\n"
            "box (1800,10)-(2075,50) width 1 solid\n"
            "text (1878.5,15) \"CLIENT\" Arial 9pt\n"
            "text (1808,50) \"No: \" Arial 8pt bold\n"
            "text (1878,50) \"1234\" Arial 8pt\n"
            "text (1808,69.0476) \"Name: \" Arial 8pt bold\n"
            "text (1913,69.0476) \"Jane Doe\" Arial 8pt\n"
            "text (1808,88.0952) \"DOB: \" Arial 8pt bold\n"
            "text (1895.5,88.0952) \"03/07/1950\" Arial 8pt\n");
}

TEST_F(ReportHeader, TestHeaderDrawsThePageFrame) {
  printGenericTestHeader(printer, "    Yarvix ANSI Test Sequence  ", "", kClient);
  EXPECT_TRUE(boxAt(2, 80, 990, 990));
  EXPECT_EQ(boxes().back().describe(), "box (2,80)-(990,990) width 1 solid");
}

TEST_F(ReportHeader, ScaledTestHeaderPrintsInThousandsAndPutsTheScaleBack) {
  printer.setScale(0, 0, 769.2, 1000);
  printer.setForeColor(print::kRed);
  printGenericTestHeaderScaled(printer, "Directional", "", kClient);
  EXPECT_TRUE(boxAt(810, 5, 990, 75));
  EXPECT_TRUE(boxAt(2, 80, 990, 990));
  EXPECT_DOUBLE_EQ(printer.scaleWidth(), 769.2);
  EXPECT_DOUBLE_EQ(printer.scaleHeight(), 1000);
  EXPECT_EQ(printer.foreColor(), print::kBlack);
  EXPECT_DOUBLE_EQ(printer.font().size, 9);
  EXPECT_TRUE(printer.font().bold);
  EXPECT_DOUBLE_EQ(printer.currentY(), 80);

  // Even when the header fails, the report's scale comes back.
  print::RecordingPrinter failing;
  failing.setScale(0, 0, 714.3, 1000);
  failing.failWhen([](const RecordedOperation&) { return true; });
  printGenericTestHeaderScaled(failing, "Directional", "", kClient);
  EXPECT_DOUBLE_EQ(failing.scaleWidth(), 714.3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "printGenericTestHeader_Error: Printer error");
  EXPECT_TRUE(messages[0].sharedErrorBox);
}

TEST_F(ReportHeader, AMissingLogoLeavesAnEmptyFrameAndIsReportedOnce) {
  chooseLogo(0, false);
  reportHeaderGlobals().logoPaths[0] = (folder / "pictures/gone.bmp").string();
  enableHeaderLines();
  SetGenericOFFICEGraphHeader1(printer, "Page 1", "", kClient);
  printer.newPage();
  SetGenericOFFICEGraphHeader1(printer, "Page 2", "", kClient);

  EXPECT_TRUE(printer.operationsOf(Kind::Picture).empty());
  EXPECT_TRUE(boxAt(2, 5, 152, 75));
  EXPECT_TRUE(text("Page 1"));
  EXPECT_TRUE(text("Page 2"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0].text, HasSubstr("gone.bmp"));
  EXPECT_FALSE(messages[0].sharedErrorBox);

  // An unreadable file is no better than a missing one.
  reportHeaderGlobals().logoPaths[0] = (folder / "pictures/garbled.bmp").string();
  testing::writeFile(reportHeaderGlobals().logoPaths[0], "BM not really");
  SetGenericOFFICEGraphHeader1(printer, "Page 3", "", kClient);
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(ReportHeader, WithoutALogoTheFirstFailureEndsTheHeader) {
  enableHeaderLines();
  printer.failWhen([](const RecordedOperation& op) { return op.kind == Kind::Box; });
  SetGenericDSLGraphHeader1(printer, " NAL TEST ", " Evaluation Report ", kClient);
  EXPECT_TRUE(text(" NAL TEST "));
  EXPECT_FALSE(text("CLIENT"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "SetGenericDSLGraphHeader1_Error: Printer error");
  EXPECT_FALSE(messages[0].sharedErrorBox);
}

TEST_F(ReportHeader, OnceALogoIsDrawnFailuresArePassedOver) {
  chooseLogo(0, true);
  enableHeaderLines();
  printer.failWhen([](const RecordedOperation& op) { return op.kind == Kind::Box; });
  SetAudGraphHeader1(printer, kClient);
  EXPECT_EQ(printer.operationsOf(Kind::Picture).size(), 1u);
  EXPECT_TRUE(text(kAudiogramReportTitle));
  EXPECT_TRUE(text("CLIENT"));
  EXPECT_TRUE(text("03/07/1950"));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace orvalis
