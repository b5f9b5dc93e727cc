#include "reports/coupler/TestDataReport.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "coupler/AidEar.h"
#include "reports/coupler/ReportJob.h"
#include "reports/coupler/TestGraphReport.h"
#include "reports/coupler/TestParameterBlocks.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::reports {
namespace {

bool responseKind(std::int32_t kind) { return kind == 2 || kind == 3 || kind == 10 || kind == 14; }
bool couplerKind(std::int32_t kind) {
  return kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 8 || kind == 13;
}

// An aid's ear as the office keeps it ("R", "L") in words.
std::string earText(const std::string& stored) {
  switch (coupler::earNamedByAid(stored)) {
    case 1: return "Right";
    case 2: return "Left";
    default: return stored;
  }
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

namespace {
// One information field from (x, y) up to `right`, at 8 points, set down
// to the readable size (printFittedField); returns the y under it.
double infoField(print::Printer& p, double x, double y, const char* label, const std::string& value, double right) {
  return printFittedField(p, x, y, label, value, right, 8, kSmallestReadablePoints);
}
}  // namespace

// Each field in its own room, up to the next field or the page's edge: a
// value too long for it (a long test type, name or model) is set smaller,
// then on more lines under its first, never run into the field beside it;
// each row ends under its tallest field.
void printTestInformation(print::Printer& p, const TestDataInfo& info) {
  p.setFont(print::Font{p.font().name, 8, false, false, false});
  const double width = p.scaleWidth();
  const double y = whole(p.currentY() + 10);
  const double date = width / 4, operatorX = width / 2, analyzer = width * 3 / 4, right = width - 5;
  double bottom = infoField(p, 5, y, "Test Type: ", info.testType, date - 5);
  // The date and time share their room, the time after the date.
  bottom = std::max(bottom, infoField(p, date, y, "Date: ", info.testDate + "  ", date + (operatorX - date) / 2));
  bottom = std::max(bottom, infoField(p, date + (operatorX - date) / 2, y, "Time: ", info.testTime, operatorX - 5));
  bottom = std::max(bottom, infoField(p, operatorX, y, "Operator: ", info.operatorName, analyzer - 5));
  bottom = std::max(bottom, infoField(p, analyzer, y, "Analyzer: ", info.analyzer, right));
  p.setCurrentY(infoField(p, 5, whole(bottom + 1), "Test Comment: ", info.comment, right) + 1);
}

void printClientInformation(print::Printer& p, const TestDataInfo& info) {
  p.setFont(print::Font{p.font().name, 8, false, false, false});
  const double top = p.currentY() + 1;
  const double middle = p.scaleWidth() / 2 + 5, right = p.scaleWidth() - 5;
  double y = whole(p.currentY() + 2);
  y = infoField(p, 5, y, "Client #: ", info.clientNo, middle - 5);
  y = infoField(p, 5, whole(y + 1), "First Name: ", info.firstName, middle - 5);
  const double leftBottom = whole(infoField(p, 5, whole(y + 1), "Last Name: ", info.lastName, middle - 5));
  y = infoField(p, middle, whole(top + 1), "Hearing Aid Model: ", info.aidModel, right);
  y = infoField(p, middle, whole(y + 1), "Hearing Aid Serial #: ", info.aidSerialNo, right);
  y = infoField(p, middle, whole(y + 1), "Hearing Aid Ear: ", info.aidEar, right);
  p.setCurrentY(std::max(leftBottom, whole(y)) + 1);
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
