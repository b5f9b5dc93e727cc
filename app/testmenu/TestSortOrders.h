// The four sort orders of the test menu's outlines. The settings file and the
// sort window hold them as ORDER BY texts; here each becomes an ORDER BY
// clause built only from the columns its query has. A text naming anything
// else is refused and the order's default is used in its place, so a bad
// setting never reaches the SQL and never empties an outline.
#pragma once

#include <string>
#include <string_view>

namespace orvalis::navigator {

enum class TestSortOrder { Client, Aid, ClientTests, AidTests };

// " cliLastName, cliName ", " aidModel, aidSerialNo ", " tstDate, tstTime ".
std::string_view defaultSortOrderText(TestSortOrder order);

// The text held program-wide for the order (empty when never read).
std::string heldSortOrderText(TestSortOrder order);

// "ORDER BY ..." for `text` (which may begin with "Order By", as the sort
// window's clause does); the default order's clause when `text` names an
// unknown column or is not an order list.
std::string orderByClause(TestSortOrder order, std::string_view text);

// The same for the order's held text.
std::string orderByClause(TestSortOrder order);

}  // namespace orvalis::navigator
