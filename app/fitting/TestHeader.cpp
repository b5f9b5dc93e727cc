#include "fitting/TestHeader.h"

#include "db/TestOperators.h"
#include "db/TextDates.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/MeasuredTables.h"
#include "fitting/TestSession.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

const std::string kOperators = std::string("SELECT PerCode AS Code, ") + db::kPersonShownName +
                               " AS Shown FROM Personel WHERE PerDel = 0 ORDER BY PerName, PerLastName";
constexpr const char* kAnalyzers =
    "SELECT DISTINCT InsCode AS Code, InsModel || '. Sn:  ' || InsSerialNo AS Shown FROM Instrument "
    "WHERE InsDel = 0 AND (InsType = 'Analyzer' OR InsType = 'Audiometer & Analyzer') ORDER BY InsModel, InsSerialNo";
constexpr const char* kAudiometers =
    "SELECT DISTINCT InsCode AS Code, InsModel || '. Sn:  ' || InsSerialNo AS Shown FROM Instrument "
    "WHERE InsDel = 0 AND (InsType = 'Audiometer' OR InsType = 'Audiometer & Analyzer') ORDER BY InsModel, InsSerialNo";

void fill(ListControl& list, const char* sql) {
  const std::string text = list.Text;
  list.clear();
  for (const jet::Row& r : fittingDatabase()->query(sql))
    list.addItem(r["Shown"].asText(), static_cast<std::int32_t>(r["Code"].asInteger()));
  list.Text = text;
}

// The shown text of the row with that code; found false when there is none.
bool find(const ListControl& list, std::int32_t code, std::string& shown) {
  if (code <= 0) return false;
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.itemData[static_cast<std::size_t>(i)] == code) {
      shown = list.items[static_cast<std::size_t>(i)];
      return true;
    }
  return false;
}

bool pick(const ListControl& list, std::int32_t& code, std::string& shown) {
  if (!list.hasSelection()) return false;
  code = list.selectedData();
  shown = list.items[static_cast<std::size_t>(list.ListIndex)];
  return true;
}

}  // namespace

void initDSLListDatabases() {
  FittingWindowModel& w = fittingWindowModel();
  fill(w.HOpr, kOperators.c_str());
  fill(w.HAnalyzer, kAnalyzers);
  fill(w.HAudiometer, kAudiometers);
}

void DSL_ShowTestHeader() {
  FittingWindowModel& w = fittingWindowModel();
  FittingSession& s = fittingState().session;
  w.HAnalyzer.Text = s.DSLAnalyzerName;
  w.HAudiometer.Text = s.DSLAudiometerName;
  w.HOpr.Text = s.DSLOperatorName;
  w.mnuSaveAsNew.Enabled = s.DSLTestStored != 0;
  w.TestComment.Text = s.DSLCurrentEar == 1 ? s.DSLCommentRight : s.DSLCommentLeft;
  w.tstLSDate.Text = s.DSLLastSaveDate;
  w.tstDate.Text = s.DSLTestDate;
  w.tstDate.Typed = false;
  initDSLListDatabases();
  std::string shown;
  s.DSLOperatorName = find(w.HOpr, s.DSLOperatorCode, shown) ? shown : std::string();
  w.HOpr.Text = s.DSLOperatorName;
  // An instrument code that no row matches shows no instrument at all, never
  // the one of the test shown before.
  s.DSLAnalyzerName = find(w.HAnalyzer, s.DSLInsCode_2, shown) ? shown : std::string();
  w.HAnalyzer.Text = s.DSLAnalyzerName;
  s.DSLAudiometerName = find(w.HAudiometer, s.DSLInsCode_1, shown) ? shown : std::string();
  w.HAudiometer.Text = s.DSLAudiometerName;
}

std::string clientAgeText(int ageMonths) {
  if (ageMonths >= 0 && ageMonths <= 60) return std::to_string(ageMonths);
  return "Adult";
}

void showTestDateTime() {
  // The test's own date and time, the moment it was made (a save stamps the
  // moment it stores), read as the office reads its dates; a date no one can
  // read shows as it stands, never as today. A test without a date yet
  // shows the present moment, as a new test does.
  const FittingSession& s = fittingState().session;
  const std::optional<LocalDateTime> made = db::readTestStamp(s.DSLTestDate, s.DSLTestTime).moment();
  std::string& shown = fittingWindowModel().StatusBar1[4];
  if (!made && !s.DSLTestDate.empty()) {
    shown = storedDateShown(s.DSLTestDate) + ": " + storedTimeShown(s.DSLTestTime);
    return;
  }
  const LocalDateTime when = made ? *made : programClock().now();
  shown = generalDateText(when) + ": " + generalTimeText(when);
}

void DSL_ShowEarAndClient() {
  try {
    FittingWindowModel& w = fittingWindowModel();
    const FittingState& state = fittingState();
    const bool right = state.session.DSLCurrentEar == 1;
    w.mnuLeft.Checked = !right;
    w.mnuRight.Checked = right;
    const std::string ear = right ? "Ear: RIGHT" : "Ear: LEFT";
    w.EarCmd.Caption = ear;
    w.EarCmd.ForeColor = right ? 192 : 10900520;
    w.StatusBar1[1] = ear;
    w.StatusBar1[2] = "Client: " + state.DSLClient.CliName + " " + state.DSLClient.CliLastName + " " +
                      ". Age(M): " + clientAgeText(state.session.DSLClientAgeMonths);
    w.StatusBar1[3] = measuredTableGapsNote(state.session.NALCurrentEar);
    showTestDateTime();
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::to_string(error.number) + ". " + error.description);
  }
}

void HOpr_Click() {
  FittingSession& s = fittingState().session;
  if (pick(fittingWindowModel().HOpr, s.DSLOperatorCode, s.DSLOperatorName)) s.DSLTestChanged = true;
}

void HAnalyzer_Click() {
  FittingSession& s = fittingState().session;
  if (pick(fittingWindowModel().HAnalyzer, s.DSLInsCode_2, s.DSLAnalyzerName)) s.DSLTestChanged = true;
}

void HAudiometer_Click() {
  FittingSession& s = fittingState().session;
  if (pick(fittingWindowModel().HAudiometer, s.DSLInsCode_1, s.DSLAudiometerName)) s.DSLTestChanged = true;
}

void saveTypedOperator(jet::Connection& db) {
  FittingSession& s = fittingState().session;
  // The person picked from the list stays the test's while the text names
  // them, even where another person's name reads alike.
  const db::TestOperator person = db::operatorForTest(db, fittingWindowModel().HOpr.Text, s.DSLOperatorCode);
  if (person.name.empty()) return;
  s.DSLOperatorCode = static_cast<std::int32_t>(person.code);
  s.DSLOperatorName = person.name;
}

}  // namespace orvalis
