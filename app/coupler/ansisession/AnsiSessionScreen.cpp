/*
 * Brings the window's control model up to date from the shared session and draws its two graphs on
 * a canvas. displayANSITest is the full pass: it settles captions, ticks and visibility, writes
 * the measured values, picks the scroll position, draws, and fills the value table. The order
 * matters, because the response drawing reads the scroll position and the ticks, and the table
 * reads the curve captions and ticks. The small position and label functions repeat the drawing's
 * arithmetic, so axis captions placed from them meet the lines.
 */
#include "ansisession/AnsiSessionScreen.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ansisession/AnsiClientAid.h"
#include "shell/FrequencyAxis.h"
#include "shell/TextConversion.h"
#include "shell/graph/GraphModels.h"
#include "shell/graph/LevelWindowClip.h"

namespace orvalis::ansi {

namespace {

// Builds the key of an array control: indexed("AnsiDistVal", 2) gives "AnsiDistVal(2)". The
// spelling has to match the literal keys used elsewhere, since operator[] quietly creates a new
// control for an unknown key.
std::string indexed(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

// A missing value becomes an empty caption without its unit. The float overload tests for noValue
// and the integer one for -999, so the type of the session field decides which marker counts as
// missing.
std::string valueText(float v, const char* unit) { return v == noValue ? std::string() : singleText(v) + unit; }
std::string valueText(std::int16_t v, const char* unit) {
  return v == -999 ? std::string() : std::to_string(v) + unit;
}

// Both the scroll position and the input/output graph's top round through here, so they settle a
// tie the same way.
int roundWhole(double v) { return static_cast<int>(roundToEvenWhole(v)); }

// Has to equal responseScaleWidth in the header, which places captions before the first drawing.
// It is also narrowed to 16 bits for the axis function, so it cannot grow past 32767.
constexpr int responseGraphWidth = 1000;

}  // namespace

// Creates the controls up front because the const lookup at() throws for a name that is not in the
// map; the response drawing and the table both read the curve ticks that way. The three curves
// start ticked.
AnsiSessionScreen::AnsiSessionScreen() {
  for (int i = 0; i < 3; ++i) {
    (*this)[indexed("ANSITypeOpt", i)];
    (*this)[indexed("AnsiCurveSelection", i)].checked = true;
    (*this)[indexed("AnsiDistFreq", i)];
    (*this)[indexed("AnsiDistSrc", i)];
    (*this)[indexed("AnsiDistVal", i)];
  }
  (*this)["ANSITypeOpt(0)"].caption = "'87";
  (*this)["ANSITypeOpt(1)"].caption = "'96";
  (*this)["ANSITypeOpt(2)"].caption = "'03";
  for (int i = 0; i < 4; ++i) (*this)[indexed("ANSIAidTypeOpt", i)];
  for (int i = 0; i < 5; ++i) {
    (*this)[indexed("AnsiAttRelFreq", i)];
    (*this)[indexed("AnsiAttackVal", i)];
    (*this)[indexed("AnsiReleaseVal", i)];
  }
  // Naming a control is enough to create it, visible and unticked with an empty caption. The
  // labels missing from this list are created by the caption assignments after it.
  for (const char* name :
       {"ANSITelecoilOpt", "ANSIBatteryOpt", "ansiHFASelectionLabel", "AnsiOSPLMax", "AnsiOSPLMaxLabel", "AnsiHFA",
        "AnsiHFALabel", "AnsiFOG", "AnsiFOGLabel", "AnsiHFASPLITS", "AnsiHFASPLITSLabel", "AnsiHFARSETS",
        "AnsiHFARSETSLabel", "AnsiBattCurrent", "AnsiBattCurrentLabel", "AnsiBattType", "AnsiBattTypeLabel",
        "AnsiRTGTarget", "AnsiRTGMeasured", "AnsiRespLimit", "AnsiEIN", "AnsiF1Val", "AnsiF2Val", "AnsiF1ValLabel",
        "AnsiF2ValLabel", "IOCurveFrame", "AttRelFrame", "TabCaption(0)", "SSTab1", "AnsiTestLabel"}) {
    (*this)[name];
  }
  (*this)["ANSITelecoilOpt"].caption = "Telecoil";
  (*this)["ANSIBatteryOpt"].caption = "Battery";
  (*this)["AnsiF1ValLabel"].caption = "F1 =";
  (*this)["AnsiF2ValLabel"].caption = "F2 =";
  (*this)["AnsiHFARSETSLabel"].caption = "RSETS";
  (*this)["AnsiBattCurrentLabel"].caption = "Battery Current";
  (*this)["AnsiBattTypeLabel"].caption = "Battery Type";
  (*this)["AnsiRTGTargetLabel"].caption = "RTG Target";
  (*this)["AnsiRTGMeasuredLabel"].caption = "RTG Measured";
  (*this)["AnsiEINLabel"].caption = "EIN";
  (*this)["AnsiRespLimitLabel"].caption = "Resp Limit";
  // One row for each 100 Hz step from 100 to 8000 Hz. The rows are sized only here; the table code
  // writes by index and relies on this size.
  grid.assign(80, std::vector<std::string>(13));
}

// The list is built once and lives as long as the program, so callers may keep the reference. Code
// 1 is the entry that modifyANSIScreen captions as HFA; other codes get SPA captions.
const std::vector<std::pair<std::string, std::int32_t>>& hfaSelectionEntries() {
  static const std::vector<std::pair<std::string, std::int32_t>> entries = {
      {"HFA 1000, 1600, 2500", 1}, {"SPA 800,1250,2000", 2},    {"SPA 1250, 2000, 3150", 3},
      {"SPA 1600, 2500, 4000", 4}, {"SPA 2000, 3150, 5000", 5}, {"SPA 500, 1000, 2000", 6},
  };
  return entries;
}

// Sets captions, ticks and visibility from the edition, aid type, telecoil and battery settings.
// It also writes to the session: an edition or aid type outside the accepted values is replaced
// before anything is derived from it.
void modifyANSIScreen(AnsiSessionScreen& screen) {
  QuietGraphControls filling;
  AnsiSession& s = ansiSession();
  // Must come before the edition lookup below, which indexes a three-entry array with ansiType -
  // 1.
  if (s.ansiType < ansi1987 || s.ansiType > ansi2003) s.ansiType = ansi2003;
  for (int i = 0; i < 3; ++i) screen[indexed("ANSITypeOpt", i)].checked = s.ansiType == i + 1;

  screen["ANSIBatteryOpt"].checked = s.battery;
  for (const char* name : {"AnsiBattCurrent", "AnsiBattType", "AnsiBattCurrentLabel", "AnsiBattTypeLabel"})
    screen[name].visible = s.battery;
  screen["ANSITelecoilOpt"].checked = s.telecoil;

  static const char* const editions[] = {"'87", "'96", "'03"};
  const char* edition = editions[s.ansiType - 1];
  screen["AnsiOSPLMaxLabel"].caption = s.ansiType == ansi1987 ? "SSPL Max" : "OSPL Max";
  screen["AnsiCurveSelection(0)"].caption = s.ansiType == ansi1987 ? "SSPL -O-" : "OSPL -O-";
  screen["TabCaption(0)"].caption = std::string("ANSI ") + edition;
  screen["SSTab1"].caption = std::string("  ANSI ") + edition + "  ";
  screen["AnsiTestLabel"].caption = std::string("ANSI ") + edition + " Test Results";
  // The braces replace the whole control: caption, visible, checked. The 2003 edition hides option
  // 0, which is why the mapping below sends aid types 0 and 6 to option 1 there. The ticks cleared
  // here are set again by the loop after the mapping.
  if (s.ansiType == ansi2003) {
    screen["ANSIAidTypeOpt(0)"] = {"Linear 50", false, false};
    screen["ANSIAidTypeOpt(1)"].caption = "Linear";
  } else {
    screen["ANSIAidTypeOpt(0)"] = {"Linear 50", true, false};
    screen["ANSIAidTypeOpt(1)"].caption = "Linear 60";
  }
  screen["ANSIAidTypeOpt(2)"].caption = "AGC";
  screen["ANSIAidTypeOpt(3)"].caption = "Adaptive AGC";
  if (s.aidType == 3 || s.aidType < 0 || s.aidType > 7) s.aidType = aidAgc;
  // Several aid types share one option button. Types 0 and 6 take option 0 (option 1 under 2003),
  // 7 takes option 1 and 2 takes option 3; types 1, 4 and 5 stay on option 2.
  int option = 2;
  if (s.aidType == 0 || s.aidType == 6) option = s.ansiType == ansi2003 ? 1 : 0;
  else if (s.aidType == 7) option = 1;
  else if (s.aidType == 2) option = 3;
  for (int i = 0; i < 4; ++i) screen[indexed("ANSIAidTypeOpt", i)].checked = i == option;

  // The reference stays valid while other controls are looked up or created below, because a
  // std::map does not move its elements on insertion.
  ScreenControl& splitsCurve = screen["AnsiCurveSelection(2)"];
  const auto showRsets = [&](bool show) {
    screen["AnsiHFARSETS"].visible = show;
    screen["AnsiHFARSETSLabel"].visible = show;
  };
  if (s.telecoil) {
    if (s.ansiType == ansi2003) screen["AnsiHFARSETSLabel"].caption = "RSETS";
    if (s.ansiType == ansi1996) screen["AnsiHFARSETSLabel"].caption = "STS";
    screen["AnsiHFASPLITS"].visible = screen["AnsiHFASPLITSLabel"].visible = true;
    // Under the 1987 edition a telecoil test has a single telecoil value, so the third curve and
    // the RSETS/STS field are hidden. The third curve's tick is set together with its visibility
    // on each call.
    const bool later = s.ansiType != ansi1987;
    splitsCurve.checked = splitsCurve.visible = later;
    showRsets(later);
  } else {
    splitsCurve.checked = splitsCurve.visible = false;
    screen["AnsiHFASPLITS"].visible = screen["AnsiHFASPLITSLabel"].visible = false;
    showRsets(false);
  }

  // Types 0, 6 and 7 have no input/output or attack/release display. Type 5 falls in neither
  // branch, so the frames keep the visibility they had.
  if (s.aidType == 0 || s.aidType == 6 || s.aidType == 7) {
    screen["IOCurveFrame"].visible = screen["AttRelFrame"].visible = false;
  } else if (s.aidType != 5) {
    screen["IOCurveFrame"].visible = screen["AttRelFrame"].visible = true;
  }

  // A selection that matches no entry leaves hfaSelectionCode as it was.
  for (const auto& [text, code] : hfaSelectionEntries()) {
    if (code == s.hfaSelection) {
      screen.hfaSelectionCode = code;
      break;
    }
  }
  const bool hfa = s.hfaSelection == 1;
  screen["ansiHFASelectionLabel"].caption = "Avg";
  screen["AnsiFOGLabel"].caption = hfa ? "HFA FOG" : "SPA FOG";
  if (s.ansiType == ansi1987) {
    screen["AnsiHFASPLITSLabel"].caption = "Telecoil";
    screen["AnsiHFALabel"].caption = hfa ? "SSPL90 HFA" : "SSPL90 SPA";
  } else {
    screen["AnsiHFALabel"].caption = hfa ? "OSPL90 HFA" : "OSPL90 SPA";
    screen["AnsiHFASPLITSLabel"].caption = hfa ? "HFA-SPLITS" : "SPA-SPLITS";
  }

  // The 1987 edition shows only row 3 of the five attack/release rows. This reads the frame's
  // visibility, so it has to follow the block that sets it.
  if (screen["AttRelFrame"].visible) {
    for (int i = 0; i < 5; ++i) {
      const bool show = s.ansiType != ansi1987 || i == 3;
      for (const char* name : {"AnsiAttRelFreq", "AnsiAttackVal", "AnsiReleaseVal"}) screen[indexed(name, i)].visible = show;
    }
  }
}

// Writes the session's values into the captions, leaving missing ones empty, then calls
// modifyANSIScreen for everything that depends on the settings.
void displayANSIParameters(AnsiSessionScreen& screen) {
  QuietGraphControls filling;
  const AnsiSession& s = ansiSession();
  for (std::size_t i = 0; i < 3; ++i) {
    screen[indexed("AnsiCurveSelection", static_cast<int>(i))].caption =
        s.curves[i].name.empty() ? ansiDefaultRecords().ansi.curveLabel[i] : s.curves[i].name;
  }
  screen["AnsiBattType"].caption =
      s.batteryType == -999 ? std::string() : getBatteryChemistryText(static_cast<std::int16_t>(s.batteryType));
  screen["AnsiBattCurrent"].caption = valueText(s.batteryCurrent, " mA");
  screen["AnsiFOG"].caption = valueText(s.fog, " dB");
  for (std::size_t i = 0; i < 3; ++i) {
    const int k = static_cast<int>(i);
    screen[indexed("AnsiDistFreq", k)].caption = valueText(s.distortionFrequency[i], " Hz");
    screen[indexed("AnsiDistSrc", k)].caption = valueText(s.distortionSourceLevel[i], " dB");
    // Anything above 100 percent is shown as a bound; exactly 100 still shows as a number.
    screen[indexed("AnsiDistVal", k)].caption = s.thd[i] > 100.0f ? "> 100 %" : valueText(s.thd[i], " %");
  }
  screen["AnsiEIN"].caption = valueText(s.ein, " dB");
  if (s.f1 == -999) {
    screen["AnsiF1Val"].caption.clear();
  } else {
    screen["AnsiF1Val"].caption = std::to_string(s.f1);
    // An f1 of 250 reads "F1 =", while 200 or less reads "F1 <". With frequencyLimitsAsBounds set,
    // 250 reads "F1 <" too. A missing f1 leaves the label untouched.
    screen["AnsiF1ValLabel"].caption = s.f1 > 200 && !s.frequencyLimitsAsBounds ? "F1 =" : "F1 <";
  }
  if (s.f2 == -999) {
    screen["AnsiF2Val"].caption.clear();
  } else {
    screen["AnsiF2Val"].caption = std::to_string(s.f2);
    // The mirror of F1 at the upper end: 7900 reads "F2 =", and 8000 reads "F2 >".
    screen["AnsiF2ValLabel"].caption = s.f2 < 8000 && !s.frequencyLimitsAsBounds ? "F2 =" : "F2 >";
  }
  screen["AnsiHFARSETS"].caption = valueText(s.rsets, " dB");
  screen["AnsiHFASPLITS"].caption = valueText(s.hfaSplits, " dB");
  screen["AnsiHFA"].caption = valueText(s.hfaOspl90, " dB");
  screen["AnsiOSPLMax"].caption =
      s.osplMax == noValue ? std::string() : singleText(s.osplMax) + " dB @ " + std::to_string(s.osplMaxFrequency) + " Hz. ";
  screen["AnsiRespLimit"].caption = valueText(s.responseLimit, " dB");
  screen["AnsiRTGMeasured"].caption = valueText(s.rtgMeasured, " dB");
  screen["AnsiRTGTarget"].caption = valueText(s.rtgTarget, " dB");
  for (std::size_t i = 0; i < 5; ++i) {
    const int k = static_cast<int>(i);
    screen[indexed("AnsiAttackVal", k)].caption = valueText(s.attackRelease[i].attackTime, "");
    screen[indexed("AnsiReleaseVal", k)].caption = valueText(s.attackRelease[i].releaseTime, "");
    screen[indexed("AnsiAttRelFreq", k)].caption = std::to_string(s.attackRelease[i].frequency);
  }
  // Comes last because it rewrites the first curve's caption with the edition's "SSPL -O-" or
  // "OSPL -O-". Called before the captions above, it would leave the session's curve name there
  // instead.
  modifyANSIScreen(screen);
}

// Scrolls the response graph so that the highest level sits some way below the top edge where the
// range allows. The 80 dB window runs from 80 - scroll to 160 - scroll. With a peak of 112.3, v
// becomes 48, then 50, and the scroll is 20: the window shows 60 to 140 dB.
void centerANSICurves(AnsiSessionScreen& screen) {
  QuietGraphControls filling;
  const AnsiSession& s = ansiSession();
  float highest = 0.0f;
  float carried = noValue;
  bool ok = true;
  for (const AnsiCurve& c : s.curves) {
    ok = findHIGHESTVal(c.level, carried);
    if (carried > highest) highest = carried;
  }
  // Without a usable peak the scroll position and arrows stay as they are.
  if (!ok || highest <= -100.0f || highest >= 200.0f) return;
  int v = roundWhole(160.0 - highest);
  v = 10 * roundWhole(v / 10.0);
  const int lo = screen.scrollMin, hi = screen.scrollMax;
  // Tries 30 dB of room over the peak, then 20, then none, and finally the end of the range. A
  // peak of 130 gives v = 30; 0 is not above the lower end, so the scroll becomes 10 and the
  // window 70 to 150 dB.
  if (lo < v - 30 && v - 30 < hi) screen.graphScroll = v - 30;
  else if (lo < v - 20 && v - 20 < hi) screen.graphScroll = v - 20;
  else if (v < hi) screen.graphScroll = v > lo ? v : lo;
  else screen.graphScroll = hi;
  screen.scrollArrows = screen.graphScroll == lo ? 2 : screen.graphScroll == hi ? 1 : 0;
}

// A scroll of 20 gives 60, 70 and so on up to 140, the levels that responseLevelY puts at 80 down
// to 0.
std::array<int, 9> responseLevelLabels(int scroll) {
  std::array<int, 9> labels{};
  for (int i = 1; i <= 9; ++i) labels[static_cast<std::size_t>(i - 1)] = (i - 1) * 10 + 80 - scroll;
  return labels;
}

// Runs from the graph's floor upward; the top line itself gets no label.
std::array<int, 5> ioLevelLabels(int top) { return {top - 50, top - 40, top - 30, top - 20, top - 10}; }

// Y grows downward, so the level 160 - scroll lies at 0. Keep this in step with yOf in
// drawANSIMeasurementCurves, or the captions leave their grid lines.
double responseLevelY(int level, int scroll) { return 160 - scroll - level; }

// A frequency the axis function gives no position for lands on the left edge.
double responseFrequencyX(int frequency) {
  return xFromFreqLog125_8000(static_cast<std::int16_t>(responseGraphWidth), static_cast<std::int16_t>(frequency))
      .value_or(0);
}

double ioOutputY(int level, int top) { return top - level; }

// The axis starts at 50 dB input, so 50 lies at 0 and 90 at the right edge, 40.
double ioInputX(int level) { return level - 50; }

int ioTopLevel(const AnsiMeasuredValues& values) {
  // Takes in outputs even where their input is missing or off the graph, whereas the two values
  // below count only points that are drawn.
  int highest = -999;
  // The lowest and highest outputs the graph draws (inputs 50 to 90 dB).
  std::optional<int> lowest, highestDrawn;
  for (const AnsiIOCurve& c : values.ioCurves) {
    for (std::size_t k = 0; k < c.outputLevel.size(); ++k) {
      const float o = c.outputLevel[k];
      if (o == noValue) continue;
      const int r = roundWhole(o);
      if (r > -100 && r < 200 && r > highest) highest = r;
      const float in = c.inputLevel[k];
      if (in != noValue && r > -100 && r < 200 && roundWhole(in) >= 50 && roundWhole(in) <= 90) {
        lowest = std::min(lowest.value_or(r), r);
        highestDrawn = std::max(highestDrawn.value_or(r), r);
      }
    }
  }
  // With no usable output highest is still -999, and the graph gets a top of 100.
  if (!(highest > -100 && highest < 200)) return 100;
  // A highest output of 96 rounds to 100 and gives a top of 110, with the floor at 60.
  const int top = 10 * roundWhole(highest / 10.0) + 10;
  if (!lowest || *lowest >= top - 50) return top;
  // The highest top that holds the lowest point drawn, kept over the
  // highest point drawn.
  const int holding = 10 * static_cast<int>(std::floor((*lowest + 50) / 10.0));
  // Both optionals are set together, so highestDrawn holds a value here. Continuing with 96 as the
  // highest and 55 as the lowest point drawn: holding is 100 and overHighest is 100, so the top
  // drops from 110 to 100 and the floor to 50, which takes in 55.
  const int overHighest = 10 * static_cast<int>(std::ceil(*highestDrawn / 10.0));
  return std::min(top, std::max(holding, overHighest));
}

// Draws the frame and grid, then the ticked and visible curves that hold data, at the scroll
// position already in the model. The scale is 1000 wide and 80 high, one unit to a decibel.
void drawANSIMeasurementCurves(const AnsiSessionScreen& screen, GraphCanvas& canvas) {
  const AnsiSession& s = ansiSession();
  const int w = responseGraphWidth;
  const int v = screen.graphScroll;
  canvas.clear();
  canvas.setScale(0, 0, w, 80);
  canvas.setDotted(false);
  canvas.setPenWidth(2);
  canvas.line(0, 0, 0, 80, frameBlack);
  canvas.line(0, 80, w, 80, frameBlack);
  canvas.setPenWidth(1);
  const GraphColour grey = graphRgb(224, 224, 224);
  // Of the frequencies drawn, only the first curve point, 100 Hz, takes the branch below 125.
  const auto xOf = [w](int f) {
    if (f < 125) return xBelowLog125_8000(w, f);
    return static_cast<double>(xFromFreqLog125_8000(static_cast<std::int16_t>(w), static_cast<std::int16_t>(f)).value_or(0));
  };
  for (int f : {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000}) canvas.line(xOf(f), 0, xOf(f), 140, grey);
  for (int y = 0; y <= 80; y += 5) canvas.line(10, y, w, y, grey);

  // These are indexes into the levels, not frequencies. Index k stands for (k + 1) * 100 Hz, so
  // symbols go at 300, 500, 1000, 1500, 2000, 4000, 6000 and 8000 Hz.
  static constexpr std::array<int, 8> symbolPoints{2, 4, 9, 14, 19, 39, 59, 79};
  for (std::size_t i = 0; i < 3; ++i) {
    const ScreenControl& box = screen.at(indexed("AnsiCurveSelection", static_cast<int>(i)));
    const AnsiCurve& c = s.curves[i];
    if (!box.visible || !box.checked || c.dataState == 0) continue;
    canvas.setPenWidth(2);
    // A level is drawn where its tenth of a dB lies, not at the whole dB
    // nearest to it: the curve reads as the values the DATA tab lists.
    const auto yOf = [v](float level) { return 80.0 - roundHalfEven(level, 1) + 80 - v; };
    // The 100 Hz point lies left of the 125 Hz axis: what lies beyond the
    // axis' ends is off the graph, as on the other graphs, so the curve
    // starts on the left edge at the level it has there. Each level is
    // shown where it was measured: inside the 80 dB window on its line (its
    // symbol's middle on it, so that it reads on its value), beyond it by an
    // arrow on the edge at its own frequency.
    LevelsThroughWindow drawn(0, 80, canvasLines(canvas, screen.curveColours[i]),
                              canvasBeyondMarks(canvas, screen.curveColours[i]), levelMarkGap(w), 0, w);
    for (int k = 0; k < curvePoints; ++k) {
      const float value = c.level[static_cast<std::size_t>(k)];
      if (value == noValue) continue;
      const double x1 = xOf((k + 1) * 100);
      const double y1 = yOf(value);
      // drawn.level stands first in the condition so that it runs for each measured point, even
      // with symbols switched off or at a point without one. Moved behind the other tests, it
      // would see only the symbol points.
      if (drawn.level(x1, y1) && screen.showGraphSymbols &&
          std::find(symbolPoints.begin(), symbolPoints.end(), k) != symbolPoints.end())
        canvas.marker(s.curveSymbolPicture[i], x1, y1);
      // Joins the point to the next measured one, so a gap is bridged: with 1100 Hz missing, the
      // line runs from 1000 to 1200 Hz.
      for (int j = k + 1; j < curvePoints; ++j) {
        const float next = c.level[static_cast<std::size_t>(j)];
        if (next == noValue) continue;
        drawn.join(x1, y1, xOf((j + 1) * 100), yOf(next));
        break;
      }
    }
  }
}

// Draws the five input/output curves on a scale 40 wide (inputs 50 to 90 dB) and 50 high, one unit
// to a decibel. The screen is not const because the top level chosen here is stored in it.
void drawANSIMeasurementIOCurves(AnsiSessionScreen& screen, GraphCanvas& canvas) {
  const AnsiSession& s = ansiSession();
  canvas.clear();
  canvas.setScale(0, 0, 40, 50);
  canvas.setPenWidth(1);
  const GraphColour grey = graphRgb(224, 224, 224);
  // Full lines fall on the tens and dotted ones on the fives between them, for both directions.
  for (int x = 0; x <= 40; x += 5) {
    canvas.setDotted(x % 10 != 0);
    canvas.line(x, 0, x, 100, grey);
  }
  for (int y = 0; y <= 50; y += 5) {
    canvas.setDotted(y % 10 != 0);
    canvas.line(0, y, 240, y, grey);
  }
  canvas.setDotted(false);
  canvas.line(0, 50, 240, 50, frameBlack);
  canvas.line(0, 50, 40, 50, canvas.foreColour());
  const int top = ioTopLevel(s.measured());
  // Kept in the model so that level captions can be made from the same top the curves are drawn
  // against.
  screen.ioTop = top;
  canvas.setPenWidth(2);
  for (std::size_t k = 0; k < 5; ++k) {
    const AnsiIOCurve& c = s.ioCurves[k];
    canvas.setCurve(s.ioNumberPicture[k]);
    // The levels as measured, not taken to whole decibels: a curve drawn in
    // whole-dB steps reads up to half a decibel off its values.
    const auto level = [](float v) { return v == noValue ? std::optional<double>() : std::optional<double>(v); };
    // Each output shown where it was measured: beyond the graph's floor or
    // top by an arrow at its own input, as on the page.
    LevelsThroughWindow drawn(0, 50, canvasLines(canvas, screen.ioColours[k]),
                              canvasBeyondMarks(canvas, screen.ioColours[k]), levelMarkGap(40), 0, 40);
    for (int b = 0; b <= 9; ++b) {
      const auto in = level(c.inputLevel[static_cast<std::size_t>(b)]);
      const auto out = level(c.outputLevel[static_cast<std::size_t>(b)]);
      if (!in || !out) continue;
      const double x1 = *in - 50, y1 = top - *out;
      drawn.level(x1, y1);
      // Looks for the next point with an output, passing over missing ones: if output 3 is
      // missing, point 2 is joined to point 4. The search stops at 9 at the latest, which keeps
      // the index in range, so both values there are still tested before joining. The last point
      // has itself as its partner.
      int j = b == 9 ? 9 : b + 1;
      while (j < 9 && c.outputLevel[static_cast<std::size_t>(j)] == noValue) ++j;
      const auto inJ = level(c.inputLevel[static_cast<std::size_t>(j)]);
      const auto outJ = level(c.outputLevel[static_cast<std::size_t>(j)]);
      if (inJ && outJ) drawn.join(x1, y1, *inJ - 50, top - *outJ);
      // The curve's number hangs from its point, as on the other graphs and
      // the page, so that where it must give way to the curve below it
      // stands just over its own line, not a line's spacing above it; where
      // the five curves run together it is left out rather than piled on
      // the others. A point beyond the graph has none.
      if ((b == 4 || b == 7 || b == 9) && insideLevelWindow(y1, 0, 50))
        canvas.cornerMarker(s.ioNumberPicture[k], x1, y1);
    }
  }
  canvas.setCurve({});
}

// Fills the header and cells of the DATA tab from the curve captions and ticks, so
// modifyANSIScreen has to have run for the current settings.
void prepareANSICurveTable(AnsiSessionScreen& screen) {
  const AnsiSession& s = ansiSession();
  // The same condition under which modifyANSIScreen shows the third curve; change the two
  // together.
  const bool threeCurves = s.ansiType != ansi1987 && s.telecoil;
  screen.gridColumns = threeCurves ? 4 : 3;
  const int curves = screen.gridColumns - 1;
  screen.gridHeader.clear();
  for (int i = 0; i < curves; ++i)
    screen.gridHeader.push_back(std::to_string(i + 1) + ": " + screen.at(indexed("AnsiCurveSelection", i)).caption);
  for (int k = 0; k < 80; ++k) screen.grid[static_cast<std::size_t>(k)][0] = std::to_string((k + 1) * 100);
  for (int i = 0; i < curves; ++i) {
    if (!screen.at(indexed("AnsiCurveSelection", i)).checked) continue;
    const AnsiCurve& c = s.curves[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < 80; ++k) {
      // 999 is left blank as well as noValue. Levels are rounded to a tenth as in the response
      // drawing, so 87.26 is listed and drawn as 87.3.
      const float level = c.level[k];
      screen.grid[k][static_cast<std::size_t>(i + 1)] =
          level == noValue || level == 999.0f ? std::string() : singleText(static_cast<float>(roundHalfEven(level, 1)));
    }
  }
}

// Takes only the first gridColumns cells of each row, so prepareANSICurveTable has to set the
// column count first. The header is not included, and no separator follows the last cell or row.
std::string curveGridText(const AnsiSessionScreen& screen) {
  std::string text;
  for (std::size_t r = 0; r < screen.grid.size(); ++r) {
    if (r) text += '\r';
    for (int c = 0; c < screen.gridColumns; ++c) {
      if (c) text += '\t';
      text += screen.grid[r][static_cast<std::size_t>(c)];
    }
  }
  return text;
}

// Either canvas may be null, in which case that graph is not drawn but the model is still brought
// up to date.
void displayANSITest(AnsiSessionScreen& screen, GraphCanvas* responseGraph, GraphCanvas* ioGraph) {
  // The constructor does not create this control; the assignment does, so at() finds it only from
  // here on.
  screen["Panels(2)"].caption = sessionAidStatusText();
  modifyANSIScreen(screen);
  displayANSIParameters(screen);
  centerANSICurves(screen);
  if (responseGraph) drawANSIMeasurementCurves(screen, *responseGraph);
  // Without a canvas the top level is still worked out, because the drawing that normally stores
  // it does not run.
  if (ioGraph) drawANSIMeasurementIOCurves(screen, *ioGraph);
  else screen.ioTop = ioTopLevel(ansiSession().measured());
  prepareANSICurveTable(screen);
}

}  // namespace orvalis::ansi
