// Reading the analyzer's current curve into the panel's slot, and the two
// grids that list it: the value grid (Grid4) and the settings grid (Flex1).
#include <exception>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/CommunicationRetry.h"
#include "coupler/controlpanel/ControlPanel.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis::controlpanel {

namespace {

constexpr std::int16_t kSixtyFourTail[9] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
constexpr GraphColour kHighlight = graphRgb(255, 255, 255);

// Flex1 rows 1 to 8 and the curve information fields they show.
constexpr int kFlexFields[8] = {1, 17, 19, 5, 20, 21, 22, 8};

}  // namespace

std::string panelLevelText(std::int16_t word) { return formatNumber(word / 100.0, "##.##"); }

void buildFlex1(ControlPanel& panel) {
  GridModel& g = panel.flex1;
  static const char* labels[9] = {"Type", "Source", "RMS", "SMTHG", "NoiseRd", "BIAS dB", "BIAS Frq", "Level",
                                  "Crv Type"};
  g.setTextMatrix(0, 0, "");
  for (int r = 1; r <= 9; ++r) g.setTextMatrix(r, 0, labels[r - 1]);
  for (int c = 1; c <= kCurves; ++c) g.setTextMatrix(0, c, "Crv " + std::to_string(c));
}

void applyCurrentCurveHighlight(ControlPanel& panel) {
  // The highlighted header is the current curve's column; the window paints
  // it white and the other headers in the fixed colour.
  panel.flex1.setCurrentCell(0, panel.cpCurrentCurve <= kCurves ? panel.cpCurrentCurve : 0);
  (void)kHighlight;
}

void FillCPDataGrid(ControlPanel& panel) {
  GridModel& g = panel.grid4;
  for (int c = 0; c < 8; ++c) g.setTextMatrix(1, c, c % 2 == 0 ? "Freq.(Hz)" : " dB.");
  for (int c = 0; c < 8; c += 2) g.setTextMatrix(0, c, "Curve - " + std::to_string(c / 2 + 1));
}

void FillCPDataCurve(ControlPanel& panel) {
  const int n = panel.currentCurveSlot;
  if (n < 1 || n > kCurves) return;
  GridModel& g = panel.grid4;
  const int fc = 2 * n - 2;
  // Both columns go blank first, so no earlier level stays beside a new frequency.
  try {
    ClearGridCol(g, g.fixedRows(), fc);
    ClearGridCol(g, g.fixedRows(), fc + 1);
  } catch (const std::exception&) {
  }
  const CurvePoints& points = panel.tables.curveBuffer.at(static_cast<std::size_t>(n - 1));
  for (int p = 0; p < curvePointSlots; ++p) {
    const CurvePoint& point = points[static_cast<std::size_t>(p)];
    try {
      if (point.level && *point.level != kMissingLevel) g.setTextMatrix(p + 2, fc + 1, levelText(point.level));
      if (point.frequency && *point.frequency > 0) g.setTextMatrix(p + 2, fc, numberText(*point.frequency));
    } catch (const std::exception&) {
    }
  }
}

void SetFlex1CurveCol(ControlPanel& panel) {
  const int c = panel.cpCurrentCurve;
  if (c < 1 || c > kCurves) return;
  const CurveInfoEntry& entry = panel.tables.curveInfoTable.entry(c);
  for (int r = 1; r <= 8; ++r) panel.flex1.setTextMatrix(r, c, entry.field(kFlexFields[r - 1]).text.value_or(""));
}

bool wholePanelCurveReply(const ReplyRead& read) {
  constexpr int kHeaderWords = 9;
  if (read.shortOf(kHeaderWords)) return false;
  const int layout = replyBuffer()[1] & eightyPointMask;
  const int levels = layout == 0x0400 ? 80 : layout == 0 ? 64 : 0;
  return read.wordCount >= kHeaderWords + levels;
}

bool fetchCPCurve(ControlPanel& panel, bool running) {
  const int c = panel.cpCurrentCurve;
  if (c < 1 || c > kCurves) return false;
  const int port = shellState().analyzerPortIndex;
  // A reply that does not come, or comes short, is a failed exchange too:
  // taken as zeros it would overwrite the slot with a flat curve, and a short
  // one would end in its checksum word.
  if (!retryExchange(
          [&] {
            return sendCommand(cmdReadCurve, 1, {static_cast<std::int16_t>(c - 1)}, port) == linkOk &&
                   wholePanelCurveReply(getReplyData(port));
          },
          BoxIcon::None))
    return false;
  const ReplyBuffer reply = replyBuffer();
  try {
    CurvePoints& points = panel.tables.curveBuffer.at(static_cast<std::size_t>(c - 1));
    const int layout = reply[1] & eightyPointMask;
    bool holdsLevels = false;
    int placed = 0;
    if (layout == 0x0400) placed = 80;
    else if (layout == 0) placed = 64;
    for (int p = 0; p < placed; ++p) {
      double frequency = 0;
      if (placed == 80) frequency = (p + 1) * 100.0;
      else frequency = p <= 54 ? (p + 2) * 100.0 : kSixtyFourTail[p - 55];
      CurvePoint& point = points[static_cast<std::size_t>(p)];
      point.frequency = frequency;
      const std::int16_t w = reply[static_cast<std::size_t>(9 + p)];
      if (w == 0 || w == noValueWord16) {
        point.level = static_cast<double>(w);
      } else {
        // The stored level is the one the grid shows: "##.##" of the word.
        point.level = parseNumber(panelLevelText(w)).value_or(w / 100.0);
        holdsLevels = true;
      }
    }
    PanelCheckBox& box = panel.crLbl1[static_cast<std::size_t>(c - 1)];
    if (holdsLevels) {
      if (!running) {
        CurveDecodeContext context{panel.tables, panel.testState, 0};
        decodeCurveHeader(context, TestDataWords(reply.data(), reply.size()), 1, static_cast<std::int16_t>(c), 2,
                          static_cast<std::uint8_t>(c), 0);
        FillCPDataCurve(panel);
        SetFlex1CurveCol(panel);
      }
      box.caption = panel.tables.curveInfoTable.label(c);
      box.ticked = true;
    } else if (c - 1 > panel.currentCurveSlot) {
      box.caption = kEmptyCurve;
      box.ticked = false;
    }
  } catch (const std::exception& e) {
    messageBox(std::string(e.what()) + "Sorry! An error occured.");
  }
  return true;
}

}  // namespace orvalis::controlpanel
