// The fixed rows of the three code tables and of the service-type list. The
// upgrade brings every office database to these rows.
#pragma once

#include <string>
#include <vector>

namespace orvalis::db {

struct CodeRow {
  int code;
  std::string name;  // exact, blanks and case included
};

struct CodeTable {
  std::string table;       // "Test Type", "CurveType", "DSLDataType"
  std::string codeColumn;  // "TstTypeNo", "CCode", "DSLDataTypeNo"
  std::string nameColumn;  // "TestType", "CType", "DSLDataType"
  std::vector<CodeRow> rows;  // in the order the upgrade handles them
};

// The three code tables in the order the upgrade handles them.
const std::vector<CodeTable>& codeTables();

// The name of a curve type as the office's curve type table holds it
// ("R. Air HTL"); "Curve type N" for a code the table has no row for.
std::string curveTypeName(int code);

// The six service kinds written when the service-type list is created.
const std::vector<CodeRow>& serviceTypeRows();

}  // namespace orvalis::db
