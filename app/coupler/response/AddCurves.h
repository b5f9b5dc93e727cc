// The stored-curve chooser (`Ujoaddcurves`) as plain state and commands: its
// outline of stored curves by hearing aid or by test, a page of 21 records at
// a time with a step of 20, the basket of up to twelve curves, and loading the
// basket into the response window, each curve by `AddSingleCurves1` into the
// window's next slot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "coupler/response/ResponseTest.h"
#include "jet/Connection.h"
#include "shell/helpers/HookList.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::response {

inline constexpr int kChooserPage = 21;
inline constexpr int kChooserStep = 20;
inline constexpr int kBasketSize = 12;
inline constexpr int kAidView = 1;
inline constexpr int kTestView = 2;

struct BasketItem {
  std::string text;
  std::int64_t curCode = 0;
};

struct AddCurvesChooser {
  navigator::Outline outCurve;
  std::vector<BasketItem> list1;
  int list1Index = -1;
  int curveListStart = 0;
  // The test view's list (Data1), read when the chooser loads.
  std::vector<jet::Row> tests;
};

AddCurvesChooser& addCurvesChooser();
// The view the outline shows: 1 by hearing aid, 2 by test.
int& addCurvesView();

// The chooser's load: the test list, then the aid view for the test menu's
// current hearing aid (all aids of its client, that aid alone when it is in
// stock, all aids when there is none).
void loadAddCurves(AddCurvesChooser& c);
// Rebuilds the outline in `view` from the page start.
void AddCurves_DoCurveList1(AddCurvesChooser& c, int view, std::int64_t aidCode, std::int64_t clientCode);
// The outline for one individual hearing aid, its tests in the test menu's
// order of an aid's tests.
void ShowInTestOutline(AddCurvesChooser& c, std::int64_t cliAidCode);

std::string findClientInfo(jet::Connection& db, std::int64_t clientCode);
std::string findAidInfo(jet::Connection& db, std::int64_t cliAidCode);

void addcurves_Add(AddCurvesChooser& c);
void removeBasketCurve(AddCurvesChooser& c);
void clearBasket(AddCurvesChooser& c);
void showPreviousCurveList(AddCurvesChooser& c);
void showNextCurveList(AddCurvesChooser& c);
// Loads the basket into the window; true when the chooser is to close (false
// only for an empty basket).
bool loadBasket(AddCurvesChooser& c, ResponseTest& w);
void closeAddCurves(AddCurvesChooser& c);

// The record search lives with the office lists: the program's assembly
// installs how the chooser's Search reaches it.
struct AddCurvesLinks {
  // Opens the record search modally for a hearing aid of the chooser
  // (`openedBy` 5, `searchKind` 6); a found aid comes back through
  // `ShowInTestOutline`.
  std::function<void()> searchAidForCurves;
};
AddCurvesLinks& addCurvesLinks();

inline HookList hookList(const AddCurvesLinks& l) {
  static_assert(holdsHooks<AddCurvesLinks>(1), "a new link joins this list");
  return HookList("addCurvesLinks()").add("searchAidForCurves", l.searchAidForCurves);
}

// Search: the record search for one hearing aid; says so when the search is
// not installed.
void searchAidForCurves();

// Copies stored curve `curCode` into the window's next slot. False when
// nothing was loaded: the window is full, or the curve no longer exists.
bool AddSingleCurves1(ResponseTest& w, std::int64_t curCode);

// Field 16 of a curve without header codes: the target rule of a target
// curve (kinds 51 and 52) from its second header word, else "UnKnown".
struct SubtypeText {
  std::string text;
  int code = 14;
};
SubtypeText targetSubtype(const jet::Value& curveKind, std::int16_t flag1);

}  // namespace orvalis::response
