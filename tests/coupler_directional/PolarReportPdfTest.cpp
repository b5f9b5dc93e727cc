// The directional report of one real measurement, as a person reads its
// pages: a simulated Q5K over the real driver holds a right-ear directional
// aid measured at 1 kHz in 1° steps (a custom whole turn, the only
// resolution that fills three pages) and at 2 kHz in 5° steps; the program
// gets it, stores it for a client's aid and opens it again, and prints what
// it opened. The pages are left in
// build/test-artefacts/coupler_directional/directional-report.pdf.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "DirectionalAnalyzer.h"
#include "LinkHarness.h"
#include "coupler/directional/PolarMeasurement.h"
#include "coupler/directional/PolarReport.h"
#include "coupler/directional/PolarTestStore.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "print/PdfFilePrinter.h"
#include "shell/Clock.h"
#include "support/OfficeFolderSetUp.h"
#include "support/PdfPage.h"
#include "support/QtTestApp.h"

namespace orvalis::directional {
namespace {

// The measurement: curve 1 at 1 kHz, 96 dB SPL ahead and 82 behind, every
// degree from 0° to 360°; curve 3 at 2 kHz, 98 ahead and 80 behind, every 5°.
const std::vector<sim::HeldPolarCurve> kMeasured{{1, 1000, 96.0, 82.0, 361, 1}, {3, 2000, 98.0, 80.0, 72, 5}};

class PolarReportPdf : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    testing::qtApp();
    std::string error;
    ASSERT_TRUE(testing::layOutOfficeFolder(home, error)) << error;
    auto db = db::currentDatabase();
    const auto client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "1042"},
                                              {"CliBirthDate", "1950-03-04"}});
    const auto maker = db->insert("Manufacturer", {{"ManName", "Acme"}});
    const auto aid = db->insert("HearingAid", {{"ManCode", jet::Value(maker)}, {"AidModel", "D-1"}});
    aidCode = db->insert("CliAid", {{"CliCode", jet::Value(client)}, {"AidCode", jet::Value(aid)},
                                    {"AidSerialNo", "S-9"}, {"AidEar", "R"}});
    polarMeasurementContext() = PolarMeasurementContext{};
    setClock(&clock);
  }
  void TearDown() override {
    setClock(nullptr);
    LinkFixture::TearDown();
  }

  ManualClock clock{LocalDateTime{2024, 3, 5, 14, 30, 0, 0}};
  std::int64_t aidCode = 0;
};

// A number a table cell holds, or nothing.
std::optional<double> numberIn(const testing::PdfWord& word) {
  bool ok = false;
  const double v = QString::fromStdString(word.text).toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

// The degrees an angle cell reads ("15°"), or nothing.
std::optional<int> degreesIn(const testing::PdfWord& word) {
  if (!word.text.ends_with(kDegree) || word.text.size() == std::strlen(kDegree)) return std::nullopt;
  const std::string digits = word.text.substr(0, word.text.size() - std::strlen(kDegree));
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  return std::stoi(digits);
}

TEST_F(PolarReportPdf, AStoredMeasurementPrintsOnThreePagesWhoseNumbersAgree) {
  sim::InstrumentSimulator& analyzer = addInstrument(1, "Q5K");
  sim::installCurveStore(analyzer);
  sim::installDirectionalTest(analyzer);
  sim::setMenuState(analyzer, {38, 0});
  sim::setCurveSetupEar(analyzer, 1);
  sim::holdPolarMeasurements(analyzer, kMeasured);

  PolarTestSession measured;
  InitializePolarTestSession(measured);
  ASSERT_TRUE(runPolarTestMeasurement(measured)) << ::testing::PrintToString(boxes.texts());
  PolarTestOwner owner = readPolarTestOwner(0, aidCode);
  const std::int64_t test = savePolarTestSession(measured, owner);
  ASSERT_GT(test, 0) << ::testing::PrintToString(boxes.texts());
  PolarTestSession session;
  InitializePolarTestSession(session);
  PolarTestOwner opened;
  ASSERT_TRUE(getExistingPolarTest(test, session, opened));
  opened = readPolarTestOwner(opened.clientCode, opened.aidCode);

  const auto file = testing::artefactFolder("coupler_directional") / "directional-report.pdf";
  std::filesystem::remove(file);
  {
    print::PdfFilePrinter pdf(file.string(), "Coupler Directional Test");
    PrintPolarTest(pdf, PolarReportInput{session, opened, kDefaultCurveColours}, false, true);
    EXPECT_EQ(pdf.pageCount(), 3);
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(boxes.texts().empty()) << ::testing::PrintToString(boxes.texts());

  std::vector<testing::PdfPage> pages;
  for (int n = 1; n <= 3; ++n) pages.push_back(testing::readPdfPage(file, n, 300, n == 1));
  for (const testing::PdfPage& page : pages) ASSERT_FALSE(page.image.isNull());
  // The words of a table column: those starting between its title's left
  // (`titleLeft`) and the next column's, below the column titles.
  // Each curve owns two columns, its first titled "Angle (°)" in a polar
  // table and "Freq (Hz)" in the difference table.
  const auto titleLefts = [](const testing::PdfPage& page, const std::string& title) {
    std::vector<double> lefts;
    for (const testing::PdfWord& w : page.find(title)) lefts.push_back(w.box.left());
    std::sort(lefts.begin(), lefts.end());
    return lefts;
  };
  const auto columnWords = [&](const testing::PdfPage& page, double titleLeft, double column) {
    double top = 0;  // under the column titles
    for (const char* title : {"Angle", "Freq"})
      for (const testing::PdfWord& w : page.find(title)) top = std::max(top, w.box.bottom());
    std::vector<testing::PdfWord> words;
    for (const testing::PdfWord& w : page.words)
      if (w.box.left() > titleLeft - 3 && w.box.left() < titleLeft + column - 3 && w.box.top() > top) words.push_back(w);
    return words;
  };

  // The header names the client and the first page dates the test and
  // names the ear the analyzer measured.
  for (const auto& [label, values] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"No:", {"1042"}}, {"Name:", {"Ann", "Lee"}}, {"DOB:", {"1950/03/04"}},
           {"DATE:", {"2024/03/05.", session.polarTestTime.substr(0, 5)}}, {"EAR:", {"Right"}}}) {
    const std::vector<testing::PdfWord> found = pages[0].find(label);
    ASSERT_EQ(found.size(), 1u) << label;
    std::vector<std::string> read;
    for (const testing::PdfWord& w : testing::wordsOnLineOf(pages[0], found[0], found[0].box.right() + pages[0].dpi))
      read.push_back(w.text);
    EXPECT_EQ(read, values) << label;
  }

  // Every value of the tables stands clear of the dotted rules above and
  // below it (its ink two pixels or more from them); the column titles
  // stand apart.
  for (int n : {0, 1}) {
    SCOPED_TRACE("page " + std::to_string(n + 1));
    const testing::PdfPage& page = pages[static_cast<std::size_t>(n)];
    int values = 0;
    for (const testing::PdfWord& word : page.words) {
      if (!numberIn(word) || word.box.top() < 0.25 * page.image.height()) continue;
      const auto [rules, ink] = testing::valueAndRuleRows(page, word);
      ++values;
      for (int y : ink)
        for (int r : rules)
          ASSERT_GE(std::abs(y - r), 2) << "'" << word.text << "' at (" << int(word.box.left()) << ", "
                                        << int(word.box.top()) << ") sits on a rule";
    }
    EXPECT_GT(values, 100);
    for (const testing::PdfWord& title : page.find("(Hz)"))
      for (const testing::PdfWord& other : page.find("dBGain"))
        EXPECT_FALSE(title.box.adjusted(0, 0, 2, 0).intersects(other.box)) << "'Freq (Hz)' runs into 'dBGain'";
    for (const testing::PdfWord& title : page.find("(°)"))
      for (const testing::PdfWord& other : page.find("dBSPL"))
        EXPECT_FALSE(title.box.adjusted(0, 0, 2, 0).intersects(other.box)) << "'Angle (°)' runs into 'dBSPL'";
  }

  // The polar tables: each measured curve's angles in order over the three
  // pages, once each, every one beside its own level; the others empty.
  std::map<int, std::map<int, double>> levels;  // curve -> degrees -> level
  std::map<int, std::vector<int>> angles;
  for (std::size_t n = 0; n < pages.size(); ++n) {
    const std::vector<double> titles = titleLefts(pages[n], "Angle");
    ASSERT_EQ(titles.size(), n == 1 ? 10u : 5u) << "page " << n + 1;
    const double column = (titles[1] - titles[0]) / 2;
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const int k = static_cast<int>(i % kPolarCurves);
      std::vector<testing::PdfWord> cells;
      for (const testing::PdfWord& w : columnWords(pages[n], titles[i], column))
        if (degreesIn(w)) cells.push_back(w);
      std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
      for (const testing::PdfWord& a : cells) {
        const int degrees = *degreesIn(a);
        angles[k].push_back(degrees);
        const std::vector<testing::PdfWord> level = testing::wordsOnLineOf(pages[n], a, titles[i] + 2 * column - 3);
        ASSERT_EQ(level.size(), 1u) << "curve " << k + 1 << " at " << a.text;
        ASSERT_TRUE(numberIn(level[0])) << level[0].text;
        levels[k][degrees] = *numberIn(level[0]);
      }
    }
  }
  std::vector<int> whole(361), fives(72);
  for (int i = 0; i <= 360; ++i) whole[static_cast<std::size_t>(i)] = i;
  for (int i = 0; i < 72; ++i) fives[static_cast<std::size_t>(i)] = 5 * i;
  const auto firstDifference = [](const std::vector<int>& read, const std::vector<int>& expected) {
    const auto at = std::mismatch(read.begin(), read.end(), expected.begin(), expected.end());
    return "read " + std::to_string(read.size()) + " angles, the first wrong at place " +
           std::to_string(at.first - read.begin());
  };
  EXPECT_EQ(angles[0], whole) << firstDifference(angles[0], whole);
  EXPECT_EQ(angles[2], fives) << firstDifference(angles[2], fives);
  EXPECT_EQ(angles.count(1) + angles.count(3) + angles.count(4), 0u) << "a curve never measured shows angles";

  // The difference table: each measured curve's column of 79 frequencies,
  // and at the curve's test frequency the difference its own polar table
  // shows between ahead (0°) and behind (180°); an unmeasured curve's
  // column is empty.
  const std::map<int, int> testFrequency{{0, 1000}, {2, 2000}};
  const std::vector<double> freqTitles = titleLefts(pages[0], "Freq");
  ASSERT_EQ(freqTitles.size(), 5u);
  const double freqColumn = (freqTitles[1] - freqTitles[0]) / 2;
  for (int k = 0; k < kPolarCurves; ++k) {
    SCOPED_TRACE("difference of curve " + std::to_string(k + 1));
    const double titleLeft = freqTitles[static_cast<std::size_t>(k)];
    std::vector<testing::PdfWord> frequencies;
    for (const testing::PdfWord& w : columnWords(pages[0], titleLeft, freqColumn))
      if (numberIn(w)) frequencies.push_back(w);
    if (!testFrequency.count(k)) {
      EXPECT_TRUE(frequencies.empty()) << "'" << frequencies[0].text << "' at " << frequencies[0].box.left() << ", "
                                       << frequencies[0].box.top() << " of " << frequencies.size();
      continue;
    }
    EXPECT_EQ(frequencies.size(), 79u);
    const auto at = std::find_if(frequencies.begin(), frequencies.end(),
                                 [&](const testing::PdfWord& w) { return *numberIn(w) == testFrequency.at(k); });
    ASSERT_NE(at, frequencies.end());
    const std::vector<testing::PdfWord> gain = testing::wordsOnLineOf(pages[0], *at, titleLeft + 2 * freqColumn - 3);
    ASSERT_EQ(gain.size(), 1u);
    ASSERT_TRUE(numberIn(gain[0])) << gain[0].text;
    ASSERT_TRUE(levels[k].count(0) && levels[k].count(180));
    EXPECT_NEAR(*numberIn(gain[0]), levels[k][0] - levels[k][180], 0.011)
        << "the difference at " << testFrequency.at(k) << " Hz disagrees with the polar curve";
    EXPECT_NEAR(levels[k][0], kMeasured[k == 0 ? 0 : 1].front, 0.011);
    // Its settings line names that frequency.
    bool named = false;
    for (const testing::PdfWord& w : pages[0].find("CRV")) {
      const std::vector<testing::PdfWord> line = testing::wordsOnLineOf(pages[0], w, pages[0].image.width());
      if (line.empty() || line[0].text != std::to_string(k + 1) + ":") continue;
      for (std::size_t i = 0; i + 1 < line.size(); ++i)
        named = named || (line[i].text == std::to_string(testFrequency.at(k)) && line[i + 1].text.rfind("Hz", 0) == 0);
    }
    EXPECT_TRUE(named) << "the settings line does not name " << testFrequency.at(k) << " Hz";
  }

  // Each page's title band names its two halves: page 1 "Polar Curves" and
  // "Difference Curves", the pages after it "Polar Curves" twice.
  const auto headings = [](const testing::PdfPage& page, const std::string& first) {
    int count = 0;
    for (const testing::PdfWord& w : page.find(first)) {
      const std::vector<testing::PdfWord> next = testing::wordsOnLineOf(page, w, w.box.right() + page.dpi);
      count += !next.empty() && next[0].text == "Curves";
    }
    return count;
  };
  EXPECT_EQ(headings(pages[0], "Polar"), 1);
  EXPECT_EQ(headings(pages[0], "Difference"), 1);
  EXPECT_EQ(headings(pages[1], "Polar"), 2);
  EXPECT_EQ(headings(pages[2], "Polar"), 2);
}

}  // namespace
}  // namespace orvalis::directional
