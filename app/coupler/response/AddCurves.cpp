/*
 * Lists stored curves in an outline, collects chosen ones in a basket and copies them from the
 * database into the slots of the response window. Loading the chooser resets it, reads the test
 * list and builds the first outline; adding takes the curve code from the selected line's key, and
 * loading the basket hands those codes one by one to the copying routine before the chooser is
 * emptied. The view number is shared state: it tells at which outline level the curves stand, so
 * it has to agree with the outline last built.
 */
#include "coupler/response/AddCurves.h"
#include "coupler/StoredCurveRows.h"

#include <algorithm>
#include <exception>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/response/ResponseOpener.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/helpers/NotInstalled.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestSortOrders.h"

namespace orvalis::response {

namespace {


// A subquery with LIMIT 1 instead of a join: a test yields one row whatever the type table holds,
// and a test of unknown type stays listed with a null TestType.
constexpr const char* kTestTypeName =
    "(SELECT t.TestType FROM \"Test Type\" t WHERE t.TstTypeNo = Test.TstTypeNo LIMIT 1) AS TestType";

// Curves of a test that can be chosen: not deleted, of a kind the CurveType
// table knows, and not one of the parameter-only kinds.
constexpr const char* kCurvesOfTest =
    "SELECT CurveParam.CurCode, CurveType.CType AS CType, HitCurve.HcSrcType AS HcSrcType, "
    "HitCurve.HcCurveVal AS HcCurveVal, HitCurve.HcSrcAmp AS HcSrcAmp "
    "FROM CurveParam JOIN CurveType ON CurveType.CCode = CurveParam.CurType "
    "LEFT JOIN HitCurve ON HitCurve.CurCode = CurveParam.CurCode "
    "WHERE CurveParam.TstCode = ? AND CurveParam.CurDel = 0 AND CurveType.CCode NOT IN (60, 70, 71, 72, 73, 74, 75, 80, 90) "
    "ORDER BY CurveParam.CurCode, CurveParam.CurType";

// A number 0 is not empty here, so callers for whom 0 means "none" have to test for it themselves.
bool empty(const jet::Value& v) { return v.isNull() || (v.isText() && v.asText().empty()); }
std::string text(const jet::Value& v) { return v.isNull() ? std::string() : storedValueText(v); }

std::string aidLineText(const jet::Row& r) {
  std::string parts;
  if (!empty(r["AidModel"])) parts += " Model: " + text(r["AidModel"]) + ".";
  if (!empty(r["AidSerialNo"])) parts += " S/N: " + text(r["AidSerialNo"]) + ".";
  if (!empty(r["AidEar"])) parts += ". Ear: " + text(r["AidEar"]);
  const jet::Value& owner = r["CliCode"];
  // A client code of null, empty text or integer 0 means the aid has no client. Such an aid gets
  // no leading star, which marks the aids that belong to someone.
  const bool hasClient = !empty(owner) && !(owner.isInteger() && owner.asInteger() == 0);
  if (!hasClient) return parts;
  std::string line = "*" + parts;
  if (!empty(r["CliName"])) {
    line += ". Client: " + text(r["CliName"]);
    // The last name is looked at only when there is a first name; a client with a last name alone
    // is shown by the star only.
    if (!empty(r["CliLastName"])) line += " " + text(r["CliLastName"]);
  }
  return line;
}

// Type 2 is "comp", whether stored as a number or as the text "2". Text that is no number falls
// back to -1 and so to "ptone", while a missing type is blank in the aid view and "ptone" in the
// test view.
std::string sourceWord(const jet::Value& srcType, bool aidView) {
  const bool comp = !empty(srcType) && parseNumber(text(srcType)).value_or(-1) == 2;
  if (comp) return "comp";
  if (aidView && empty(srcType)) return " ";
  return "ptone";
}

// A missing type, value or amplitude is left out together with its punctuation, unlike in the test
// view's line. The source word is always written, as a blank when unknown.
std::string aidViewCurveText(const jet::Row& r) {
  std::string line;
  if (!empty(r["CType"])) line += " " + text(r["CType"]) + ":";
  line += " " + sourceWord(r["HcSrcType"], true) + ".";
  if (!empty(r["HcCurveVal"])) line += " " + text(r["HcCurveVal"]) + ".";
  if (!empty(r["HcSrcAmp"])) line += " Src: " + text(r["HcSrcAmp"]) + ".";
  return line;
}

// Fixed layout: a REUR curve without a HitCurve row reads "REUR: ptone. . Src: ", the empty parts
// keeping their places.
std::string testViewCurveText(const jet::Row& r) {
  return text(r["CType"]) + ": " + sourceWord(r["HcSrcType"], false) + ". " + text(r["HcCurveVal"]) +
         ". Src: " + text(r["HcSrcAmp"]);
}

// The curve code goes in as the line's key, which is what the basket later loads by. `level` must
// be the one `addcurves_Add` accepts for the view: 4 by aid, 3 by test.
void addCurveLines(jet::Connection& db, navigator::Outline& outline, std::int64_t tstCode, int level, bool aidView) {
  for (const jet::Row& curve : db.query(kCurvesOfTest, {tstCode}))
    outline.add(aidView ? aidViewCurveText(curve) : testViewCurveText(curve), level, curve["CurCode"].asInteger(), 1);
}

std::string codeBoxText(const std::string& prefix, const std::exception& e) {
  const ErrorInfo info = ErrorInfo::from(e);
  return prefix + info.description + ". " + std::to_string(info.number);
}

// Null and text that is no number give nullopt, so the caller skips the lookup. Numeric text is
// cut to its whole part, "17" giving 17; a code of 0 is still a code and is looked up.
std::optional<std::int64_t> codeOf(const jet::Value& v) {
  if (v.isNull()) return std::nullopt;
  if (v.isInteger()) return v.asInteger();
  if (auto n = parseNumber(v.asText())) return static_cast<std::int64_t>(*n);
  return std::nullopt;
}

}  // namespace

AddCurvesChooser& addCurvesChooser() {
  static AddCurvesChooser chooser;
  return chooser;
}

// Returned by reference so the outline builders can set it and `addcurves_Add` and the paging
// commands can read it.
int& addCurvesView() {
  static int view = kAidView;
  return view;
}

// A failed query is reported here and gives an empty string, as an unknown client does, so one bad
// record does not stop the outline being built.
std::string findClientInfo(jet::Connection& db, std::int64_t clientCode) {
  std::string result;
  try {
    const auto rows = db.query("SELECT CliName, CliLastName FROM Client WHERE CliCode = ?", {clientCode});
    if (rows.empty()) return result;
    result = text(rows.front()["CliName"]) + " " + text(rows.front()["CliLastName"]);
  } catch (const std::exception& e) {
    messageBox(codeBoxText("findClientInfo_Error: ", e));
  }
  return result;
}

std::string findAidInfo(jet::Connection& db, std::int64_t cliAidCode) {
  std::string result;
  try {
    const auto rows = db.query("SELECT * FROM CliAid WHERE CliAidCode = ?", {cliAidCode});
    if (rows.empty()) return result;
    const jet::Row& aid = rows.front();
    // The text grows from the middle: the serial number replaces this blank, the ear is appended
    // and the model is put in front, as in "Model: A. S/N: 123. Ear: L". If the model query fails,
    // the part built so far is still returned.
    result = " ";
    if (!empty(aid["AidSerialNo"])) result = "S/N: " + text(aid["AidSerialNo"]);
    if (!empty(aid["AidEar"])) result += ". Ear: " + text(aid["AidEar"]);
    const auto models = db.query("SELECT AidModel FROM HearingAid WHERE AidCode = ?", {aid["AidCode"]});
    if (!models.empty()) result = "Model: " + text(models.front()["AidModel"]) + ". " + result;
  } catch (const std::exception& e) {
    messageBox(codeBoxText("findAidInfo_Error: ", e));
  }
  return result;
}

// Empties the outline, then fills it with one page of records and their curves. The two codes
// filter the aid view only; the test view pages through `c.tests`, which has to be loaded
// beforehand. An error is reported, and lines added before it stay in the outline.
void AddCurves_DoCurveList1(AddCurvesChooser& c, int view, std::int64_t aidCode, std::int64_t clientCode) {
  HourglassScope busy;
  c.outCurve.clear();
  try {
    auto db = db::currentDatabase();
    if (view == kAidView) {
      addCurvesView() = kAidView;
      c.outCurve.add("Hearing Aids", 1);
      std::string sql =
          "SELECT HearingAid.AidModel, CliAid.*, Client.CliName, Client.CliLastName, Client.CliBirthDate, "
          "Manufacturer.ManName FROM CliAid JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
          "LEFT JOIN Client ON Client.CliCode = CliAid.CliCode "
          "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode WHERE HearingAid.AidDel = 0 ";
      jet::Params params;
      // An aid without a client is listed alone, an aid with a client brings in all aids of that
      // client, and no aid code means no filter, whatever the client code. Each "?" added to the
      // SQL needs its parameter pushed in the same branch.
      if (aidCode > 0 && clientCode <= 0) {
        sql += "AND CliAid.CliAidCode = ? ";
        params.push_back(aidCode);
      } else if (aidCode > 0) {
        sql += "AND CliAid.CliCode = ? ";
        params.push_back(clientCode);
      }
      // Every page runs the whole query again and cuts its rows out, so the order must be the same
      // each time; the aid code settles ties between equal models.
      sql += "ORDER BY Manufacturer.ManName, HearingAid.AidModel, CliAid.CliAidCode";
      const auto aids = db->query(sql, params);
      // Clamping keeps the indexes inside the result: with 50 aids and a start of 40 the page is
      // rows 40 to 49, and a start past the end shows the heading alone. Since a page is one
      // longer than the step, the last record of a full page opens the next.
      const int first = std::min(c.curveListStart, static_cast<int>(aids.size()));
      const int last = std::min(first + kChooserPage, static_cast<int>(aids.size()));
      const std::string tests = std::string("SELECT Test.*, ") + kTestTypeName +
                                " FROM Test WHERE Test.CliAidCode = ? AND Test.TstDel = 0 AND Test.TstTypeNo <> 1 "
                                "ORDER BY Test.TstTypeNo, Test.TstDate";
      for (int i = first; i < last; ++i) {
        const jet::Row& aid = aids[static_cast<std::size_t>(i)];
        const std::int64_t code = aid["CliAidCode"].asInteger();
        c.outCurve.add(aidLineText(aid), 2, code);
        // Tests and curves are queried per aid and per test, so the page size is what bounds the
        // number of queries.
        for (const jet::Row& test : db->query(tests, {code})) {
          const std::int64_t tst = test["TstCode"].asInteger();
          c.outCurve.add("TEST - " + text(test["TestType"]) + " - " + navigator::outlineDateText(test["TstDate"]) +
                             " - " + navigator::outlineTimeText(test["TstTime"]),
                         3, tst, 2);
          addCurveLines(*db, c.outCurve, tst, 4, true);
        }
      }
    } else {
      addCurvesView() = kTestView;
      c.outCurve.add("Tests", 1, 0);
      // The rows were read when the chooser loaded; tests stored since then do not appear until it
      // is loaded again.
      const int first = std::min(c.curveListStart, static_cast<int>(c.tests.size()));
      const int last = std::min(first + kChooserPage, static_cast<int>(c.tests.size()));
      for (int i = first; i < last; ++i) {
        const jet::Row& test = c.tests[static_cast<std::size_t>(i)];
        const auto client = codeOf(test["CliCode"]);
        const auto aid = codeOf(test["CliAidCode"]);
        const std::string clientText = client ? findClientInfo(*db, *client) : std::string();
        const std::string aidText = aid ? findAidInfo(*db, *aid) : std::string();
        std::string line = text(test["TestType"]) + " - " + navigator::outlineDateText(test["TstDate"]);
        // Tests of type 1 belong to a client without an aid, so the aid part is dropped. A null
        // type counts as 0 and gets the line with both parts.
        if (test["TstTypeNo"].asInteger(0) == 1) line += ". Client: " + clientText;
        else line += ". Aid: " + aidText + ". Client: " + clientText;
        const std::int64_t tst = test["TstCode"].asInteger();
        c.outCurve.add(line, 2, tst);
        addCurveLines(*db, c.outCurve, tst, 3, false);
      }
    }
    if (c.outCurve.count() > 0) c.outCurve.line(0).expanded = true;
  } catch (const std::exception& e) {
    // The busy pointer is cleared before the box opens, because the box waits for the operator
    // while `busy` is still in scope.
    clearMousePointers();
    messageBox(codeBoxText("AddCurves_DoCurveList1_Error: ", e), BoxIcon::Exclamation);
  }
}

AddCurvesLinks& addCurvesLinks() {
  static AddCurvesLinks links;
  return links;
}

void searchAidForCurves() {
  if (addCurvesLinks().searchAidForCurves) addCurvesLinks().searchAidForCurves();
  else showNotInstalled("The record search window");
}

// Puts one aid with its tests and curves in the outline at the levels the aid view uses (2, 3 and
// 4), so `addcurves_Add` works on it unchanged. The page start and the basket are left alone.
void ShowInTestOutline(AddCurvesChooser& c, std::int64_t cliAidCode) {
  try {
    c.outCurve.clear();
    c.outCurve.add("Hearing Aids", 1);
    auto db = db::currentDatabase();
    const auto aids = db->query(
        "SELECT HearingAid.AidModel, CliAid.*, Client.CliName, Client.CliLastName FROM CliAid "
        "JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode LEFT JOIN Client ON Client.CliCode = CliAid.CliCode "
        "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode "
        "WHERE HearingAid.AidDel = 0 AND CliAid.CliAidCode = ?",
        {cliAidCode});
    // An unknown aid, or one whose model is deleted, leaves the heading alone and the view number
    // as it was.
    if (aids.empty()) return;
    c.outCurve.add(aidLineText(aids.front()), 2, cliAidCode);
    const auto tests = db->query(std::string("SELECT Test.*, ") + kTestTypeName +
                                     " FROM Test WHERE Test.CliAidCode = ? AND Test.TstDel = 0 "
                                     "AND Test.TstTypeNo <> 1 " +
                                     navigator::orderByClause(navigator::TestSortOrder::AidTests),
                                 {cliAidCode});
    for (const jet::Row& test : tests) {
      const std::int64_t tst = test["TstCode"].asInteger();
      std::string line = "Test: " + text(test["TestType"]);
      if (!empty(test["TstDate"])) line += " - " + navigator::outlineDateText(test["TstDate"]);
      if (!empty(test["TstTime"])) line += " - " + navigator::outlineTimeText(test["TstTime"]);
      c.outCurve.add(line, 3, tst, 2);
      for (const jet::Row& curve : db->query(kCurvesOfTest, {tst})) {
        std::string curveLine = "Curve: " + text(curve["CType"]);
        // The comment is not among the columns of `kCurvesOfTest`, so it is read curve by curve.
        const auto comment = db->scalar("SELECT CurComment FROM CurveParam WHERE CurCode = ?", {curve["CurCode"]});
        if (!empty(comment)) curveLine += ". " + text(comment);
        c.outCurve.add(curveLine, 4, curve["CurCode"].asInteger(), 1);
      }
    }
    // Without tests the outline has levels 1 and 2 only, which cannot be added in either view, so
    // the view number need not change.
    if (!tests.empty()) addCurvesView() = kAidView;
    c.outCurve.line(0).expanded = true;
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("ShowInTestOutline_Error: " + std::to_string(info.number) + ": " + info.description);
  }
}

void loadAddCurves(AddCurvesChooser& c) {
  // The chooser is one lasting object; assigning a new one drops the basket, selection and page
  // start of the previous use.
  c = AddCurvesChooser{};
  HourglassScope busy;
  try {
    auto db = db::currentDatabase();
    // Type 1 tests are kept here, though the aid view leaves them out; type 15 is what this list
    // omits.
    c.tests = db->query(std::string("SELECT Test.*, ") + kTestTypeName +
                        " FROM Test WHERE Test.TstDel = 0 AND Test.TstTypeNo <> 15 ORDER BY Test.TstTypeNo, Test.TstDate");
    c.curveListStart = 0;
    addCurvesView() = kAidView;
    const navigator::RecordSet& aids = navigator::testMenuState().data2;
    if (aids.hasCurrent()) {
      const std::int64_t aidCode = aids.currentCode("CliAidCode").value_or(0);
      const auto clientCode = aids.currentCode("CliCode");
      // A missing client is passed as 0, which makes the list builder show that aid alone.
      AddCurves_DoCurveList1(c, kAidView, aidCode, clientCode ? *clientCode : 0);
    } else {
      AddCurves_DoCurveList1(c, kAidView, 0, 0);
    }
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(codeBoxText("Form_Load_ERROR: ", e));
  }
}

void addcurves_Add(AddCurvesChooser& c) {
  try {
    const int sel = c.outCurve.selected();
    if (sel < 0) return;
    const navigator::OutlineLine& line = c.outCurve.line(sel);
    // Headings, aids and tests are ignored silently. The curve level depends on the view because
    // the test view has no level for aids.
    if (line.level != (addCurvesView() == kTestView ? 3 : 4)) return;
    if (static_cast<int>(c.list1.size()) >= kBasketSize) {
      messageBox(std::string("You can only add up to 12 curves for one specific test. ") +
                 "To add different curves you should remove some other selected ones " + "from the basket. ");
      return;
    }
    // The number in front is the item's position, which `removeBasketCurve` later replaces.
    // Nothing checks for duplicates, so a curve added twice takes two places.
    c.list1.push_back({std::to_string(c.list1.size() + 1) + ". " + line.text, line.key});
  } catch (const std::exception& e) {
    messageBox(codeBoxText("addcurves_Add_ERROR: ", e));
  }
}

void removeBasketCurve(AddCurvesChooser& c) {
  if (c.list1Index < 0 || c.list1Index >= static_cast<int>(c.list1.size())) return;
  c.list1.erase(c.list1.begin() + c.list1Index);
  // The index would now point at the following item, so the selection is dropped.
  c.list1Index = -1;
  for (std::size_t i = 0; i < c.list1.size(); ++i) {
    const std::string& t = c.list1[i].text;
    // Only the part before the first dot, the old position, is exchanged: after the first item is
    // removed, "2. REUR: ptone" becomes "1. REUR: ptone". Dots later in the text are untouched.
    const std::size_t dot = t.find('.');
    c.list1[i].text = std::to_string(i + 1) + "." + (dot == std::string::npos ? t : t.substr(dot + 1));
  }
}

void clearBasket(AddCurvesChooser& c) {
  c.list1.clear();
  c.list1Index = -1;
}

void showPreviousCurveList(AddCurvesChooser& c) {
  c.curveListStart = std::max(0, c.curveListStart - kChooserStep);
  // Codes of 0 lift the filter, so paging in the aid view runs through all aids, not just those of
  // the client shown at loading.
  AddCurves_DoCurveList1(c, addCurvesView(), 0, 0);
}

void showNextCurveList(AddCurvesChooser& c) {
  c.curveListStart += kChooserStep;
  AddCurves_DoCurveList1(c, addCurvesView(), 0, 0);
}

// Copies the basket in order until it is done or the window is full. A curve that
// `AddSingleCurves1` refuses is passed over and the next one tried. After an error the chooser is
// closed as well, so the basket is gone either way.
bool loadBasket(AddCurvesChooser& c, ResponseTest& w) {
  if (c.list1.empty()) return false;
  HourglassScope busy;
  try {
    bool full = false;
    for (const BasketItem& item : c.list1) {
      if (w.graph.usedSlotCount >= kSlots) {
        messageBox(std::string("Some curves in the basket cannot be added. Only 12 curves can ") + "displayed at a time. ");
        full = true;
        break;
      }
      AddSingleCurves1(w, item.curCode);
    }
    // Skipped when the window filled up before the end of the basket.
    if (!full) writeParametersOfList(w);
    w.curvesChangedFlag = true;
    w.testSavedFlag = false;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(codeBoxText("Add Curves_Error: ", e));
  }
  closeAddCurves(c);
  return true;
}

void closeAddCurves(AddCurvesChooser& c) {
  c.tests.clear();
  c.list1.clear();
  c.list1Index = -1;
  c.outCurve.clear();
}

// Decides by the top four bits of the word, the rest being ignored: 0x1234 gives POGO, 22, and
// -8192, which is 0xE000, gives Other, 27. A null kind counts as 0 and so as no target.
SubtypeText targetSubtype(const jet::Value& curveKind, std::int16_t flag1) {
  const std::int64_t kind = curveKind.isNull() ? 0 : curveKind.asInteger(0);
  if (kind != 51 && kind != 52) return {"UnKnown", 14};
  switch (static_cast<std::uint16_t>(flag1) & 0xF000) {
    case 0x0000: return {"NAL-R", 21};
    case 0x1000: return {"POGO", 22};
    case 0x2000: return {"BERGER", 23};
    case 0x3000: return {"1/3 Gain", 24};
    case 0x4000: return {"1/2 Gain", 25};
    case 0x5000: return {"2/3 Gain", 26};
    case 0xE000: return {"Other", 27};
    case 0xF000: return {"Direct", 28};
    default: return {"UnKnown", 14};
  }
}

bool AddSingleCurves1(ResponseTest& w, std::int64_t curCode) {
  // A full window takes nothing; the counter never passes the last slot.
  if (w.graph.usedSlotCount >= kSlots) {
    SetRange3(w);
    return false;
  }
  try {
    auto db = db::currentDatabase();
    const auto curves = db->query(
        "SELECT CurveParam.*, CurveType.CType AS CType, CurveType.CCode AS CCode FROM CurveParam "
        "LEFT JOIN CurveType ON CurveType.CCode = CurveParam.CurType WHERE CurveParam.CurCode = ? "
        "ORDER BY CurveParam.CurType",
        {curCode});
    if (curves.empty()) return false;  // deleted since it was chosen
    const jet::Row& curve = curves.front();
    // `n` counts from 1 and addresses the header and information tables; `slot` counts from 0 and
    // addresses the buffer, the check boxes and the grid columns. The third curve has n = 3 and
    // slot = 2.
    const int n = ++w.graph.usedSlotCount;
    const int slot = n - 1;
    CurveHeaderWords& header = w.tables.curveHeaderTable.at(n);
    // Null or non-numeric columns leave the word as it stands. A value that does not fit 16 bits,
    // such as 40000, raises an overflow error that ends the load with a message instead of being
    // stored wrapped.
    for (int k = 0; k < 8; ++k) {
      const jet::Value& v = curve[curveHeaderColumns[k]];
      if (v.isNull()) continue;
      const auto number = v.isInteger() || v.isReal() ? std::optional<double>(v.asReal()) : parseNumber(v.asText());
      if (!number) continue;
      const double whole = roundToEvenWhole(*number);
      if (whole < -32768 || whole > 32767) throw NumberedError(6, "Overflow");
      header[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(whole);
    }
    const auto points = db->query(
        "SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? ORDER BY CurCode, CurDatXVal", {curCode});
    const auto distortion = db->query(
        "SELECT CDDatXVal, CDDatYVal FROM CrvDistData WHERE CurCode = ? ORDER BY CurCode, CDDatXVal", {curCode});
    const auto hit = db->query("SELECT * FROM HitCurve WHERE CurCode = ? ORDER BY CurCode, HcCType", {curCode});

    CurveInfoTable& info = w.tables.curveInfoTable;
    // A HitCurve row supplies the curve information when there is one, the first by HcCType.
    // Otherwise the label comes from the curve type and the subtype from `header[1]`, so the
    // header words must be loaded before this point.
    if (!hit.empty()) {
      loadHitCurveParams(info, static_cast<std::int16_t>(n), hit.front(), *db, w.testState);
    } else {
      ClearCrvInfo(info, static_cast<std::int16_t>(n));
      CurveInfoField& type = info.entry(n).field(15);
      type.text = curve["CType"].isNull() ? std::optional<std::string>() : std::optional<std::string>(curve["CType"].asText());
      type.code = curve["CCode"];
      const SubtypeText sub = targetSubtype(type.code, header[1]);
      info.entry(n).field(16).text = sub.text;
      info.entry(n).field(16).code = static_cast<long long>(sub.code);
    }
    const std::string label = info.entry(n).field(15).text.value_or(std::string());

    // The buffer has a fixed number of points per slot, so further points are dropped. With no
    // points the grid columns and the buffer are not touched.
    const int count = std::min(static_cast<int>(points.size()), curvePointSlots);
    GridModel& g4 = w.curves.grid4;
    GridModel& g6 = w.curves.grid6;
    const int col = frequencyColumn(slot);
    if (count > 0) {
      // The grid only grows, because other slots may hold longer curves than this one.
      if (g4.rows() < g4.fixedRows() + count) g4.setRows(g4.fixedRows() + count);
      const std::string heading = label.empty() ? "Curve " + std::to_string(n) : label;
      try {
        g4.setTextMatrix(0, col, heading);
        g6.setTextMatrix(0, col, heading);
      } catch (const std::exception&) {
      }
      // Cleared before filling: a 40-point curve would otherwise leave the lower rows of a longer
      // predecessor standing below it.
      ClearGridCol(g4, g4.fixedRows(), col);
      ClearGridCol(g6, g6.fixedRows(), col);
      CurvePoints& buffer = w.tables.curveBuffer[static_cast<std::size_t>(slot)];
      for (int k = 0; k < count; ++k) {
        const jet::Row& p = points[static_cast<std::size_t>(k)];
        g4.setTextMatrix(g4.fixedRows() + k, col, storedValueText(p.at(0)));
        g4.setTextMatrix(g4.fixedRows() + k, col + 1, storedValueText(p.at(1)));
        // The grid holds the points as text and the buffer as numbers; a null coordinate stays
        // nullopt, so it cannot be taken for a real 0.
        buffer[static_cast<std::size_t>(k)] = {p.at(0).isNull() ? std::nullopt : std::optional<double>(p.at(0).asReal()),
                                               p.at(1).isNull() ? std::nullopt : std::optional<double>(p.at(1).asReal())};
      }
    }
    const int m = static_cast<int>(distortion.size());
    if (m > 0) {
      if (g6.rows() < g6.fixedRows() + m) g6.setRows(g6.fixedRows() + m);
      for (int k = 0; k < m; ++k) {
        const jet::Row& p = distortion[static_cast<std::size_t>(k)];
        if (!empty(p.at(0))) g6.setTextMatrix(g6.fixedRows() + k, col, storedValueText(p.at(0)));
        if (!empty(p.at(1))) g6.setTextMatrix(g6.fixedRows() + k, col + 1, storedValueText(p.at(1)));
      }
    }
    if (static_cast<int>(w.curves.list2.size()) >= kSlots) w.curves.list2.erase(w.curves.list2.begin());
    else w.curves.list2.push_back({std::to_string(n) + ". " + label, n});

    CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(slot)];
    box.caption = label.empty() ? std::to_string(n) + ".Curve - " + std::to_string(n) : label;
    box.visible = true;
    {
      // The guard covers just the ticking and is gone before `SetRange3` runs, which comes last,
      // when grids, buffer and check box are filled.
      QuietGraphControls quiet;
      box.ticked = true;
    }
    SetRange3(w);
    return true;
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("AddSingleCurves1_Error: " + std::to_string(info.number) + ". " + info.description);
    return false;
  }
}

}  // namespace orvalis::response
