// The audiogram report's page: set-up, the two ear frames with their axes,
// the speech area, the evaluation block and the notes, and the order in which
// the report's steps run.
#include <cmath>
#include <memory>

#include <algorithm>

#include "audiometry/AudiometryState.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "reports/audiogram/AudiogramReports.h"
#include "reports/audiogram/ReportSteps.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportRounding.h"
#include "shell/report/ReportTextBox.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::reports {
using namespace audiogram_detail;

AudiogramReportFields& audiogramReportFields() {
  static AudiogramReportFields fields;
  return fields;
}

AudiogramReportFrames& audiogramReportFrames() {
  static AudiogramReportFrames frames;
  return frames;
}

namespace {

// A column of the client's row as stored; empty for none, an unknown client
// or any database failure. Read on the program's shared connection, the
// code bound as a value.
std::string clientColumn(std::int64_t clientCode, const char* column) {
  try {
    auto db = db::currentDatabase();
    if (!db) return {};
    const auto rows = db->query(std::string("SELECT ") + column + " FROM Client WHERE CliCode = ?", {clientCode});
    if (rows.empty()) return {};
    const auto& value = rows.front()[column];
    return value.isNull() ? std::string() : value.asText();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::string GetCliNo(std::int64_t clientCode) { return clientColumn(clientCode, "CliNo"); }

AudiogramReportFields gatherAudiogramReportFields(const AudiogramReportSource& source) {
  const audiometry::AudiogramScreen& s = source.screen;
  AudiogramReportFields f;
  f.clientNumber = GetCliNo(source.clientCode);
  // The birth date as the office stores it, for the header to show once:
  // never the window's shown text read back.
  f.birthDate = clientColumn(source.clientCode, "CliBirthDate");
  f.clientName = s.Text1 + " " + s.Text2;
  f.audiometer = source.audiometerText;
  f.operatorText = source.operatorText;
  f.testDate = s.Dtext1;
  f.testTime = s.TText1;
  f.notes = s.AudNoteTxt;
  if (!s.CRText.empty()) f.notes += " (Right): " + s.CRText;
  if (!s.Text8.empty()) f.notes += " (Left): " + s.Text8;
  f.pointsNotShown = source.pointsNotShownLine;
  return f;
}

namespace {

// The notes, and on a line of its own after them the values the curves
// have no place for: the page's one box of free text holds both, and sends
// on what it cannot hold.
std::string notesWithPointsNotShown(const AudiogramReportFields& f) {
  if (f.pointsNotShown.empty()) return f.notes;
  return f.notes.empty() ? f.pointsNotShown : f.notes + "\n" + f.pointsNotShown;
}

void drawEarFrame(print::Printer& p, const AudiogramFrame& fr, bool right, int rememberedWidth) {
  const std::string title = right ? "RIGHT EAR" : "LEFT EAR";
  p.setForeColor(right ? print::kRed : print::kBlue);
  setSize(p, 10, true);
  const double titleX =
      roundHalfEven((fr.left + fr.right) / 2.0) - roundHalfEven(p.textWidth(title) / 2.0);
  textLineAt(p, titleX, fr.top - 30, title);
  p.setForeColor(print::kBlack);
  // The frequency numbers hang from a little below the frame; the axis
  // caption under them stands clear of them at the family's own height.
  setSize(p, 9, false);
  const double numbersTop = fr.bottom + 15;
  const double numbersBottom = numbersTop + p.textHeight("0");
  setSize(p, 7, false);
  if (right) {
    // Wholly above the frame, so that it crosses neither the frame's top
    // edge nor the level number printed there.
    textLineAt(p, fr.left, fr.top - 4 - p.textHeight("Amplitude (dB)"), "Amplitude (dB)");
    textLineAt(p, fr.right + 80, std::max<double>(fr.bottom + 40, numbersBottom + 2), "Frequency (Hz)");
  }
  setSize(p, 9, false);
  p.setDrawWidth(3);
  p.line(fr.left, fr.top, fr.left, fr.bottom);
  p.line(fr.left, fr.bottom, fr.right, fr.bottom);
  p.setDrawWidth(rememberedWidth);
  // Each level number centred on its tick: hung from it by its top, it
  // read as the level a couple of decibels below.
  const double numberHalf = p.textHeight("0") / 2;
  for (int j = 0; j <= 6; ++j) {
    const double y = fr.top + j * (fr.bottom - fr.top) / 7.0;
    p.line(fr.left - 5, y, fr.left + 5, y);
    textAt(p, fr.left - 65, y - numberHalf, print::asPrintedNumber(std::to_string(-20 + 20 * j)));
  }
  // Each frequency number centred under its grid line.
  static const int kLabels[] = {125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  for (int j = 0; j <= 14; j += 2) {
    const double x = fr.left + j * (fr.right - fr.left) / 14.0;
    p.line(x, fr.bottom + 5, x, fr.bottom - 5);
    const std::string label = print::asPrintedNumber(std::to_string(kLabels[j / 2]));
    textAt(p, startCentredOn(p, label, x), numbersTop, label);
  }
}

}  // namespace

void PrnAudGraphlines_1_New(print::Printer& p, const AudiogramReportSource& source) {
  try {
    const AudiogramReportFields& f = audiogramReportFields();
    const float sh = f.pageScaleHeight;
    AudiogramReportFrames& frames = audiogramReportFrames();
    frames.right = {sh / 15.0f, sh / 15.0f + 800.0f, 200.0f, 1000.0f};
    frames.left = {frames.right.right + 80.0f, frames.right.right + 880.0f, 200.0f, 1000.0f};
    const int rememberedWidth = p.drawWidth();
    drawEarFrame(p, frames.right, true, rememberedWidth);
    drawEarFrame(p, frames.left, false, rememberedWidth);

    // The speech area below the frames, quartered by a dotted cross.
    const double left = sh / 15.0;
    const double right = 2100.0 - 2100.0 / 42.0;
    const double top = sh / 20.0 + 1000.0;
    const double bottom = sh - sh / 40.0;
    setSize(p, 9, false);
    // The heading sits just above the area's box, clear of its top edge;
    // never higher than the frequency numbers under the ear frames allow.
    const char* heading = "Speech Discrimination and Word Recognition";
    const double numbersBottom = frames.right.bottom + 15 + p.textHeight("0");
    textLineAt(p, left + 10, std::max(numbersBottom + 2, top - 4 - p.textHeight(heading)), heading);
    setSize(p, 8, false);
    p.box(left, top, right, bottom);
    const double midX = left + (right - left) / 2.0;
    const double midY = top + (bottom - top) / 2.0;
    const print::LineStyle style = p.drawStyle();
    p.setDrawStyle(print::LineStyle::Dot);
    p.setDrawWidth(1);
    p.line(midX, top, midX, bottom);
    p.line(left, midY, right, midY);
    p.setDrawStyle(style);
    // The evaluation block and the notes in the lower-right quarter.
    const std::int16_t blockX = toInt16(left + 5.0 * (right - left) / 6.0);
    const std::int16_t blockY = toInt16(top + 2.0 * (bottom - top) / 3.0);
    p.setFontSize(7);
    const std::pair<const char*, const std::string*> lines[] = {{"Evaluation Date: ", &f.testDate},
                                                                {"Evaluation Time: ", &f.testTime},
                                                                {"Audiometer: ", &f.audiometer},
                                                                {"Operator: ", &f.operatorText}};
    // The block starts where the layout puts it, or further left where its
    // widest line would otherwise run into the area's right edge (a date in
    // a long format did); a value still too wide is set smaller, down to the
    // readable size, and then on more lines (a date cut at that edge read as
    // another year). The notes beside it end where the block begins.
    const double lineEnd = right - 10;
    double widest = 0;
    for (const auto& [label, value] : lines) {
      p.setFontBold(true);
      const double labelWidth = p.textWidth(label);
      p.setFontBold(false);
      widest = std::max(widest, labelWidth + p.textWidth(*value));
    }
    const double blockLeft = std::max(midX + (right - midX) / 4, std::min(blockX + 25.0, lineEnd - widest));
    double y = blockY + 20;
    for (const auto& [label, value] : lines) y = printFittedField(p, blockLeft, y, label, *value, lineEnd, 7, kSmallestReadablePoints);
    p.setFontSize(7);
    p.moveTo(midX + 25, midY + 20);
    setSize(p, 7, true);
    p.printOnLine("Test Notes: ");
    p.setDrawWidth(1);
    p.setFontBold(false);
    // Notes the quarter does not hold go on after the page, and the box says
    // so: a clinician's note left out in silence reads as none. (They are
    // sent on before the word lists, to stand first on the pages after.)
    printNotesInBox(p, NotesBox{NotesStyle::General, toInt16(std::min<double>(blockX, blockLeft - 25)),
                                toInt16(bottom), toInt16(midX + 25)},
                    notesWithPointsNotShown(f), kSmallestReadablePoints, [&](const std::string& rest) {
                      return audiogramReportFields().continued.sendOn(p, "Test Notes", rest);
                    });
    p.setFontBold(false);

    const std::int16_t l = toInt16(left), r = toInt16(right), t = toInt16(top), b = toInt16(bottom);
    const std::int16_t xm = toInt16(midX), ym = toInt16(midY);
    drawSpeechAudGRID(p, source, l, xm, ym, b);
    drawSpeechDiscrGRID(p, source, l, xm, t, ym, 1);
    drawSpeechDiscrGRID(p, source, xm, r, t, ym, 2);
    p.setDrawWidth(rememberedWidth);
  } catch (const std::exception& e) {
    messageBox("PrnAudGraphlines_1_New_ERR: " + describedWithNumber(e, " "));
  }
}

bool printAudiogramReportOn(print::Printer& p, const AudiogramReportSource& source) {
  HourglassScope busy;
  try {
    AudiogramReportFields& f = audiogramReportFields();
    f = gatherAudiogramReportFields(source);
    try {
      p.setPaperSize(reportHeaderGlobals().paperSizeCode);
    } catch (const std::exception&) {
      // A printer that refuses the paper keeps its own.
    }
    const double ratio = roundHalfEven(p.pageHeight() / p.pageWidth() * 10.0) / 10.0;
    f.pageScaleHeight = static_cast<float>(roundHalfEven(2100.0 / ratio * 10.0) / 10.0);
    p.setOrientation(print::Orientation::Landscape);
    p.setScale(0, 0, 2100, f.pageScaleHeight);
    const ReportClientBlock client{f.clientNumber, f.clientName, f.birthDate};
    SetAudGraphHeader1(p, client);
    // What the page cannot hold goes on after it: under the page header,
    // across the speech area's width, in the page's own type (a whole page
    // of them is read at some length).
    const float sh = f.pageScaleHeight;
    print::Font type = p.font();
    type.size = 9;
    type.bold = type.italic = type.underline = false;
    f.continued = ContinuedTexts(
        NotesStyle::General,
        NotesPages{[client](print::Printer& page) { SetAudGraphHeader1(page, client); }, 200.0, sh / 15.0,
                   2100.0 - 2100.0 / 42.0, sh - sh / 40.0},
        type, p.pageCount() + 1);
    PrnAudGraphlines_1_New(p, source);
    PrnAudCurve1(p, source);
    p.setForeColor(print::kBlack);
    f.continued.print(p);
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("PrnAudGraph_1_Error: " + describedWithNumber(e, ". "));
    return false;
  }
}

namespace {

void runReport(const char* name, const std::string& errorPrefix, const AudiogramReportSource& source,
               bool (*printOn)(print::Printer&, const AudiogramReportSource&)) {
  std::unique_ptr<print::Printer> printer;
  try {
    printer = reportPrinterFactory()(name);
  } catch (const std::exception& e) {
    messageBox(std::string(name) + ": " + errorDescriptionOf(e));
    return;
  }
  bool sent = false;
  if (printOn(*printer, source)) {
    try {
      // A device that gave up mid-page has lost the document: say so in the
      // report's own words rather than as a silent empty job.
      if (printer->jobState() == print::JobState::Aborted)
        throw print::PrintError("The print job has already ended", print::PrintError::kPrinterErrorNumber);
      sendReportJob(*printer);
      sent = true;
    } catch (const std::exception& e) {
      clearMousePointers();
      messageBox(errorPrefix + describedWithNumber(e, ". "));
    }
  }
  if (!sent) {
    // A report that failed in its own steps sends nothing half-drawn.
    try {
      printer->killDoc();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

void PrnAudGraph_1(const AudiogramReportSource& source) { runReport("Audiogram", "PrnAudGraph_1_Error: ", source, printAudiogramReportOn); }

void PrnAud(const AudiogramReportSource& source) { runReport("Audiometric Curve Data", "PrnAud_Error: when printing curve data...", source, printCurveDataReportOn); }

}  // namespace orvalis::reports
