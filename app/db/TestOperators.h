// The operator a test names, as a person types the name into a test window's
// operator box. A person is one person whatever the letter case and the
// blanks at the ends of the name: "ayşe ışık" and "Ayşe IŞIK " are the
// "Ayşe IŞIK" of the personnel, compared as the personnel window's duplicate
// check compares names. A name that no one of the personnel has is added by
// the save of the test that names it, in that save's transaction: a name
// typed into a test that is never saved adds no one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "jet/Connection.h"

namespace orvalis::db {

// A person's name as every operator list shows it and a typed operator is
// compared with: first and last name, without the blank a missing last name
// leaves (an SQL expression over Personel's columns). NOCASE: the A to Z of
// a name compare by the column's own rule, as they do on the name columns
// themselves.
inline constexpr const char* kPersonShownName =
    "(TRIM(IFNULL(PerName, '') || ' ' || IFNULL(PerLastName, '')) COLLATE NOCASE)";

struct TestOperator {
  std::int64_t code = 0;  // PerCode; 0 when the name is empty or cannot be held
  std::string name;       // first and last name as the personnel holds them
};

// The live person named `typed`, or none (code 0). Where an older office
// holds several people whose names compare alike, the one picked from the
// list (`picked`, a PerCode) is kept, else the one spelt exactly as typed,
// else the lowest code.
TestOperator personnelNamed(jet::Connection& db, std::string_view typed, std::int64_t picked = 0);

// The person named `typed` (as personnelNamed finds them), added to the
// personnel when there is none: the first name is the text before the first
// blank, the last name the text after it (a name of one word has no last
// name). An empty name gives code 0 and an empty name; a name too long for
// the personnel's columns is named by the test as typed, with no person
// added (code 0). Throws jet::DbError.
TestOperator operatorForTest(jet::Connection& db, std::string_view typed, std::int64_t picked = 0);

}  // namespace orvalis::db
