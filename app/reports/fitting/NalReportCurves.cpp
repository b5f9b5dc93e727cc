// The NAL report's target and measured curves: the two drawers that put one
// curve into the targets box, and the printers of the five curve families
// that choose, as the fitting window shows them, which curves print, in which
// colour and with which legend.
#include <algorithm>
#include <optional>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "reports/fitting/FittingReportCommon.h"
#include "reports/fitting/NalReport.h"
#include "reports/fitting/NalReportLinks.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/report/ReportMarkers.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::reports {

namespace {

// The one marker for "no value" inside the drawers. They compare it exactly with ==, so a value
// must reach them as 999.0 or as one of the two other markers that normalise turns into it.
constexpr double kEmpty = 999.0;

// The page y of a value: the window's dB window (scroll and, on a gain graph,
// the gain reduce value) decides the top of the scale. A value beyond the
// window lies beyond the box here; the curve is marked where it leaves the box.
float nalValueY(double value, bool gainGraph) {
  const NalReportLayout& l = nalReportLayout();
  // scaleTop is the dB value at the box's top edge. With a scroll value of 60 and a gain reduce of
  // 20, a gain graph gets 160 - 60 - 20 = 80, while a saturation graph, which ignores the reduce
  // value, gets 100.
  const int scaleTop =
      160 - fittingWindowModel().vsbGraph.Value - (gainGraph ? dslEnvironment().NALGainReduce : 0);
  // q is the distance in dB below the top edge. With scaleTop 80 and the default 0 to 80 scale, a
  // value of 30 gives q = 50, so the point lies (80 - 50) / 80 = 3/8 of the box height above the
  // bottom; a value of 80 falls on the top edge.
  const float q = static_cast<float>(scaleTop - oneDecimal(value));
  return l.NALGraphBottom - (static_cast<float>(l.NALScaleMax) - q) * (l.NALGraphBottom - l.NALGraphTop) /
                                static_cast<float>(l.NALScaleMax - l.NALScaleMin);
}

double nalX(double frequency) {
  const NalReportLayout& l = nalReportLayout();
  return xOfFrequency(l.NALGraphLeft, double(l.NALGraphRight) - l.NALGraphLeft, frequency);
}

ReportGraphArea targetsArea() {
  const NalReportLayout& l = nalReportLayout();
  return ReportGraphArea{l.NALGraphLeft, l.NALGraphTop, l.NALGraphRight, l.NALGraphBottom};
}

// A curve in the targets box, by the rule every framed graph follows: a
// value inside the window or on its edge on its point, one beyond it an
// arrow on the box's top or bottom edge at its own frequency among
// `arrows` (the box's own when none are given), nothing where a line
// crosses an edge.
struct NalCurve {
  // The order of these members matters: initialising `arrows` may create `own`, and `drawn` is
  // then built on `*arrows`. Where no marks are given, `arrows` points into this very object, so a
  // copied or moved NalCurve would still point into the old one.
  std::optional<ReportBeyondMarks> own;
  ReportBeyondMarks* arrows;
  LevelsThroughWindow drawn;
  NalCurve(print::Printer& p, print::Colour colour, ReportBeyondMarks* given)
      : arrows(given ? given : &own.emplace(p, targetsArea())),
        drawn(printedLevels(p, colour, targetsArea(), *arrows)) {}
};

// A curve's marker, centred on its point inside the targets box, where no
// arrow stands over it.
void nalMarker(print::Printer& p, const std::string& symbol, double x, double y, ReportBeyondMarks& arrows) {
  const NalReportLayout& l = nalReportLayout();
  paintCurveMarker(p, symbol, x, y, kReportMarkerSize, l.NALGraphLeft, l.NALGraphRight, l.NALGraphTop,
                   l.NALGraphBottom, arrows);
}

template <std::size_t N>
void normalise(std::array<double, N>& values) {
  // Works in place, so the caller's array is changed. The comparisons are exact, so a value that
  // merely lies near a marker stays a real value.
  for (double& v : values)
    if (v == -999.0 || v == -32768.0) v = kEmpty;
}

}  // namespace

// The 19 bands lie 18 equal steps apart, index 0 on the left edge and 18 on the right. Between 40
// and 490 a step is 25 units, so index 9 lies at 265.
float xFromNALBandIndex(int index, float left, float right) { return left + (right - left) / 18 * index; }

// Draws a curve held in 100 Hz steps: slot k is (k + 1) * 100 Hz, so slot 0 is 100 Hz and slot 79
// is 8000 Hz. Each filled slot is placed on its own and then joined to the next filled one.
void NAL_DrawCurveMEASURED(std::array<double, 80>& values, print::Printer& p, const std::string& symbol,
                           double colour, std::int16_t thickness, bool gainGraph, ReportBeyondMarks* arrows) {
  try {
    const auto ink = static_cast<print::Colour>(roundToEvenWhole(colour));
    // A thickness below 1 gives width 5; the family printer passes 2, which gives 2 * 2 + 3 = 7.
    p.setDrawWidth(thickness < 1 ? 5 : 2 * thickness + 3);
    normalise(values);
    const bool symbols = dslEnvironment().GraphSymbols;
    // Slots that carry a symbol: 200, 500, 1000, 1500, 2000, 3000, 4000, 6000 and 8000 Hz. A slot
    // number is one less than its hundreds of hertz, so 1000 Hz is slot 9.
    static constexpr int kSymbolSlots[] = {1, 4, 9, 14, 19, 29, 39, 59, 79};
    NalCurve curve(p, ink, arrows);
    for (int k = 0; k < 80; ++k) {
      if (values[static_cast<std::size_t>(k)] == kEmpty) continue;
      // Slot 0 is 100 Hz, below the start of the axis at 125 Hz, and so lands on the left edge.
      const double x = nalX((k + 1) * 100.0);
      const float y = nalValueY(values[static_cast<std::size_t>(k)], gainGraph);
      // level() stands first in the condition so that it runs for every filled slot, even with
      // symbols switched off. Its result decides whether a symbol may stand on the point.
      if (curve.drawn.level(x, y) && symbols &&
          std::find(std::begin(kSymbolSlots), std::end(kSymbolSlots), k) != std::end(kSymbolSlots))
        nalMarker(p, symbol, x, y, *curve.arrows);
      // Looks for the next filled slot, so a gap is bridged by one straight line: with slots 5 and
      // 6 empty, the line from slot 4 (500 Hz) ends at slot 7 (800 Hz). The search stops at 79 to
      // stay inside the array, which is why the slot found is tested once more.
      int j = k < 79 ? k + 1 : k;
      while (values[static_cast<std::size_t>(j)] == kEmpty && j != 79) ++j;
      if (values[static_cast<std::size_t>(j)] == kEmpty) continue;
      curve.drawn.join(x, y, roundToEvenWhole(nalX((j + 1) * 100.0)),
                       nalValueY(values[static_cast<std::size_t>(j)], gainGraph));
    }
  } catch (const std::exception& e) {
    // The failure ends this curve only. It does not reach the family printer, which goes on to the
    // legend line and the remaining curves.
    fittingReportBox("NAL_DrawCurveMEASURED: " + descriptionColonNumber(e));
  }
}

// Draws a target given at the 19 third-octave bands, in the same way as the measured drawer but
// with a thin dotted line and symbols at three bands only.
void NAL_DrawCurve(std::array<double, 19>& values, print::Printer& p, const std::string& symbol, double colour,
                   std::int16_t thickness, bool gainGraph, ReportBeyondMarks* arrows) {
  try {
    const auto ink = static_cast<print::Colour>(roundToEvenWhole(colour));
    p.setDrawWidth(thickness < 1 ? 5 : 2 * thickness + 3);
    // Every target prints as a thin dotted line.
    p.setDrawWidth(1);
    p.setDrawStyle(print::LineStyle::Dot);
    normalise(values);
    const NalReportLayout& l = nalReportLayout();
    const auto& bands = shellTables().thirdOctaveFrequencies;
    const bool symbols = dslEnvironment().GraphSymbols;
    NalCurve curve(p, ink, arrows);
    for (int b = 0; b < 19; ++b) {
      if (values[static_cast<std::size_t>(b)] == kEmpty) continue;
      // The point is placed by its frequency from the shell's table, while the line's end below is
      // placed by band index. Both fit one axis because 125 to 8000 Hz is six octaves, or 18
      // third-octave steps: index 3 lies a sixth of the way across, as 250 Hz does.
      const double x = nalX(bands[static_cast<std::size_t>(b)]);
      const float y = nalValueY(values[static_cast<std::size_t>(b)], gainGraph);
      if (curve.drawn.level(x, y) && symbols && (b == 2 || b == 10 || b == 12)) nalMarker(p, symbol, x, y, *curve.arrows);
      // Skips empty bands as the measured drawer does; band 18 is the last, so the search stops
      // there.
      int j = b < 18 ? b + 1 : b;
      while (values[static_cast<std::size_t>(j)] == kEmpty && j != 18) ++j;
      if (values[static_cast<std::size_t>(j)] == kEmpty) continue;
      curve.drawn.join(x, y, roundToEvenWhole(xFromNALBandIndex(j, l.NALGraphLeft, l.NALGraphRight)),
                    nalValueY(values[static_cast<std::size_t>(j)], gainGraph));
    }
  } catch (const std::exception& e) {
    fittingReportBox("NAL_DrawCurve: " + descriptionColonNumber(e));
  }
}

// ---- the five families ------------------------------------------------------------

namespace {

// The order here is not that of the measured kinds: Coupler has kind 0 and RealEarAided kind 1.
// Take the kind from familyView, never from the enumerator's value.
enum class Family { RealEarAided, RealEarInsertion, Coupler, RealEarSaturation, CouplerSaturation };

// What sets one family apart for printFamily. The list and box pointers refer to the fitting
// window's own arrays, so a selection made through them changes the window.
struct FamilyView {
  const char* errorPrefix;
  const char* typeListName;
  ListControl* typeLists;
  // A null pointer here is also the test by which printFamily recognises a saturation family, so a
  // family with source level lists must set it.
  ListControl* levelLists;  // none for the saturation families
  CheckControl* boxes;
  int curves;               // target curves (1 or 3)
  // Adds a curve at index 3, so the family's type and level lists need four entries and its check
  // boxes seven.
  bool unaided;             // the REAG family's fourth curve
  int kind;                 // measured kind of the targets
  bool gainGraph;
};

FamilyView familyView(Family f) {
  FittingWindowModel& w = fittingWindowModel();
  switch (f) {
    case Family::RealEarAided:
      return {"NAL_Print_TargetCurves_RA_ERROR: ", "NALTargetTypRA", w.NALTargetTypRA.data(), w.NALTargetSrcRA.data(),
              w.NALCrvRA.data(), 3, true, 1, true};
    case Family::RealEarInsertion:
      return {"NAL_Print_TargetCurves_IG_ERROR: ", "NALTargetTypRI", w.NALTargetTypRI.data(), w.NALTargetSrcRI.data(),
              w.NALCrvRI.data(), 3, false, 2, true};
    case Family::Coupler:
      return {"NAL_Print_TargetCurves_ERROR: ", "NALTargetTyp2cc", w.NALTargetTyp2cc.data(),
              w.NALTargetSrc2cc.data(), w.NALCrv2cc.data(), 3, false, 0, true};
    case Family::RealEarSaturation:
      return {"NAL_Print_TargetCurves_reSPL_ERROR: ", "NALTargetTypSPLre", w.NALTargetTypSPLre.data(), nullptr,
              w.NALCrvSPLre.data(), 1, false, 3, false};
    case Family::CouplerSaturation:
    default:
      return {"NAL_Print_TargetCurves_SSPL_ERROR: ", "NALTargetTypSPLc", w.NALTargetTypSPLc.data(), nullptr,
              w.NALCrvSPLc.data(), 1, false, 4, false};
  }
}

// One printable curve: its values, check box, symbol and legend.
struct CurveRow {
  // Decides which of the two value arrays counts: the 19 bands of a target or the 80 slots of a
  // measurement.
  bool target = true;
  std::array<double, 19> targetValues{};
  std::array<double, 80> measuredValues{};
  // False for a measurement with no matching record. The row then draws no curve, but its legend
  // line still prints when its box is ticked.
  bool hasValues = true;
  int box = 0;
  std::string symbol;
  std::string prefix;
  int number = 1;
  int list = 0;
};

// Prints one family in two passes. The first settles each curve's signal type and measurement
// slot; the second builds the rows and draws the ticked ones. All types are checked before any
// drawing, so a bad one leaves no half-printed family.
void printFamily(print::Printer& p, std::int32_t& ear, Family family) {
  const FamilyView v = familyView(family);
  try {
    FittingState& state = fittingState();
    const ShellTables& t = shellTables();
    // Overwrites the caller's variable too: the session's current ear decides, not the value
    // passed in.
    ear = state.session.NALCurrentEar;
    // Only the array index is held to 0..3; `ear` itself goes to the targets link unchanged.
    const std::size_t e = static_cast<std::size_t>(std::clamp(ear, 0, 3));
    const std::int32_t defaultCode = state.nal.NALCrvSignalOutputType[e] == 1 ? 5 : 6;
    const NalEarTargets targets = nalReportLinks().targets ? nalReportLinks().targets(ear) : NalEarTargets{};
    const bool saturation = v.levelLists == nullptr;

    // First pass: each curve's signal type and the measurement slot of its
    // source level.
    const int curves = v.curves + (v.unaided ? 1 : 0);
    std::array<int, 4> typeIndex{};
    // A slot of -1 means that no measurement matches the curve.
    std::array<int, 4> slot{-1, -1, -1, -1};
    for (int c = 0; c < curves; ++c) {
      ListControl& list = v.typeLists[c];
      if (list.hasSelection()) {
        // The lists hold signal codes from 5 up and the curve table counts from 0, so codes 5 to 8
        // become 0 to 3. A code outside them fails the range check below.
        typeIndex[static_cast<std::size_t>(c)] = list.selectedData() - 5;
      } else {
        // With nothing selected, the default code is searched for, selected in the window and
        // reported through the link, so the legend later finds a selection. If the list lacks that
        // code, the type stays 0 and the list stays unselected.
        for (int i = 0; i < list.ListCount(); ++i) {
          if (list.itemData[static_cast<std::size_t>(i)] != defaultCode) continue;
          list.ListIndex = i;
          if (nalReportLinks().typeListChosen) nalReportLinks().typeListChosen(v.typeListName, c);
          typeIndex[static_cast<std::size_t>(c)] = defaultCode - 5;
          break;
        }
      }
      const int type = typeIndex[static_cast<std::size_t>(c)];
      if (type < 0 || type > 3) throw std::out_of_range("signal type");
      std::int16_t level = 90;
      int kind = v.kind;
      if (!saturation) {
        // The unaided curve has its own level and is looked up under kind 5, not under the
        // family's kind.
        if (c == 3) {
          level = targets.unaidedLevel;
          kind = 5;
        } else {
          const auto& levels = family == Family::RealEarAided       ? targets.reagLevel
                               : family == Family::RealEarInsertion ? targets.reigLevel
                                                                    : targets.couplerLevel;
          level = levels[static_cast<std::size_t>(c)];
        }
      }
      // Only a record of the target's own level is its measurement.
      for (int s = 0; s <= 12; ++s) {
        // The first of the 13 slots whose source level equals the target's wins. For a target at
        // 65, a record at 70 does not count, and the slot stays -1.
        if (state.NALMeasuredCurves[e][static_cast<std::size_t>(kind)][static_cast<std::size_t>(s)]
                                   [static_cast<std::size_t>(type)]
                                       .crvSrcVal == level) {
          slot[static_cast<std::size_t>(c)] = s;
          break;
        }
      }
    }

    // Second pass: the rows in order, each drawn when its box is ticked.
    std::vector<CurveRow> rows;
    // Relies on the slots and types of the first pass, so it may be called only after it. The slot
    // is tested before it is used as an index, and the values are copied into the row.
    auto measuredRow = [&](int c, int kind, int box, std::string symbol, std::string prefix, int number) {
      CurveRow r;
      r.target = false;
      r.box = box;
      r.symbol = std::move(symbol);
      r.prefix = std::move(prefix);
      r.number = number;
      r.list = c;
      const int s = slot[static_cast<std::size_t>(c)];
      r.hasValues = s >= 0;
      if (r.hasValues)
        r.measuredValues = state.NALMeasuredCurves[e][static_cast<std::size_t>(kind)][static_cast<std::size_t>(s)]
                                                  [static_cast<std::size_t>(typeIndex[static_cast<std::size_t>(c)])]
                                                      .crvValue;
      return r;
    };
    if (saturation) {
      CurveRow target;
      target.box = 0;
      target.symbol = t.fittingCurveMarkers[0].plain;
      target.prefix = "(Tar. ";
      const auto& table = family == Family::RealEarSaturation ? targets.resr : targets.sspl90;
      // Turns the type index back into the signal code, which the correction expects. Code 5
      // prints the table's values as they are, as does a run without the correction link.
      const std::int16_t code = static_cast<std::int16_t>(typeIndex[0] + 5);
      for (std::size_t b = 0; b < 19; ++b) {
        double value = table[b];
        if ((code == 6 || code == 7 || code == 8) && nalReportLinks().correctTargetInSpectrum) {
          bool skip = false;
          value = nalReportLinks().correctTargetInSpectrum(90, static_cast<std::int16_t>(b), code,
                                                           static_cast<float>(value), skip);
        }
        target.targetValues[b] = oneDecimal(value);
      }
      rows.push_back(target);
      // In the saturation families the target belongs to check box 0 and the measurement to box 2.
      rows.push_back(measuredRow(0, v.kind, 2, t.fittingCurveMarkers[0].bold, "(Meas. ", 1));
    } else {
      const auto& table = family == Family::RealEarAided       ? targets.reag
                          : family == Family::RealEarInsertion ? targets.reig
                                                               : targets.coupler;
      // Check boxes of the gain families: 0 to 2 for the targets, 3 to 5 for the measurements and
      // 6 for the unaided curve. The rows follow that order, and so do the legend lines.
      for (int c = 0; c < 3; ++c) {
        CurveRow target;
        target.box = c;
        target.symbol = t.fittingCurveMarkers[static_cast<std::size_t>(c)].plain;
        target.prefix = "(Tar. ";
        target.number = c + 1;
        target.list = c;
        for (std::size_t b = 0; b < 19; ++b)
          target.targetValues[b] = oneDecimal(table[static_cast<std::size_t>(c)][b]);
        rows.push_back(target);
      }
      for (int c = 0; c < 3; ++c)
        rows.push_back(measuredRow(c, v.kind, c + 3, t.fittingCurveMarkers[static_cast<std::size_t>(c)].bold,
                                   "(Meas. ", c + 1));
      if (v.unaided) rows.push_back(measuredRow(3, 5, 6, t.picNalSymbol, "(Unaided. ", 4));
    }

    const NalReportLayout& l = nalReportLayout();
    // (the arrows of every curve placed together, each beside the others'
    // and the symbols: two targets beyond at one frequency are two arrows)
    ReportBeyondMarks arrows(p, targetsArea());
    // Counts the ticked rows only, so the legend lines close up without gaps for curves left out.
    int counter = 0;
    for (CurveRow& r : rows) {
      const CheckControl& box = v.boxes[r.box];
      if (!box.Value) continue;
      const double colour = box.ForeColor;
      if (r.target) {
        NAL_DrawCurve(r.targetValues, p, r.symbol, colour, 1, v.gainGraph, &arrows);
      } else if (r.hasValues) {
        NAL_DrawCurveMEASURED(r.measuredValues, p, r.symbol, colour, 2, v.gainGraph, &arrows);
      }
      ++counter;
      const float x = l.NALGraphRight + 10;
      const float y = l.NALGraphTop + (l.NALGraphBottom - l.NALGraphTop) * 7 / 11 + 14.0f * counter;
      p.setFontSize(7);
      p.setFontBold(false);
      p.setForeColor(box.ForeColor);
      // The symbol as high as the text, and the text clear of it.
      const double symbolWidth = paintLegendSymbol(p, r.symbol, x, y, kLegendSymbolSize);
      // The text starts at least 10 units in: a symbol 7 wide asks for 9.5 and leaves it at 10,
      // one 12 wide moves it to 14.5.
      p.moveTo(x + std::max(10.0, symbolWidth + 2.5), y);
      const ListControl& type = v.typeLists[r.list];
      // Builds texts such as "(Tar. 2) Src: " followed by the type, the level and " dB". In a gain
      // family each part appears only when its list has a selection; a saturation family always
      // names 90 dB.
      std::string text = r.prefix + std::to_string(r.number) + ") ";
      if (saturation) {
        text += type.hasSelection() ? "Src: " + shownText(type) + " 90 dB" : "Src: 90 dB";
      } else {
        const ListControl& level = v.levelLists[r.list];
        if (type.hasSelection() && level.hasSelection()) {
          text += "Src: " + shownText(type) + " " + shownText(level) + " dB";
        } else if (type.hasSelection()) {
          text += "Src: " + shownText(type);
        } else if (level.hasSelection()) {
          text += "Src: " + shownText(level) + " dB";
        }
      }
      p.print(text);
      p.setForeColor(print::kBlack);
    }
  } catch (const std::exception& e) {
    fittingReportBox(v.errorPrefix + descriptionDotNumber(e));
  }
}

}  // namespace

void NAL_Print_TargetCurves_RA(print::Printer& p, std::int32_t& ear) { printFamily(p, ear, Family::RealEarAided); }
void NAL_Print_TargetCurves_IG(print::Printer& p, std::int32_t& ear) {
  printFamily(p, ear, Family::RealEarInsertion);
}
void NAL_Print_TargetCurves(print::Printer& p, std::int32_t& ear) { printFamily(p, ear, Family::Coupler); }
void NAL_Print_TargetCurves_reSPL(print::Printer& p, std::int32_t& ear) {
  printFamily(p, ear, Family::RealEarSaturation);
}
void NAL_Print_TargetCurves_SSPL(print::Printer& p, std::int32_t& ear) {
  printFamily(p, ear, Family::CouplerSaturation);
}

// Picks the family from the window's option buttons: button 3 chooses between the real-ear and the
// coupler families, buttons 0 to 2 the kind of curve.
void NAL_Print_SelectedTargetCurves(print::Printer& p, std::int32_t& ear) {
  void (*member)(print::Printer&, std::int32_t&) = nullptr;
  try {
    const FittingWindowModel& w = fittingWindowModel();
    int option = -1;
    // The first button set among 0 to 2 wins; the option stays -1 when none is set. With button 3
    // set that leaves `member` null and nothing prints.
    for (int i = 0; i <= 2 && option < 0; ++i)
      if (w.NALTargetOpt[static_cast<std::size_t>(i)].Value) option = i;
    if (w.NALTargetOpt[3].Value) {
      if (option == 0) member = NAL_Print_TargetCurves_reSPL;
      if (option == 1) member = NAL_Print_TargetCurves_RA;
      if (option == 2) member = NAL_Print_TargetCurves_IG;
    } else if (option == 0) {
      member = NAL_Print_TargetCurves_SSPL;
    } else {
      // Reached for options 1 and 2 and for none at all. The gain option is selected before the
      // printer runs, so that the window's handler has done its work when the lists and boxes are
      // read.
      selectNALGainOption();
      member = NAL_Print_TargetCurves;
    }
  } catch (const std::exception& e) {
    fittingReportBox("NAL_Print_TargetCurves_ERROR: " + descriptionDotNumber(e));
    return;
  }
  // Stands outside the try because each family printer reports its own failures, under its own
  // prefix.
  if (member) member(p, ear);
}

}  // namespace orvalis::reports
