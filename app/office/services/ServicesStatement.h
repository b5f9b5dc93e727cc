// The printed statement of a client's account, "Client's Services and
// Payments": the rows of the client services list as the window shows them,
// then the total of the charges and the balance, under the office page header
// with the client box. It reads nothing from the database.
#pragma once

#include <string>
#include <vector>

#include "print/Printer.h"
#include "shell/report/ReportHeader.h"

namespace orvalis::office {

// One printed row: the "Type" text and the cells of the other four columns.
struct StatementRow {
  std::string type, date, credit, charge, explanation;
};

struct StatementInput {
  std::vector<StatementRow> rows;
  // The list's five column titles, printed as the table's header band.
  std::vector<std::string> columnTitles = {"Type", "Date", "Credit", "Charge", "Explanation"};
  std::string totalCharges;  // as the window shows it
  std::string balance;
  ReportClientBlock client;
};

inline constexpr const char* kStatementTitle = "Client's Services and Payments";

// Prints and ends one statement. On a failure the document is aborted, the
// box "PrnServices_Error: ..." shown, and false returned.
bool PrnServices(print::Printer& printer, const StatementInput& input);

}  // namespace orvalis::office
