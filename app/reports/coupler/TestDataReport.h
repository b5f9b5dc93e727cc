// The test data report: one page with the page header, the test's
// identification, its client and hearing aid, the parameter block of its
// kind and its graph, all read from what the open test's windows show.
#pragma once

#include <string>

#include "print/Printer.h"
#include "reports/coupler/CouplerReportView.h"

namespace orvalis::reports {

struct TestDataInfo {
  std::string testType, operatorName, testDate, testTime, analyzer, comment;
  std::string firstName, lastName, clientNo, aidModel, aidSerialNo;
  // The ear of the aid the test was made for: "Right", "Left" or as stored.
  std::string aidEar;
  // The header's date of birth: the client's, as the curve data report of
  // the same test prints it.
  std::string birthDate;
};

TestDataInfo testDataInfoOf(const CouplerReportView& view);

void printTestInformation(print::Printer& printer, const TestDataInfo& info);
void printClientInformation(print::Printer& printer, const TestDataInfo& info);
// Header, information, client and parameter blocks; traps nothing.
void printTestParameters(print::Printer& printer, CouplerReportView& view);

// The whole page on `printer`; an error shows "PrintTestData_Error: ..." and
// is passed on so that the caller abandons the job.
void printTestDataOn(print::Printer& printer, CouplerReportView& view);

// Opens a job, prints the page and sends it, or abandons it after an error.
void PrintTestData(CouplerReportView& view);

}  // namespace orvalis::reports
