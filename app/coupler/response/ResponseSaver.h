// Saving the response window's test: the checks of the save command, a new
// test stored for the client and aid the window was opened for, and a
// stored test saved again with its curves rewritten whole. Each save is one
// transaction: on failure nothing of it stays and the window keeps its
// unsaved state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coupler/response/ResponseTest.h"
#include "jet/Connection.h"

namespace orvalis::response {

// The save command; true when it wrote.
bool SngTestSave(ResponseTest& w);

// The slots a save writes: checked and not captioned "<Empty>", from 0.
std::vector<int> slotsToSave(const ResponseTest& w);

// The label stored for a slot caption: the text after its first "."
// (the whole caption when it has none), cut to `length` characters.
std::string storedLabel(const std::string& caption, std::size_t length);


// Writes the rows of one slot (CurveParam, HitCurve, CurveData, CrvDistData)
// for test `tstCode`; `resave` writes the bias codes whatever they hold.
void writeSlotRows(jet::Connection& db, const ResponseTest& w, std::int64_t tstCode, int slot, bool resave);

// The two save paths, each in one transaction; false (after their box) when
// nothing was written.
bool saveSingleTestAsNew(ResponseTest& w);
bool SavesingleTest_2(ResponseTest& w);

}  // namespace orvalis::response
