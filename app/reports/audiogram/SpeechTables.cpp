// The three speech tables of the audiogram report: two word-recognition tables
// and the speech audiometry table, one layout with a few parameters. Every
// cell is the window's box text as the operator left it.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audiometry/SpeechBoxTables.h"
#include "reports/audiogram/AudiogramReports.h"
#include "reports/audiogram/ReportSteps.h"
#include "shell/MessageBox.h"
#include "shell/report/ReportRounding.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::reports {
using namespace audiogram_detail;

namespace {

constexpr const char* kHeadings[5] = {"R ", "L ", "Binaural ", "Unaided ", "Aided "};

struct TableLayout {
  int rows;
  double gridBottomInset;
  bool headingFullRow;  // band one row high, else four fifths of one
  double headingDrop;
  double valueDrop;
  double listOffset, methodOffset;
  std::vector<const char*> labels;
};

// The ear of the page's column k: its group in the window's speech tables
// (earphone, sound field) and its row there.
int earGroup(int k) { return k < 3 ? 0 : 1; }
int earRow(int k) { return k < 3 ? k : k - 3; }

// cells[r][k]: the text of grid row r, column k (nullptr for a blank cell);
// list and method under columns 0 and 3.
using CellText = std::function<const std::string*(int row, int column)>;

// `table` names the table on the pages after this one, where a list or
// method too long for its line is printed whole.
void drawTable(print::Printer& p, const TableLayout& t, double left, double right, double top, double bottom,
               const CellText& cell, const std::array<const std::string*, 2>& list,
               const std::array<const std::string*, 2>& method, const std::string& table) {
  const double gridLeft = left + 2.0 * (right - left) / 8.0;
  const double gridRight = left + 7.0 * (right - left) / 8.0;
  const double gridTop = top + 40;
  const double gridBottom = bottom - t.gridBottomInset;
  const double rowHeight = roundHalfEven((gridBottom - gridTop) / t.rows);
  const double colWidth = roundHalfEven((gridRight - gridLeft) / 5.0);

  const print::LineStyle entryStyle = p.drawStyle();
  p.setDrawStyle(print::LineStyle::Dot);
  p.setDrawWidth(1);
  for (int i = 0; i <= t.rows; ++i) p.line(gridLeft, gridTop + i * rowHeight, gridRight, gridTop + i * rowHeight);
  for (int i = 0; i <= 5; ++i) p.line(gridLeft + i * colWidth, gridTop, gridLeft + i * colWidth, gridBottom);
  const double bandTop = t.headingFullRow ? gridTop - rowHeight : gridTop - roundHalfEven(4.0 * rowHeight / 5.0);
  p.box(gridLeft, bandTop, gridRight, gridTop);
  p.setDrawStyle(entryStyle);

  setSize(p, 7, true);
  const double indent = roundHalfEven(colWidth / 10.0);
  for (int k = 0; k < 5; ++k) textAt(p, gridLeft + k * colWidth + indent, bandTop + t.headingDrop, kHeadings[k]);

  p.setFontBold(false);
  const double labelWidth = roundHalfEven(p.textWidth("Mask Level"));
  const double labelX = gridLeft - 20 - labelWidth;
  for (int r = 0; r < t.rows; ++r) textAt(p, labelX, gridTop + r * rowHeight, t.labels[static_cast<std::size_t>(r)]);
  // "List" and "Method" stand under the grid a line of the family apart, and
  // "Method" clear of the area's bottom edge: at their layout's places where
  // the family's lines leave room, else as far up as the grid allows.
  const double lastLine = gridTop + t.rows * rowHeight;
  const double line = p.textHeight("Method ");
  const double methodY = std::max(lastLine + 1 + line, std::min(lastLine + t.methodOffset, bottom - 2 - line));
  const double listY = std::max(lastLine + 1, std::min(lastLine + t.listOffset, methodY - line));
  textAt(p, labelX, listY, "List ");
  textAt(p, labelX, methodY, "Method ");

  setSize(p, 7, false);
  auto valueX = [&](int k) { return gridLeft + k * colWidth + 8; };
  // Each value in a room of its own: a cell's up to its column's right
  // rule; a list or method (the earphone test's under "R", the sound
  // field's under "Unaided") up to the next one's column or the quarter's
  // edge, and down to the line under it. Set smaller, then on more lines;
  // a word list longer than its room says so and is printed whole after
  // the page.
  const auto inRoom = [&](double x, double y, double width, double height, const std::string& text,
                          const std::string& title) {
    printInRoom(p, x, y, width, height, text, 7, kSmallestReadablePoints,
                [&] { return audiogramReportFields().continued.sendOn(p, table + " - " + title, text); });
  };
  const double under[2] = {valueX(3) - 6 - valueX(0), right - 6 - valueX(3)};
  const char* const kinds[2] = {"Earphone ", "Sound Field "};
  for (int k = 0; k < 2; ++k) {
    inRoom(valueX(3 * k), listY, under[k], methodY - listY, *list[static_cast<std::size_t>(k)],
           std::string(kinds[k]) + "List");
    inRoom(valueX(3 * k), methodY, under[k], bottom - 1 - methodY, *method[static_cast<std::size_t>(k)],
           std::string(kinds[k]) + "Method");
  }
  for (int r = 0; r < t.rows; ++r)
    for (int k = 0; k < 5; ++k)
      if (const std::string* text = cell(r, k))
        inRoom(valueX(k), gridTop + r * rowHeight + t.valueDrop, colWidth - 10, rowHeight - t.valueDrop, *text,
               std::string(t.labels[static_cast<std::size_t>(r)]) + "(" + kHeadings[k] + ")");
}

}  // namespace

void drawSpeechDiscrGRID(print::Printer& p, const AudiogramReportSource& source, std::int16_t left,
                         std::int16_t right, std::int16_t top, std::int16_t bottom, std::int16_t test) {
  try {
    // All 18 texts are read before anything is drawn.
    const std::array<std::string, 18> texts = test == 2 ? source.screen.spcDiscTxt2 : source.screen.spcDiscTxt1;
    const audiometry::SpeechTable table = audiometry::speechDiscriminationTable(test == 2 ? "spcDiscTxt2" : "spcDiscTxt1");
    const auto text = [&](int group, int row, int column) -> const std::string* {
      const audiometry::SpeechBox* box = audiometry::speechBoxAt(table, group, row, column);
      return box ? &texts[static_cast<std::size_t>(box->index)] : nullptr;
    };
    const TableLayout layout{3, 60, false, 4.0 / 3.0, 4, 11, 31, {"Score ", "Level ", "Mask level "}};
    // The page's rows are the window's columns (score, level, mask level),
    // its columns the window's ears; list and method under each group.
    drawTable(
        p, layout, left, right, top, bottom, [&](int r, int k) { return text(earGroup(k), earRow(k), r); },
        {text(0, -1, 3), text(1, -1, 3)}, {text(0, -1, 4), text(1, -1, 4)},
        test == 2 ? "Speech Discrimination Test II" : "Speech Discrimination Test I");
  } catch (const std::exception& e) {
    messageBox("drawSpeechDiscrGRID: " + errorDescriptionOf(e));
  }
}

void drawSpeechAudGRID(print::Printer& p, const AudiogramReportSource& source, std::int16_t left,
                       std::int16_t right, std::int16_t top, std::int16_t bottom) {
  try {
    const audiometry::SpeechTable& table = audiometry::speechAudiometryTable();
    const auto text = [&](int group, int row, int column) -> const std::string* {
      const audiometry::SpeechBox* box = audiometry::speechBoxAt(table, group, row, column);
      if (!box) return nullptr;
      const auto i = static_cast<std::size_t>(box->index);
      return std::string_view(box->array) == "spcTxt1" ? &source.screen.spcTxt1.at(i) : &source.screen.spcTxt2.at(i);
    };
    const TableLayout layout{4, 50, true, 5.0 / 3.0, 5, 10, 30, {"SRT ", "Mask level ", "UCL ", "MCL "}};
    drawTable(
        p, layout, left, right, top, bottom, [&](int r, int k) { return text(earGroup(k), earRow(k), r); },
        {text(0, -1, 4), text(1, -1, 4)}, {text(0, -1, 5), text(1, -1, 5)}, "Speech Audiometry");
  } catch (const std::exception& ex) {
    messageBox("drawSpeechAudGRID: " + errorDescriptionOf(ex));
  }
}

}  // namespace orvalis::reports
