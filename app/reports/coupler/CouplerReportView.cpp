/*
 * Gathers what the reports need from either the coupler test window or a response window into one
 * view, and turns stored codes into readable text. Both builders get their operator and analyzer
 * texts through firstText, which queries the current database; readTestOwner makes its own queries
 * for the client and the aid. Grids, check boxes, curves and data are handed over as pointers into
 * the live windows, so a view must not outlive them.
 */
#include "reports/coupler/CouplerReportView.h"

#include <exception>

#include "coupler/CouplerTestState.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"

namespace orvalis::reports {

namespace {
// The captions window I's labels are designed with; the model holds only
// those a test kind or an opened test has replaced.
const std::pair<int, const char*> kDesignCaptions[] = {
    {52, "HFA SSPL90"},   {9, "HFA SSPL90-77"},      {51, "Response Limit"}, {50, "RTG Calc."},
    {1, "Resp. Curve Gain"}, {48, "Aid Type"},       {38, "Batt. Type"},     {37, "Batt. Current"},
    {53, "Max. SSPL."},   {11, "TeleCoil"},          {49, "Eqv. Input Noise"}, {39, "SPA FOG "},
    {16, "FOG:"},         {41, "Release Time"},      {47, "Attack Time"},    {40, "HFA Freq."}};
}  // namespace

CouplerReportView viewOfCouplerTestWindow() {
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  CouplerTestState& state = couplerTestState();
  CouplerReportView v;
  v.testState = state.testState;
  v.testCaption = cw.testWindow.caption;
  v.boxes = cw.testWindow.boxes;
  v.boxes["hOpr"] = operatorShownText(cw.perCode);
  v.boxes["DBcombo1"] = analyzerShownText(cw.insCode);
  v.label2 = cw.testWindow.label2;
  v.visible = cw.testWindow.visible;
  // emplace leaves an index that is already present alone, so a replaced caption wins: 52 becomes
  // "HFA SSPL90" only when the window holds no caption of its own for 52.
  for (const auto& [index, caption] : kDesignCaptions) v.label2.emplace(index, caption);
  v.grid1 = &cw.testWindow.grid1;
  v.grid2 = &cw.testWindow.grid2;
  v.grid5 = &cw.testWindow.grid5;
  // These are addresses of the window's own elements, so they hold only while chkCurve keeps its
  // elements in place.
  for (CurveCheckBox& box : cw.testWindow.chkCurve) v.slotBoxes.push_back(&box);
  v.vsbGraph = cw.testWindow.vsbGraph.value;
  v.crvNum = cw.testWindow.crvNum;
  v.data = &cw.dataWindow;
  v.curves = &state.tables.curveBuffer;
  v.clientCode = cw.clientCode;
  v.aidCode = cw.aidCode;
  return v;
}

// The grids, label2 and visible are not set here and keep the view's defaults. The analyzer text
// goes under "HIns", not "DBcombo1".
CouplerReportView viewOfResponseWindow(response::ResponseTest& w) {
  CouplerReportView v;
  v.testState = w.testState;
  v.testCaption = w.caption;
  v.boxes = w.boxes;
  v.boxes["hOpr"] = operatorShownText(w.perCode);
  v.boxes["HIns"] = analyzerShownText(w.insCode);
  for (CurveCheckBox& box : w.graph.crLbl1) v.slotBoxes.push_back(&box);
  v.vsbGraph = w.graph.vsbGraph.value;
  v.crvNum = w.graph.crvNum;
  v.data = &w.curves;
  v.curves = &w.tables.curveBuffer;
  v.clientCode = w.clientCode;
  v.aidCode = w.aidCode;
  return v;
}

namespace {
// The query must take one parameter and name its column "Shown". No row and a failed query both
// give an empty text.
std::string firstText(const char* sql, std::int64_t code) {
  try {
    auto db = db::currentDatabase();
    const auto rows = db->query(sql, {code});
    if (!rows.empty()) return rows.front()["Shown"].asText();
  } catch (const std::exception&) {
    // Without a database the lists show nothing either.
  }
  return {};
}
}  // namespace

std::string operatorShownText(const std::optional<std::int64_t>& perCode) {
  if (!perCode) return {};
  // In SQL, joining with NULL gives NULL, so IFNULL keeps one missing name from blanking the
  // other. The space stays: "Ann" without a last name gives "Ann ".
  return firstText("SELECT IFNULL(PerName, '') || ' ' || IFNULL(PerLastName, '') AS Shown FROM Personel WHERE PerCode = ?",
                   *perCode);
}

std::string analyzerShownText(const std::optional<std::int64_t>& insCode) {
  if (!insCode) return {};
  return firstText("SELECT IFNULL(InsModel, '') || '. SNo:  ' || IFNULL(InsSerialNo, '') AS Shown FROM Instrument "
                   "WHERE InsCode = ?",
                   *insCode);
}

// No client code, no matching client or a failed query gives nullopt; an aid that is not found
// only leaves the aid fields unset.
std::optional<TestOwner> readTestOwner(const std::optional<std::int64_t>& clientCode,
                                       const std::optional<std::int64_t>& aidCode) {
  if (!clientCode) return std::nullopt;
  try {
    auto db = db::currentDatabase();
    const auto clients =
        db->query("SELECT CliNo, CliName, CliLastName, CliBirthDate FROM Client WHERE CliCode = ?", {*clientCode});
    if (clients.empty()) return std::nullopt;
    TestOwner owner;
    const jet::Row& c = clients.front();
    auto optionalText = [](const jet::Value& value) {
      return value.isNull() ? std::nullopt : std::optional<std::string>(value.asText());
    };
    owner.clientNo = c["CliNo"].isNull() ? std::string() : c["CliNo"].asText();
    owner.firstName = optionalText(c["CliName"]);
    owner.lastName = optionalText(c["CliLastName"]);
    owner.birthDate = optionalText(c["CliBirthDate"]);
    if (aidCode) {
      // aidCode is matched against CliAidCode, the client's own aid record, whose AidCode then
      // leads to the model. The inner join gives no row if either record is missing.
      const auto aids = db->query(
          "SELECT HearingAid.AidModel, HearingAid.AidType, CliAid.AidSerialNo, CliAid.AidEar FROM CliAid "
          "JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode WHERE CliAid.CliAidCode = ?",
          {*aidCode});
      if (!aids.empty()) {
        owner.aidModel = optionalText(aids.front()["AidModel"]);
        owner.aidType = optionalText(aids.front()["AidType"]);
        owner.aidSerialNo = optionalText(aids.front()["AidSerialNo"]);
        owner.aidEar = optionalText(aids.front()["AidEar"]);
      }
    }
    return owner;
  } catch (const std::exception&) {
    // A failure in the aid query lands here too, and drops the client details already read.
    return std::nullopt;
  }
}

}  // namespace orvalis::reports
