#include "reports/coupler/TestParameterBlocks.h"

#include <array>
#include <cmath>
#include <string>

#include "shell/TextConversion.h"

namespace orvalis::reports {
namespace {

// A pair names its label and either a box or the HFA frequencies.
struct Pair {
  int label = -1;  // -1: empty pair
  const char* box = nullptr;
  bool blank = false;  // a single blank as label and value
};
using Row = std::array<Pair, 3>;

constexpr const char* kHfaFrequencies = "<hfa>";

std::string hfaFrequencies(CouplerReportView& view) {
  if (!view.grid5) return {};
  const GridModel& g = *view.grid5;
  std::string text;
  for (int c = 0; c <= 2; ++c) text += (c ? ",  " : "") + g.textMatrix(0, c);
  return text;
}

void printRows(print::Printer& p, CouplerReportView& view, const std::vector<Row>& rows, double rowStep) {
  const double third = p.scaleWidth() / 3;
  auto font = [&](bool bold) { p.setFontBold(bold); };
  for (const Row& row : rows) {
    for (int i = 0; i < 3; ++i) {
      const Pair& pair = row[static_cast<std::size_t>(i)];
      std::string label, value;
      bool present = false;
      if (pair.blank) {
        label = " ";
        value = " ";
        present = true;
      } else if (pair.label >= 0) {
        // A pair the window hides for its test kind says nothing true on
        // paper (a box it hides may hold another value): it is left out.
        label = view.label(pair.label);
        const bool hidden = !view.shown("Label2(" + std::to_string(pair.label) + ")") ||
                            !view.shown(std::string(pair.box) == kHfaFrequencies ? "Grid5" : pair.box);
        present = !label.empty() && !hidden;
        if (present) value = std::string(pair.box) == kHfaFrequencies ? hfaFrequencies(view) : view.box(pair.box);
      }
      if (i < 2) {
        if (!present) continue;
        font(true);
        p.printOnLine(pair.blank ? "  " : view.labelBeforeValue(pair.label));
        font(false);
        p.printOnLine(value);
        p.setCurrentX(i == 0 ? third : 2 * third);
      } else if (present) {
        font(true);
        p.printOnLine(view.labelBeforeValue(pair.label));
        font(false);
        p.print(value);
      } else {
        p.endLine();
      }
    }
    p.setCurrentX(5);
    p.setCurrentY(whole(p.currentY() + rowStep));
  }
}

void gridLine(print::Printer& p, CouplerReportView& view) {
  if (!view.grid1) return;
  // Read cell by cell, never through the current cell: printing leaves the
  // person's cell in the window where it was.
  const GridModel& g = *view.grid1;
  for (int c = 0; c <= 1; ++c) {
    p.setFontBold(true);
    p.printOnLine(g.textMatrix(0, c) + "  ");
    p.setFontBold(false);
    if (c == 0)
      p.printOnLine(g.textMatrix(1, c) + "     ");
    else
      p.print(g.textMatrix(1, c) + "     ");
  }
  p.endLine();
}

void startRows(print::Printer& p) {
  p.setCurrentX(5);
  p.setCurrentY(whole(p.currentY() + 8));
  p.setFont(print::Font{p.font().name, 8, false, false, false});
}

const Pair kEmpty{};

std::vector<Row> ansi87Rows() {
  return {Row{Pair{52, "HHfa"}, Pair{9, "HHfa77"}, Pair{51, "HRLim"}},
          Row{Pair{50, "HRtg"}, Pair{1, "HRtgCrv"}, Pair{48, "HAidType"}},
          Row{Pair{38, "HBType"}, Pair{37, "HBdrain"}, Pair{53, "HMSspl"}},
          Row{kEmpty, Pair{11, "HCoil"}, Pair{49, "HEin"}},
          Row{Pair{39, "HSpaFog"}, Pair{16, "HFogsrc"}, Pair{41, "hRelease"}},
          Row{kEmpty, Pair{47, "hAttack"}, Pair{40, kHfaFrequencies}}};
}

}  // namespace

double whole(double v) { return roundToEvenWhole(v); }

void printAnsi87Parameters(print::Printer& p, CouplerReportView& view) {
  startRows(p);
  printRows(p, view, ansi87Rows(), 1);
  p.setCurrentY(whole(p.currentY() + 1));
  p.setCurrentX(5);
  gridLine(p, view);
}

void printAnsi96Parameters(print::Printer& p, CouplerReportView& view) {
  std::vector<Row> rows = ansi87Rows();
  rows[4] = Row{Pair{-1, nullptr, true}, Pair{39, "HSpaFog"}, Pair{16, "HFogsrc"}};
  rows[5] = Row{kEmpty, kEmpty, Pair{40, kHfaFrequencies}};
  startRows(p);
  printRows(p, view, rows, 1);
  p.setCurrentX(5);
  gridLine(p, view);
}

void printIECParameters(print::Printer& p, CouplerReportView& view) {
  std::vector<Row> rows = ansi87Rows();
  // An IEC test has no HFA SSPL90: its window hides that caption and box,
  // and the page leaves them out rather than print a caption with no value.
  // (blank pairs keep the OSPL90 in the right-hand column, where it stood)
  rows[0] = Row{Pair{-1, nullptr, true}, Pair{-1, nullptr, true}, Pair{9, "HHfa77"}};
  rows[4] = Row{Pair{39, "HSpaFog"}, Pair{16, "HFogsrc"}, kEmpty};
  rows.pop_back();
  startRows(p);
  printRows(p, view, rows, 1);
  p.setCurrentY(whole(p.currentY() + 1));
  p.setCurrentX(5);
}

void printJISParameters(print::Printer& p, CouplerReportView& view) {
  std::vector<Row> rows = ansi87Rows();
  rows[0] = Row{kEmpty, Pair{52, "HHfa"}, Pair{9, "HHfa77"}};
  // A JIS window hides "RTG Calc." and shows the analyzer's calculated
  // reference test gain beside "RTG Calc :" instead: the page prints that
  // pair where the hidden one stood, so that it says what the window says
  // (without it the page printed the measured gain alone).
  rows[1][0] = Pair{51, "HRLim"};
  rows[3] = Row{Pair{16, "HFogsrc"}, Pair{11, "HCoil"}, Pair{49, "HEin"}};
  rows[4] = Row{Pair{47, "hAttack"}, Pair{41, "hRelease"}, kEmpty};
  rows.pop_back();
  startRows(p);
  printRows(p, view, rows, 1);
  p.setCurrentY(whole(p.currentY() + 1));
  p.setCurrentX(5);
  gridLine(p, view);
}

void printAnsi92Parameters(print::Printer& p, CouplerReportView& view) {
  p.setFont(print::Font{p.font().name, 10, true, true, false});
  p.setCurrentY(whole(p.currentY()));
  const std::string title = " Test Parameters ";
  p.setCurrentX(p.scaleWidth() / 2 - whole(p.textWidth(title)) / 2);
  p.printOnLine(title);
  p.setCurrentX(5);
  p.setCurrentY(whole(p.currentY() + 17));
  p.setFont(print::Font{p.font().name, 9, false, false, false});
  const std::vector<Row> rows = {Row{Pair{52, "HNspl90"}, Pair{40, "HMBWidth"}, Pair{9, "HFong"}},
                                 Row{Pair{39, "HCFactor"}, Pair{51, "HAcRef"}, Pair{48, "HAMethod"}},
                                 Row{Pair{38, "HBType"}, Pair{37, "HBdrain"}, Pair{49, "HFSmooth"}},
                                 Row{Pair{50, "HFBwidth"}, Pair{5, "HNsType"}, Pair{6, "HMAvrg"}},
                                 Row{kEmpty, Pair{11, "HAWindow"}, Pair{21, "HSettime"}}};
  printRows(p, view, rows, 2);
  p.setCurrentY(whole(p.currentY() + 2));
}

}  // namespace orvalis::reports
