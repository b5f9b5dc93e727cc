/*
 * Turns a session's client, ear, aid and notes into page header, information block, notes box and
 * graph scaffolding for the fitting reports, and turns exceptions into the texts their message
 * boxes show. The printer itself is the shared state: each block starts from the current Y, font
 * or colour the one before it left, so the order of calls matters. Notes that do not fit their box
 * travel through a ContinuedTexts, which is made before the box is drawn and printed after the
 * page is finished. For the graphs, the columns are measured first, then grid lines, axes and
 * ticks are drawn inside them, and the curves' markers and legends use the same coordinates.
 */
#include "reports/fitting/FittingReportCommon.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <stdexcept>

#include "audiometry/TestDateTexts.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "fitting/AudiogramRead.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "reports/coupler/ReportJob.h"
#include "shell/GeneralFormats.h"
#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/NumberedError.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportMarkers.h"
#include "shell/report/ReportTextBox.h"
#include "shell/report/ReportTextFit.h"
#include "shell/graph/LevelWindowClip.h"

namespace orvalis::reports {

// ---- failures ------------------------------------------------------------------

FittingReportError fittingReportError(const std::exception& e) {
  // A checked access such as vector::at throws std::out_of_range, which is reported here under
  // number 9; it is tested before the general lookup so that it gets this number and text.
  if (dynamic_cast<const std::out_of_range*>(&e)) return {9, "Subscript out of range"};
  return {errorNumberOf(e), errorDescriptionOf(e)};
}

// The three text forms differ only in order and separator. An out_of_range gives "Subscript out of
// range. 9" here, "Subscript out of range: 9" from descriptionColonNumber and "9. Subscript out of
// range" from numberDotDescription.
std::string descriptionDotNumber(const std::exception& e) {
  const FittingReportError r = fittingReportError(e);
  return r.description + ". " + std::to_string(r.number);
}

std::string descriptionColonNumber(const std::exception& e) {
  const FittingReportError r = fittingReportError(e);
  return r.description + ": " + std::to_string(r.number);
}

std::string numberDotDescription(const std::exception& e) {
  const FittingReportError r = fittingReportError(e);
  return std::to_string(r.number) + ". " + r.description;
}

void fittingReportBox(const std::string& text) { messageBox(text, BoxButtons::OK); }

double cellNumber(const std::string& text) {
  // Text that does not parse raises error 13 rather than counting as 0, so a caller must be ready
  // for the throw.
  const std::optional<double> value = parseNumber(text);
  if (!value) throw NumberedError(13, "Type mismatch");
  return *value;
}

// ---- numbers -------------------------------------------------------------------

double oneDecimal(double value) { return roundHalfEven(value, 1); }

SquarePageScale squarePageScale(double pageWidthTwips, double pageHeightTwips) {
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
  if (!(pageWidthTwips > 0) || !(pageHeightTwips > 0)) throw NumberedError(11, "Division by zero");
  SquarePageScale s;
  // The ratio is cut to one decimal before the width is derived from it. A Letter page of 12240 by
  // 15840 twips gives 1.294, so the aspect is 1.3 and the width 1000 / 1.3 = 769.2 units against a
  // height of 1000. A ratio too small to leave a decimal ends as 0 and is refused by the next
  // check, before it can divide.
  s.aspect = static_cast<float>(parseNumber(formatNumber(pageHeightTwips / pageWidthTwips, ".#")).value_or(0));
  if (!(s.aspect > 0)) throw NumberedError(11, "Division by zero");
  s.width = static_cast<float>(parseNumber(formatNumber(1000.0 / s.aspect, ".#")).value_or(0));
  return s;
}

std::int16_t toInt16Checked(double value) {
  // Rounding comes before the range check, halves going to the even number: 32767.4 passes as
  // 32767, while 32767.5 becomes 32768 and raises the overflow. NaN fails the comparison and
  // raises it too.
  const double whole = roundToEvenWhole(value);
  if (!(whole >= -32768 && whole <= 32767)) throw NumberedError(6, "Overflow");
  return static_cast<std::int16_t>(whole);
}

std::string printedNumber(double value) { return print::asPrintedNumber(numberText(value)); }

// Carries none of the blanks that printedNumber adds for printing, so a unit can be joined
// directly, as in "40 dB".
std::string wholeText(double value) { return numberText(roundToEvenWhole(value)); }

std::string shownText(const ListControl& list) {
  // A chosen entry wins over the control's own text; ListIndex is used as an index only once
  // hasSelection has confirmed it.
  return list.hasSelection() ? list.items[static_cast<std::size_t>(list.ListIndex)] : list.Text;
}

// ---- page header -----------------------------------------------------------------

void SetGenericDSLGraphHeader1(print::Printer& printer, const std::string& title1, const std::string& title2) {
  const DSLClientRecord& client = fittingState().DSLClient;
  // The qualifier selects the shared header of the enclosing namespace; this wrapper has the same
  // name and only supplies the client.
  orvalis::SetGenericDSLGraphHeader1(
      printer, title1, title2,
      ReportClientBlock{client.CliNo, client.CliName + " " + client.CliLastName, client.CliBirthDate});
}

void printFittingPageTitle(print::Printer& printer, const std::string& title1, const std::string& title2) {
  // The caller's scale is read before anything changes it, because the header is laid out on a
  // page of 1000 by 1000 units and the blocks after it need the old units back.
  const double width = printer.scaleWidth();
  const double height = printer.scaleHeight();
  try {
    printer.setScaleHeight(1000);
    printer.setScaleWidth(1000);
  } catch (const std::exception&) {
  }
  // Each stage has its own try, so a header that fails halfway still lets the next stage restore
  // the scale. Such failures show no message.
  try {
    SetGenericDSLGraphHeader1(printer, title1, title2);
  } catch (const std::exception&) {
  }
  try {
    printer.setScaleWidth(width);
    printer.setScaleHeight(height);
  } catch (const std::exception&) {
  }
  // This is the state the next block starts from: black, 9 point bold, at Y 80. The position is
  // set after the scale is restored, so 80 is in the caller's units.
  try {
    printer.setForeColor(print::kBlack);
    printer.setFontSize(9);
    printer.setFontBold(true);
    printer.setCurrentY(80);
  } catch (const std::exception&) {
  }
}

// ---- information block -----------------------------------------------------------

FittingAidTexts fittingAidTexts(std::int32_t ear) {
  const DSLEarAid& aid = fittingState().earAid(ear);
  FittingAidTexts texts{aid.DSLAidTexts[0], aid.DSLAidTexts[1], aid.DSLAidTexts[4]};
  // The office records are asked only when there is an aid code to look up and at least one of the
  // three texts is empty.
  if (aid.DSLAidCode == 0 || (!texts.manufacturer.empty() && !texts.model.empty() && !texts.serialNumber.empty()))
    return texts;
  // The session keeps only the aid's code; the office records hold its names.
  try {
    auto db = db::currentDatabase();
    if (!db) return texts;
    // The left joins keep the client's aid row even when its model or maker has no record, so the
    // serial number can still be filled in while the other columns come back null.
    const auto rows = db->query(
        "SELECT m.ManName AS ManName, h.AidModel AS AidModel, c.AidSerialNo AS AidSerialNo FROM CliAid c "
        "LEFT JOIN HearingAid h ON h.AidCode = c.AidCode LEFT JOIN Manufacturer m ON m.ManCode = h.ManCode "
        "WHERE c.CliAidCode = ?",
        {static_cast<std::int64_t>(aid.DSLAidCode)});
    if (rows.empty()) return texts;
    // What the session already holds is never overwritten, and a null column leaves the text
    // empty. If a later column throws, the texts filled so far are still returned.
    auto fill = [&](std::string& text, const char* column) {
      const auto& value = rows.front()[column];
      if (text.empty() && !value.isNull()) text = value.asText();
    };
    fill(texts.manufacturer, "ManName");
    fill(texts.model, "AidModel");
    fill(texts.serialNumber, "AidSerialNo");
  } catch (const std::exception&) {
    // Without the office records the block prints what the session holds.
  }
  return texts;
}

void printFittingInfoBlock(print::Printer& p, std::int32_t ear, double pageWidth, const std::string& errorPrefix) {
  try {
    const FittingAidTexts aid = fittingAidTexts(ear);
    const bool right = ear == 1;
    const std::string earName = right ? "RIGHT" : "LEFT";
    const print::Colour earColour = right ? print::kRed : print::kBlue;
    const DSLClientRecord& client = fittingState().DSLClient;
    const FittingSession& session = fittingState().session;

    // Both columns start from this one Y, so their first rows line up however far either of them
    // grows.
    const double y0 = p.currentY() + 20;
    p.setFontItalic(false);
    // Each field in its own room, up to the next field or the frame: a
    // value too long for it (a long name, a maker's or model's name) is set
    // smaller, then on more lines under its first, never run into the field
    // beside it; each row of the block ends under its tallest field.
    const double xr = roundHalfEven(pageWidth - 15, 0);
    const double middle = pageWidth / 2;
    const std::string birthDate = storedDateShown(client.CliBirthDate);
    // The table holds pointers, so every string it names must outlive the loop. That is why the
    // converted birth date is a named local and not a temporary.
    const std::pair<const char*, const std::string*> left[] = {{"Client #: ", &client.CliNo},
                                                               {"Last Name: ", &client.CliLastName},
                                                               {"First Name: ", &client.CliName},
                                                               {"Birth Date: ", &birthDate}};
    double y = y0;
    // The Y returned for one field is the top of the next, so a value that wraps pushes the rows
    // below it down.
    for (const auto& [label, value] : left) y = printFittedField(p, 17, y, label, *value, middle - 5, 8, 6);
    p.moveTo(17, y + 3);
    p.setFontSize(9);
    p.setFontBold(true);
    p.printOnLine("TEST EAR: ");
    p.setFontBold(false);
    // Only the ear's name is coloured; the earlier colour is put back before the right column
    // prints.
    const print::Colour before = p.foreColor();
    p.setForeColor(earColour);
    p.print(earName);
    p.setForeColor(before);
    double bottom1 = p.currentY();

    // The session keeps its date and time as stored; the page shows them in
    // the office's general formats, as the window's status bar does.
    const std::string testDate = storedDateShown(session.DSLTestDate);
    const std::string testTime = storedTimeShown(session.DSLTestTime);
    const std::pair<const char*, const std::string*> rightColumn[] = {{"Test Date: ", &testDate},
                                                                      {"Test Time: ", &testTime},
                                                                      {"Test Operator: ", &session.DSLOperatorName},
                                                                      {"Test Instrument: ", &session.DSLAnalyzerName}};
    y = y0;
    for (const auto& [label, value] : rightColumn) y = printFittedField(p, middle, y, label, *value, xr - 3, 8, 6);
    bottom1 = std::max(bottom1, y);

    auto frame = [&](double top, double bottom) {
      p.line(15, top, xr, top);
      p.line(15, top, 15, bottom);
      p.line(xr, top, xr, bottom);
      p.line(15, bottom, xr, bottom);
    };
    // The frame can be drawn only now, since its bottom follows the taller of the two columns.
    frame(y0 - 2, bottom1 + 3);

    const double top2 = bottom1 + 8;
    const std::tuple<double, const char*, const std::string*> aidLine[] = {
        {17, "Aid Manufacturer: ", &aid.manufacturer},
        {pageWidth / 3, "Aid Model: ", &aid.model},
        {2 * pageWidth / 3, "Aid Serial No: ", &aid.serialNumber}};
    double bottom2 = top2;
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& [x, label, value] = aidLine[i];
      // Each field ends 5 units short of the next one's start, and the last 3 units inside the
      // frame. On a page 769.2 wide the fields start at 17, 256.4 and 512.8 and end at 251.4,
      // 507.8 and 751.
      const double end = i + 1 < 3 ? std::get<0>(aidLine[i + 1]) - 5 : xr - 3;
      bottom2 = std::max(bottom2, printFittedField(p, x, top2, label, *value + "  ", end, 8, 6));
    }
    bottom2 += 3;
    frame(top2 - 2, bottom2);
    p.setFontSize(8);
    // The block below takes its position from here, so this must stay the last move.
    p.setCurrentY(bottom2 + 3);
  } catch (const std::exception& e) {
    fittingReportBox(errorPrefix + descriptionDotNumber(e));
  }
}

// ---- notes and grids --------------------------------------------------------------

std::string fittingPageNotes(const std::string& testNotes, std::int32_t ear) {
  // The audiogram's remarks follow the typed notes on a new line. With either one empty the other
  // is returned alone, so no blank line appears in the box.
  const std::string read = audiogramReadNotesText(ear);
  if (read.empty()) return testNotes;
  return testNotes.empty() ? read : testNotes + "\n" + read;
}

void printAudiogramReadNotes(print::Printer& p, std::int32_t ear, double left, double top, double right) {
  const std::string read = audiogramReadNotesText(ear);
  // Leaves before touching the font or position, so a page without remarks is unchanged. Otherwise
  // the printer keeps the 8 point plain type set below.
  if (read.empty()) return;
  p.setFontSize(8);
  p.setFontBold(false);
  p.setFontItalic(false);
  p.moveTo(left, top);
  // Two lines at most on a page with room for many: all of it is set.
  GeneralTextPrint(p, read, static_cast<std::int16_t>(right), static_cast<std::int16_t>(p.scaleHeight() - 10),
                   static_cast<std::int16_t>(left));
}

void drawDSLTestNotes(print::Printer& p, std::int16_t left, std::int16_t right, std::int16_t top,
                      std::int16_t bottom, const std::string& text, const std::string& title,
                      ContinuedTexts& continued) {
  try {
    // The box has to be solid whatever style is in force, and that style is put back for later
    // drawing.
    const print::LineStyle style = p.drawStyle();
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(1);
    p.box(left, top, right, bottom);
    p.setDrawStyle(style);

    p.setFontBold(true);
    p.setFontSize(7);
    // The title stands above the box by twice its own height less 4 units. The height is measured
    // at the font in force, so size and weight must be set first.
    p.moveTo(left + 3, top - 2 * p.textHeight(title) + 4);
    p.printOnLine(title);

    p.setForeColor(print::kBlack);
    p.setFontBold(false);
    p.setFontSize(6);
    // The lines start a little inside the box: at its own left edge they
    // stood on its line.
    const std::int16_t margin = static_cast<std::int16_t>(left + 4);
    p.moveTo(margin, top + 2);
    // The bottom passed is 2 units short of the box's, which keeps the last line off the border.
    // Text left over reaches the callback as `rest` and is handed to `continued`, for printing by
    // printFittingNotesContinued.
    printNotesInBox(p, NotesBox{NotesStyle::ANSI, right, static_cast<std::int16_t>(bottom - 2), margin}, text,
                    kSmallestReadablePoints,
                    [&](const std::string& rest) { return continued.sendOn(p, "TEST NOTES", rest); });
    p.setFontSize(7);
    p.setFontBold(false);
  } catch (const std::exception& e) {
    showErrorMessage("drawDSLTestNotes: ", ErrorInfo{fittingReportError(e).number, fittingReportError(e).description},
                     false, BoxStyle(BoxButtons::OK));
  }
}

ContinuedTexts fittingNotesPages(print::Printer& p, const std::string& title1, const std::string& title2) {
  // (in a type read at some length, under the page title, which leaves 80
  // units above)
  print::Font type = p.font();
  type.size = 8;
  type.bold = type.italic = type.underline = false;
  // The titles are captured by value because the page callback runs after this function has
  // returned. The page number is taken now, one past the current count, so call this while the
  // page holding the notes box is the last one.
  return ContinuedTexts(
      NotesStyle::ANSI,
      NotesPages{[title1, title2](print::Printer& page) { printFittingPageTitle(page, title1, title2); }, 90, 15,
                 p.scaleWidth() - 15, p.scaleHeight() - 10},
      type, p.pageCount() + 1);
}

void printFittingNotesContinued(print::Printer& p, const ContinuedTexts& continued) {
  try {
    // The curves drawn in between may have left another colour in force. A failure is shown under
    // the same heading as one in the box, as both belong to the same notes.
    p.setForeColor(print::kBlack);
    continued.print(p);
  } catch (const std::exception& e) {
    showErrorMessage("drawDSLTestNotes: ", ErrorInfo{fittingReportError(e).number, fittingReportError(e).description},
                     false, BoxStyle(BoxButtons::OK));
  }
}

double xOfFrequency(double left, double width, double frequency) {
  // The width is rounded to whole units but the frequency is truncated. A frequency the axis
  // function gives no place for lands on the left edge.
  const auto w = static_cast<std::int16_t>(roundHalfEven(width, 0));
  const auto f = static_cast<std::int16_t>(frequency);
  return left + xFromFreqLog125_8000(w, f).value_or(0);
}

void PrintAudioCurveLines(print::Printer& p, float left, float right, float top, float bottom) {
  try {
    // Row 0 is left out, so no grey line runs along the top edge. Fourteen rows over the 0 to 140
    // scale make 10 dB each, and every second line meets one of the seven 20 dB tick steps.
    printGridLines(p, left, right, top, bottom, 1, 14);
  } catch (const std::exception& e) {
    fittingReportBox("PrintAudioCurveLines: " + numberDotDescription(e));
  }
}

void printTextAt(print::Printer& p, double x, double y, const std::string& text) {
  p.moveTo(x, y);
  p.printOnLine(text);
}

void setReportFont(print::Printer& p, double points, bool bold) {
  p.setFontSize(points);
  p.setFontBold(bold);
}

void printGridLines(print::Printer& p, float left, float right, float top, float bottom, int firstRow, int rows) {
  const double w = roundHalfEven(double(right) - left, 0);
  const double h = roundHalfEven(double(bottom) - top, 0);
  // The setting turns off only the grey grid; axes and ticks are drawn by other functions and
  // still appear.
  if (!dslEnvironment().GraphLines) return;
  p.setDrawWidth(1);
  p.setDrawStyle(print::LineStyle::Solid);
  for (std::int16_t f : shellTables().graphFrequencies) {
    const double x = xOfFrequency(left, w, f);
    p.line(x, top, x, bottom, kReportGridGrey);
  }
  for (int i = firstRow; i <= rows; ++i) {
    // Each line is computed from the top rather than by adding a step, so no rounding builds up
    // and the last row falls exactly at top + h. In a box 400 high with 16 rows, row 4 is at top +
    // 100.
    const double y = top + h * i / rows;
    p.line(left, y, right, y, kReportGridGrey);
  }
}

void printGraphAxes(print::Printer& p, float left, float right, float top, float bottom) {
  // The width of 2 stays in force after the return. The tick functions set no width of their own,
  // so ticks drawn next come out as heavy as the axes.
  p.setDrawWidth(2);
  p.setDrawStyle(print::LineStyle::Solid);
  p.line(left, top, left, bottom);
  p.line(left, bottom, right, bottom);
}

void printLevelTicks(print::Printer& p, float left, float top, float bottom, int steps, double labelOffset,
                     const std::function<std::string(int)>& labelOf, double leftBound) {
  // A label's digits (a printed number's blanks aside) stand at the label's
  // place, or further left where this platform's font would run them into
  // the tick ("100" beside the audiogram's axis), or further right where they
  // would start on the graph beside; where neither leaves room, the axis'
  // numbers are set a size smaller.
  struct Placed {
    std::string label;
    double x = 0;  // where the label (its leading blanks included) starts
  };
  // Where a label starts at the font in force; nothing where no place
  // leaves room (then, at the smallest size, it keeps clear of its tick).
  auto place = [&](const std::string& label, bool bounded) -> std::optional<Placed> {
    // A label of blanks has no ink to measure, so it takes the nominal place and can never force a
    // smaller size.
    if (label.find_first_not_of(' ') == std::string::npos) return Placed{label, left - labelOffset};
    const auto [lead, digits] = printedCharacters(p, label);
    // `start` is where the ink begins, not the label. With the axis at 500, an offset of 23, a
    // leading blank of 2 and digits 12 wide, the nominal 479 is left of 484 and is used; digits 20
    // wide give 476 instead, ending 4 units short of the axis.
    double start = std::min(left - labelOffset + lead, left - 4 - digits);
    if (bounded && start < leftBound) {
      // Beside the audiogram the bound is 20 units left of the axis (a gap of 23 less 3), so
      // digits up to 16 units wide fit and wider ones report no place.
      if (leftBound + digits > left - 4) return std::nullopt;
      start = leftBound;
    }
    return Placed{label, start - lead};
  };
  const double size = p.font().size;
  std::vector<Placed> placed;
  auto placeAll = [&](bool bounded) {
    placed.clear();
    for (int i = 0; i <= steps; ++i) {
      const std::optional<Placed> at = place(labelOf(i), bounded);
      // One label without room rejects the whole set, so all labels of an axis share one size. The
      // next attempt clears the partial list.
      if (!at) return false;
      placed.push_back(*at);
    }
    return true;
  };
  // Tries the current size, then half a point less each time. From 7 that is 7, 6.5, 6 and 5.5; at
  // 5 the labels are placed without the left bound. That last pass cannot fail, so `placed` always
  // ends with the steps + 1 entries the drawing loop indexes.
  for (double fitted = size; !placeAll(true);) {
    fitted -= 0.5;
    p.setFontSize(fitted);
    if (fitted <= 5) {
      placeAll(false);
      break;
    }
  }
  for (int i = 0; i <= steps; ++i) {
    const double y = top + i * (double(bottom) - top) / steps;
    p.line(left - 3, y, left + 3, y);
    printTextAt(p, placed[static_cast<std::size_t>(i)].x, y - 3, placed[static_cast<std::size_t>(i)].label);
  }
  // Restored only after the labels are drawn, because their places were measured at the fitted
  // size.
  p.setFontSize(size);
}

void printAxisTitle(print::Printer& p, double x, float top, const std::string& title) {
  // Y grows downwards, so the smaller value is the higher one: a title 5 units high starts at top
  // - 10, one 9 units high at top - 13, which keeps it 4 units clear of the graph.
  printTextAt(p, x, std::min(double(top) - 10, double(top) - 4 - p.textHeight(title)), title);
}

void printOctaveTicks(print::Printer& p, float left, float right, float bottom) {
  // Each entry doubles the one before, so equal sixths of the width suit a logarithmic axis. On a
  // graph 450 wide an octave is 75 units and 1000 Hz stands at left + 225. The left edge, 125 Hz,
  // gets no tick.
  static constexpr int kOctaves[] = {250, 500, 1000, 2000, 4000, 8000};
  for (int k = 1; k <= 6; ++k) {
    const double x = left + k * (double(right) - left) / 6;
    p.line(x, bottom + 3, x, bottom - 3);
    printTextAt(p, x - 10, bottom + 7, printedNumber(kOctaves[k - 1]));
  }
}

FittingGraphColumns fittingGraphColumns(print::Printer& p, float pageWidth) {
  constexpr float kTargetsWidth = 450, kAudioWidth = 200, kGap = 23;
  // The room right of the audiometric box: its frequency caption, which
  // starts 3 units inside its right end, and a legend line (symbol, then
  // text 10 units on, from 3 units out), at the 6 pt they print in, up to
  // a unit short of the page's edge.
  const print::Font kept = p.font();
  // Widths depend on the font in force, so the captions are measured in the type they will print
  // in, and the caller's font is put back afterwards.
  setReportFont(p, 6, false);
  double room = p.textWidth("Frequency (Hz)") - 3;
  for (const char* legend : kHearingLevelLegends) room = std::max(room, 3 + 10 + p.textWidth(legend));
  p.setFont(kept);
  FittingGraphColumns c;
  c.targetsLeft = pageWidth / 25;
  const double across = pageWidth - 1 - room - c.targetsLeft - kGap;
  // Both boxes shrink by one factor while the gap keeps its width, since the audiogram's level
  // numbers stand in it. On a page 769.2 wide with 80 units of room needed, 634.4 / 650 gives
  // 0.976, so the boxes are 439.2 and 195.2 wide. The limits stop them growing past 450 and 200 or
  // falling below half of that.
  const float k = static_cast<float>(std::clamp(across / (kTargetsWidth + kAudioWidth), 0.5, 1.0));
  c.targetsRight = c.targetsLeft + kTargetsWidth * k;
  c.audioLeft = c.targetsRight + kGap;
  c.audioRight = c.audioLeft + kAudioWidth * k;
  return c;
}

void printCurveLegend(print::Printer& p, double x, double y, const std::string& legend, const std::string& symbol,
                      print::Colour colour) {
  setReportFont(p, 6, false);
  p.setForeColor(colour);
  p.moveTo(x + 10, y);
  p.print(legend);
  // The symbol stands in the middle of its line's height, whatever the
  // family's height: hung from the line's top it rose above a taller line.
  paintSymbolScaled(p, symbol, x, y + (p.textHeight(legend) - 7) / 2, 8, 7);
  p.setForeColor(print::kBlack);
}

// Linear, with level 0 at y0 and 140 at y140: for 100 and 300, level 70 gives 300 - 200 * 70 / 140
// = 200. Nothing is clamped, so a level outside 0 to 140 lands outside that span.
float dBToPrintY(float level, float y0, float y140) { return y140 - (y140 - y0) * (140.0f - level) / 140.0f; }

// ---- symbols ----------------------------------------------------------------------

EarSymbolPictures earSymbolPictures(std::int32_t ear) {
  const ShellTables& t = shellTables();
  const bool right = ear == 1;
  // Only the hearing level upper limit has a picture common to both ears to fall back on. Any
  // other path may stay empty, and paintSymbolScaled then draws nothing.
  auto either = [](const std::string& chosen, const std::string& fallback) {
    return chosen.empty() ? fallback : chosen;
  };
  EarSymbolPictures s;
  s.airHL = right ? t.picRightAir : t.picLeftAir;
  s.upperLimitHL = either(right ? t.picAudiogramUclRight : t.picAudiogramUclLeft, t.picUcl);
  s.boneHL = right ? t.picRightBone : t.picLeftBone;
  s.thresholdSPL = right ? t.picRightAirRed : t.picLeftAirBlue;
  s.upperLimitSPL = right ? t.picRightUclRed : t.picLeftUclBlue;
  return s;
}

void paintCurveMarker(print::Printer& p, const std::string& path, double x, double y, double size, float left,
                      float right, float top, float bottom, ReportBeyondMarks& arrows, bool standIn) {
  paintReportMarker(p, path, x, y, size, ReportGraphArea{left, top, right, bottom}, standIn);
  // The marker is registered with the same position, size and `standIn` it was painted with, so
  // the area the arrows avoid matches what is on the page.
  arrows.keepClearOfMarker(path, x, y, size, standIn);
}

void paintSymbolScaled(print::Printer& p, const std::string& path, double x, double y, double width,
                       double height) {
  // A picture that cannot be painted costs only its symbol; the legend and the rest of the page
  // still print.
  try {
    if (!path.empty()) p.paintPicture(path, x, y, width, height);
  } catch (const std::exception&) {
  }
}

}  // namespace orvalis::reports
