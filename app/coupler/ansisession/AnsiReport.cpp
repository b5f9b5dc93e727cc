// The report's frame: the page scale, the header with the client, the test
// information block, the order of the graphs and tables, and the notes box.
#include "ansisession/AnsiReport.h"

#include <cstdlib>
#include <exception>

#include "coupler/CouplerTestState.h"
#include "shell/GeneralFormats.h"
#include "shell/report/ReportTextFit.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportMarkers.h"
#include "shell/report/ReportTextBox.h"

namespace orvalis::ansi {

namespace {

double round0(double v) { return roundHalfEven(v); }

void font(print::Printer& p, double size, bool bold = false) {
  p.setFontSize(size);
  p.setFontBold(bold);
  p.setFontItalic(false);
}

const char* editionText(std::int32_t ansiType) {
  switch (ansiType) {
    case ansi1987: return "ANSI '87";
    case ansi1996: return "ANSI '96";
    case ansi2003: return "ANSI '03";
    default: return "ANSI";
  }
}

// Each piece reports its own failure and the report goes on; but once the
// printer has given the job up, nothing more can reach the paper.
void stopIfJobLost(const print::Printer& p) {
  if (p.jobState() == print::JobState::Aborted)
    throw print::PrintError("The printer gave up the print job.", print::PrintError::kPrinterErrorNumber, true);
}

bool anyIOCurveHasData(const AnsiSession& s) {
  for (const AnsiIOCurve& c : s.ioCurves)
    if (c.dataState != 0) return true;
  return false;
}

}  // namespace

ErrorInfo reportErrorInfo(const std::exception& e) {
  ErrorInfo info = ErrorInfo::from(e);
  if (const auto* printing = dynamic_cast<const print::PrintError*>(&e)) info.number = printing->number();
  return info;
}

float reportScaleWidth(double pageWidth, double pageHeight) {
  if (pageWidth <= 0 || pageHeight <= 0) return kReportBodyWidth;
  const auto ratio = static_cast<float>(roundHalfEven(pageHeight / pageWidth, 1));
  const auto width = static_cast<float>(roundHalfEven(1000.0 / ratio, 1));
  return width < kReportBodyWidth ? kReportBodyWidth : width;
}

AnsiClientTexts getClientInfoANSI() {
  AnsiClientTexts c;
  try {
    const AnsiSession& s = ansiSession();
    c = AnsiClientTexts{s.clientFirstName, s.clientLastName, s.clientNumber, s.clientAddress, s.clientCity,
                        s.clientState,     s.clientZipCode,  s.clientCountry, s.clientBirthDate};
    const std::int32_t kind = couplerTestState().testState;
    const bool sessionTest = kind == 4 || kind == 5 || kind == 6 || kind == 20 || kind == 21;
    if (sessionTest && s.aidClientCode < 0) c = AnsiClientTexts{};
  } catch (const std::exception& e) {
    showErrorMessage("getClientInfoANSI_ERR: ", reportErrorInfo(e), false);
  }
  return c;
}

double PrnZRBAnsiPrfTestInfo(print::Printer& p) {
  double under = p.currentY();
  try {
    const AnsiSession& s = ansiSession();
    const double W = p.scaleWidth();
    const auto label = [&p] { font(p, 10, true); };
    const auto value = [&p] { font(p, 9); };
    p.setForeColor(print::kBlack);
    const double y0 = round0(p.currentY() + 20);
    p.moveTo(15, y0);
    label();
    p.printOnLine("DATE:     ");
    value();
    if (!s.testDate.empty()) {
      p.printOnLine(storedDateShown(s.testDate) + ".   ");
      p.print(storedTimeShown(s.testTime));
    } else {
      p.printOnLine(" ");
      p.print(" ");
    }
    p.moveTo(15, p.currentY() + 4);
    label();
    p.printOnLine("EAR:     ");
    value();
    // The session's ear, as its window and its settings show it.
    p.printOnLine(s.ear == 1 ? "Right" : "left");
    label();
    p.printOnLine("     Operator: ");
    value();
    // A long name (the operator's, the aid's maker and model) is set
    // smaller, then on more lines, inside the box, which ends under it.
    const double right = round0(W - 10) - 3;
    printFitted(p, s.operatorName, right - p.currentX(), 9, 6);
    p.moveTo(15, p.currentY() + 4);
    label();
    p.printOnLine("Hearing Aid:   ");
    value();
    const std::string aid = !s.aidManufacturer.empty() ? s.aidManufacturer + ", " + s.aidModel + ", S/N: " + s.aidSerialNo
                            : !s.aidModel.empty()      ? s.aidModel + ", S/N: " + s.aidSerialNo
                                                       : " S/N: " + s.aidSerialNo;
    printFitted(p, aid, right - p.currentX(), 9, 6);
    const double e = round0(p.currentY() + 3);
    p.box(10, y0 - 2, round0(W - 10), e);
    const double f = round0((e - y0 + 2) / 2 + e + 8);
    p.box(10, e + 3, round0(W - 10), f);
    p.moveTo(25, e + 13);
    font(p, 10);
    p.print(std::string(editionText(s.ansiType)) + " Measurements ");
    under = f;
  } catch (const std::exception& e) {
    showErrorMessage("PrnZRBAnsiPrfTestInfo_ERR: ", reportErrorInfo(e), true);
  }
  return under;
}

void drawOnePageAudioNotesANSI(print::Printer& p, std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2,
                               const std::string& text, const std::string& title, ContinuedTexts& continued) {
  try {
    const print::LineStyle style = p.drawStyle();
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(1);
    p.box(x1, y1, x2, y2);
    p.setDrawStyle(style);
    font(p, 7, true);
    const double t = p.textHeight(title);
    p.moveTo(x1 + 3, y1 - 2 * t + 4);
    p.printOnLine(title);
    p.setForeColor(print::kBlack);
    font(p, 6);
    // The lines start a little inside the box: at its own left edge they
    // stood on its line.
    const std::int16_t margin = static_cast<std::int16_t>(x1 + 4);
    p.moveTo(margin, y1 + 2);
    printNotesInBox(p, NotesBox{NotesStyle::ANSI, x2, static_cast<std::int16_t>(y2 - 2), margin}, text,
                    kSmallestReadablePoints, [&](const std::string& rest) { return continued.sendOn(p, title, rest); });
    font(p, 7);
  } catch (const std::exception& e) {
    showErrorMessage("drawOnePageAudioNotesANSI: ", reportErrorInfo(e), false);
  }
}

void PrintZRBTests(print::Printer& p, const AnsiSessionScreen& screen, bool newPageFirst, bool doPrint) {
  pushHourglassPointer();
  try {
    const float width = reportScaleWidth(p.pageWidth(), p.pageHeight());
    p.setScale(0, 0, width, 1000);
    if (doPrint) {
      if (newPageFirst) p.newPage();
      AnsiReportLayout layout;
      const AnsiClientTexts client = getClientInfoANSI();
      printGenericTestHeaderScaled(p, kAnsiReportTitle, "",
                                   ReportClientBlock{client.number, client.firstName + " " + client.lastName,
                                                     client.birthDate});
      stopIfJobLost(p);
      const double infoFoot = PrnZRBAnsiPrfTestInfo(p);
      // The graphs' captions stand over them: where a long operator's name or
      // aid set the block on more lines, the body moves down under it.
      font(p, 7);
      layout.moveDown(std::max(0.0, infoFoot + 4 + p.textHeight() - layout.respGraphBox.Y1));
      stopIfJobLost(p);
      PrintZRBAnsiPrfGraphlines(p, screen, layout);
      stopIfJobLost(p);
      {
        // The curves' marks print over all three curves, kept apart.
        ReportGraphLabels labels(p);
        PrintZRBAnsiCurves(p, screen, layout);
      }
      stopIfJobLost(p);
      if (anyIOCurveHasData(ansiSession())) printANSIIOCurves(p, screen, layout);
      stopIfJobLost(p);
      printANSIParameterTables(p, screen, layout);
      stopIfJobLost(p);
      const ReportBox& n = layout.notesBox;
      // Notes the box cannot hold go on after the page, under its header,
      // in a type read at some length (the header leaves 80 units above).
      print::Font type = p.font();
      type.size = 8;
      type.bold = type.italic = type.underline = false;
      ContinuedTexts continued(NotesStyle::ANSI,
                               NotesPages{[&client](print::Printer& page) {
                                            printGenericTestHeaderScaled(
                                                page, kAnsiReportTitle, "",
                                                ReportClientBlock{client.number,
                                                                  client.firstName + " " + client.lastName,
                                                                  client.birthDate});
                                          },
                                          100, n.X1, width - n.X1, 1000 - 40},
                               type, p.pageCount() + 1);
      drawOnePageAudioNotesANSI(p, static_cast<std::int16_t>(round0(n.X1)), static_cast<std::int16_t>(round0(n.X2)),
                                static_cast<std::int16_t>(round0(n.Y1)), static_cast<std::int16_t>(round0(n.Y2)),
                                ansiSession().notes, "ANSI Test Notes", continued);
      continued.print(p);
    }
    p.endDoc();
    popMousePointer();
  } catch (const std::exception& e) {
    // What was printed so far goes out; the job is never left open.
    try {
      p.endDoc();
    } catch (const std::exception&) {
      try {
        p.killDoc();
      } catch (const std::exception&) {
      }
    }
    showErrorMessage("PrintZRBTests_Error: ", reportErrorInfo(e), true);
  }
}

}  // namespace orvalis::ansi
