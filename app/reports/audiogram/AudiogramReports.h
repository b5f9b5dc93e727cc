// The two printed reports of the audiogram window: the audiogram page (both
// ears with their curves and legends, the speech tables, the evaluation block
// and the notes, landscape) and the audiometric curve data page (the ear and
// sound-field value tables, portrait). Both read the window as the operator
// sees it, unsaved edits included, and change nothing in it.
#pragma once

#include <cstdint>
#include <string>

#include "audiometry/AudiogramDrawing.h"
#include "audiometry/AudiogramScreen.h"
#include "print/Printer.h"
#include "shell/report/ReportTextBox.h"

namespace orvalis {
class ReportBeyondMarks;
}

namespace orvalis::reports {

// What the reports read of the open audiogram window.
struct AudiogramReportSource {
  const audiometry::AudiogramScreen& screen;
  std::string operatorText;    // as the operator list shows it
  std::string audiometerText;  // as the audiometer list shows it
  bool gridOn = true;          // the Grid menu's "ON"
  bool symbolsOff = false;     // the Symbols menu's "OFF"
  // The symbol order of the window's last drawing of each ear.
  const audiometry::AudiogramSymbolTables& symbolOrder;
  std::int64_t clientCode = 0;
  // The line that names the test's stored values the window has no cell
  // for ("Also stored, not shown: ..."); empty for none.
  std::string pointsNotShownLine;
};

// The texts one report run gathers before it draws; kept until the next run.
// The birth date is the client's as stored, which the page header shows.
struct AudiogramReportFields {
  std::string clientName, clientNumber, birthDate, operatorText, audiometer, testDate, testTime, notes;
  // The values the page's tables and curves have no place for, named.
  std::string pointsNotShown;
  float pageScaleHeight = 0;
  // The texts the page could not hold whole (the notes its box could not,
  // a word list too long for its line), printed on pages of their own
  // after it.
  ContinuedTexts continued;
};
AudiogramReportFields& audiogramReportFields();
AudiogramReportFields gatherAudiogramReportFields(const AudiogramReportSource& source);

// The two ear frames in page units, set by the frame drawing and read by the
// curve and legend printers.
struct AudiogramFrame {
  float left = 0, right = 0, top = 0, bottom = 0;
};
struct AudiogramReportFrames {
  AudiogramFrame right, left;
};
AudiogramReportFrames& audiogramReportFrames();

// The client number of a client code; empty for none, an unknown client or
// any database failure.
std::string GetCliNo(std::int64_t clientCode);

// ---- the audiogram report
// One document on a printer from the report printer factory.
void PrnAudGraph_1(const AudiogramReportSource& source);
// The same on a given printer; false when the report failed in its own steps
// (its box was shown and the job must be abandoned).
bool printAudiogramReportOn(print::Printer& printer, const AudiogramReportSource& source);
void PrnAudGraphlines_1_New(print::Printer& printer, const AudiogramReportSource& source);
void PrnAudCurve1(print::Printer& printer, const AudiogramReportSource& source);
// One curve of an ear; its beyond arrows go to `arrows`, the ear's, to be
// placed among all its curves' marks (printed with the curve without one).
void PrnAudCurve2_New(print::Printer& printer, const AudiogramReportSource& source, std::int16_t curve,
                      const AudiogramFrame& frame, std::uint8_t ear, std::string& symbolPath,
                      ReportBeyondMarks* arrows = nullptr);
void PrnAudGridLines(print::Printer& printer, const AudiogramReportSource& source, const AudiogramFrame& frame);
// The page y of a hearing level inside a frame whose top edge stands for
// -20 dB and bottom edge for 120 dB; a level beyond lies beyond the frame
// (its curve is cut at the edge, never drawn along it, and the level marked
// by an arrow on the edge at its own frequency).
float audLevelPageY(float level, float top, float bottom);
void drawSpeechDiscrGRID(print::Printer& printer, const AudiogramReportSource& source, std::int16_t left,
                         std::int16_t right, std::int16_t top, std::int16_t bottom, std::int16_t test);
void drawSpeechAudGRID(print::Printer& printer, const AudiogramReportSource& source, std::int16_t left,
                       std::int16_t right, std::int16_t top, std::int16_t bottom);

// The symbol and no-response pictures of a curve (0 to 8) of an ear (1 right,
// 2 left) in a symbol standard (1 USA, 2 UK), as full paths.
std::string reportSymbolPicture(int standard, int ear, int curve);
std::string reportNoResponsePicture(int ear, int curve);

// ---- the audiometric curve data report
void PrnAud(const AudiogramReportSource& source);
bool printCurveDataReportOn(print::Printer& printer, const AudiogramReportSource& source);
void PrnAudCrvData_New(print::Printer& printer, const AudiogramReportSource& source);
void PrnAudSF_New(print::Printer& printer, const AudiogramReportSource& source);
void PrnAudEvalFooter(print::Printer& printer, std::int16_t left, std::int16_t right, std::int16_t top,
                      std::int16_t bottom);

}  // namespace orvalis::reports
