// The form in which a client's names and numbers are compared, stored and
// indexed beside the client: what a person types, without the blanks at its
// ends (typedName), every letter folded by the office's one case rule
// (letters::foldCase: I, ı, İ and i alike, ß as ss). The duplicate
// questions of a client save and the imports' look-ups of a client by name
// or number find the clients holding a form through its index, in the same
// time in any size of office, whatever letters the name holds.
//
// The forms live in the table ClientCompared, one row per client. Triggers
// on Client, which need nothing of this program, mark a client's row as
// waiting whenever any program adds the client or changes one of the four
// texts; the program fills waiting rows (fillWaitingComparedForms) before
// it looks. A client still waiting when a look-up runs (written meanwhile
// by another workstation) is compared through its own texts, so no client
// is ever missed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/QueryBuilder.h"
#include "jet/Connection.h"

namespace orvalis::db {

// The compared form of a typed identifier; the empty text for none.
std::string comparedForm(std::string_view typed);

// Gives a file that lacks them the table, its indexes and the triggers
// (triggers made again when they do not name the texts the file's Client
// table holds now), and fills the forms of every client whose row waits (of
// all of them, the first time). Throws jet::DbError.
void addComparedForms(jet::Connection& db);

// Fills the forms of the clients written since they were last filled, in a
// transaction of its own (or the caller's): quick when none waits. It never
// waits for another workstation: with the office held by one (or not to be
// written) it leaves them for the next look, which compares those clients
// through their own texts, and answers false. Throws jet::DbError.
bool fillWaitingComparedForms(jet::Connection& db);

// The clients whose every named Client column (CliName, CliLastName, CliNo,
// CliSocSec) holds the text given, compared in their compared forms (an
// empty text finds those holding none): "<key> IN (...)", `key` being the
// query's expression of the client's code ("CliCode", "c.CliCode"), the
// values appended to `params`. In a file without the forms (one that could
// not be upgraded) the texts themselves are compared.
std::string clientsHolding(jet::Connection& db, const std::string& key, const std::vector<SameText>& texts,
                           jet::Params& params);

}  // namespace orvalis::db
