#include "reports/coupler/TestDataReport.h"

#include <exception>
#include <memory>

#include "reports/coupler/ReportJob.h"
#include "reports/coupler/TestGraphReport.h"
#include "reports/coupler/TestParameterBlocks.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportHeader.h"

namespace orvalis::reports {
namespace {

bool responseKind(std::int32_t kind) { return kind == 2 || kind == 3 || kind == 10 || kind == 14; }
bool couplerKind(std::int32_t kind) {
  return kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 8 || kind == 13;
}

void labelAndValue(print::Printer& p, const std::string& label, const std::string& value, bool endLine,
                   double gap = 0) {
  p.setFontBold(true);
  p.printOnLine(label);
  p.setFontBold(false);
  if (gap) p.setCurrentX(p.currentX() + gap);
  if (endLine)
    p.print(value);
  else
    p.printOnLine(value);
}

// An aid's ear as the office keeps it ("R", "L") in words.
std::string earText(const std::string& stored) {
  if (stored == "R" || stored == "r") return "Right";
  if (stored == "L" || stored == "l") return "Left";
  return stored;
}

std::string errorText(const std::exception& e) {
  return "PrintTestData_Error: " + errorDescriptionOf(e) + ". " + std::to_string(errorNumberOf(e));
}

}  // namespace

TestDataInfo testDataInfoOf(const CouplerReportView& view) {
  TestDataInfo info;
  // The client number of the client the open test belongs to.
  if (const auto owner = readTestOwner(view.clientCode, view.aidCode)) {
    info.clientNo = owner->clientNo;
    info.birthDate = owner->birthDate.value_or("");
    info.aidEar = earText(owner->aidEar.value_or(""));
  }
  const bool response = responseKind(view.testState);
  if (!response && !couplerKind(view.testState)) return info;
  info.testType = view.box(response ? "DTstType" : "HTType");
  info.testDate = view.box("HDate");
  info.testTime = view.box("HTime");
  info.comment = view.box("HComment");
  info.firstName = view.box("HName");
  info.lastName = view.box("HLName");
  info.aidModel = view.box("HModel");
  info.aidSerialNo = view.box("Hserial");
  info.operatorName = view.box("hOpr");
  info.analyzer = view.box(response ? "HIns" : "DBcombo1");
  return info;
}

void printTestInformation(print::Printer& p, const TestDataInfo& info) {
  p.setFont(print::Font{p.font().name, 8, false, false, false});
  const double width = p.scaleWidth();
  p.moveTo(5, whole(p.currentY() + 10));
  labelAndValue(p, "Test Type: ", info.testType, false);
  p.setCurrentX(width / 4);
  labelAndValue(p, "Date: ", info.testDate, false, 5);
  p.setCurrentX(p.currentX() + 5);
  labelAndValue(p, "Time: ", info.testTime, false);
  p.setCurrentX(width / 2);
  labelAndValue(p, "Operator: ", info.operatorName, false);
  p.setCurrentX(width * 3 / 4);
  labelAndValue(p, "Analyzer: ", info.analyzer, true, 5);
  p.moveTo(5, whole(p.currentY() + 1));
  labelAndValue(p, "Test Comment: ", info.comment, true);
  p.setCurrentY(p.currentY() + 1);
}

void printClientInformation(print::Printer& p, const TestDataInfo& info) {
  p.setFont(print::Font{p.font().name, 8, false, false, false});
  const double top = p.currentY() + 1;
  p.moveTo(5, whole(p.currentY() + 2));
  labelAndValue(p, "Client #: ", info.clientNo, true);
  p.moveTo(5, whole(p.currentY() + 1));
  labelAndValue(p, "First Name: ", info.firstName, true);
  p.moveTo(5, whole(p.currentY() + 1));
  labelAndValue(p, "Last Name: ", info.lastName, true);
  const double bottom = whole(p.currentY());
  const double right = p.scaleWidth() / 2 + 5;
  p.moveTo(right, whole(top + 1));
  labelAndValue(p, "Hearing Aid Model: ", info.aidModel, true);
  p.moveTo(right, whole(p.currentY() + 1));
  labelAndValue(p, "Hearing Aid Serial #: ", info.aidSerialNo, true);
  p.moveTo(right, whole(p.currentY() + 1));
  labelAndValue(p, "Hearing Aid Ear: ", info.aidEar, true);
  p.setCurrentY(bottom + 1);
}

void printTestParameters(print::Printer& p, CouplerReportView& view) {
  const TestDataInfo info = testDataInfoOf(view);
  const ReportClientBlock client{info.clientNo, info.firstName + " " + info.lastName, info.birthDate};
  SetGenericOFFICEGraphHeader1(p, " - TEST DATA OUTPUT - ", view.testCaption, client);
  p.setForeColor(print::kBlack);
  p.setCurrentY(80);
  printTestInformation(p, info);
  printClientInformation(p, info);
  p.setCurrentY(p.currentY() + 2);
  switch (view.testState) {
    case 4: case 13: printAnsi87Parameters(p, view); break;
    case 5: printAnsi92Parameters(p, view); break;
    case 6: printAnsi96Parameters(p, view); break;
    case 7: printIECParameters(p, view); break;
    case 8: printJISParameters(p, view); break;
    default: break;
  }
}

void printTestDataOn(print::Printer& p, CouplerReportView& view) {
  HourglassScope busy;
  try {
    p.setScale(0, 0, 1000, 1000);
    printTestParameters(p, view);
    const double start = 2 * (p.currentY() + 1) + 3;
    PrnGraphII_1(view, p, start);
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorText(e));
    throw;
  }
}

void PrintTestData(CouplerReportView& view) {
  std::unique_ptr<print::Printer> printer;
  try {
    printer = reportPrinterFactory()("Test Data");
  } catch (const std::exception& e) {
    messageBox(errorText(e));
    return;
  }
  try {
    printTestDataOn(*printer, view);
    sendReportJob(*printer);
  } catch (const std::exception&) {
    // Already told; the unfinished page is discarded.
    try {
      printer->killDoc();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace orvalis::reports
