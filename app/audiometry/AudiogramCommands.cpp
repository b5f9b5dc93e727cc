#include "audiometry/AudiogramCommands.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <initializer_list>
#include <set>
#include <vector>

#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/OfficeAudiometer.h"
#include "audiometry/TransducerLimits.h"
#include "audiometry/TestDateTexts.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "audiometry/StoreErrors.h"
#include "testmenu/TestMenuState.h"
#include "textcase/NameCase.h"

namespace orvalis::audiometry {
namespace {

bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The test dated now, but for a date or time the person typed in this
// window, which stands.
void dateNow(AudiogramScreen& screen, AudiometryState& state) {
  const LocalDateTime now = programClock().now();
  if (!state.testDateTyped || blank(screen.Dtext1)) {
    screen.Dtext1 = generalDateText(now);
    state.testDateShown = screen.Dtext1;
    state.testDateIso = isoDateText(now);
  }
  if (!state.testTimeTyped || blank(screen.TText1)) {
    screen.TText1 = generalTimeText(now);
    state.testTimeShown = screen.TText1;
    state.testTimeIso.clear();
  }
}

bool askYes(const std::string& text, const std::string& title = std::string()) {
  return messageBox(text, BoxButtons::YesNo, title) == BoxAnswer::Yes;
}

}  // namespace

void addNewAudiogram(AudiogramScreen& screen, AudiometryState& state) {
  try {
    clearTestValues(screen);
    state.pointsNotShown.clear();
    state.notShownPointsDeleted.clear();
    // A new test is taken with the office's audiometer: named, its limits
    // bound the test's no-response levels from the first one typed.
    screen.DBCombo4 = officeAudiometer(db::currentDatabase().get()).instrument;
    screen.provenance = {};
    nameTestAudiometer(screen.DBCombo4);
    loadTestClient(*db::currentDatabase(), screen, state);
    state.testDateTyped = state.testTimeTyped = false;
    dateNow(screen, state);
  } catch (const std::exception& e) {
    messageBox(storeErrorText("addNewAudiogram_ERROR: ", e));
  }
}

namespace {

// A new audiogram that holds no value has nothing to save and is not offered.
bool audiogramHasValuesToSave(const AudiogramScreen& screen, const AudiometryState& state) {
  return !(state.isNewAudiogram && holdsNoTestValue(screen));
}

// What the window holds that the office does not: a new test with a value
// entered, or a stored test that differs from its rows in any field.
Unsaved unsavedAudiogram(AudiogramScreen& screen, const AudiometryState& state) {
  if (!state.audiogramStored)
    return audiogramHasValuesToSave(screen, state) ? Unsaved::NewRecord : Unsaved::Nothing;
  return dataHasChanged(screen, state) ? Unsaved::Changes : Unsaved::Nothing;
}

}  // namespace

bool Audio_New(AudiogramScreen& screen, AudiometryState& state) {
  // A new test started and not stored is asked about as before; a stored
  // test the operator changed is asked about as leaving the window asks,
  // rather than replaced with the changes dropped.
  Unsaved unsaved = unsavedAudiogram(screen, state);
  if (unsaved == Unsaved::NewRecord && !state.newAudiogramPending) unsaved = Unsaved::Nothing;
  const LeavingQuestion question{"Do you want to save the changes?", "Do you want to save the changes?",
                                 BoxButtons::YesNoCancel, "Saving Test"};
  if (!mayLeave(unsaved, question, [&] { return AudioSave(screen, state); })) return false;
  state.isNewAudiogram = true;
  state.audiogramStored = false;
  state.newAudiogramPending = true;
  // A new test is made by no rule yet.
  state.targetConvRuleR = 0;
  state.targetConvRuleL = 0;
  const auto& menu = navigator::testMenuState();
  if (const auto client = menu.data1.currentCode("CliCode")) state.currentClientCode = static_cast<std::int32_t>(*client);
  addNewAudiogram(screen, state);
  screen.CrvGrid2.setTextMatrix(0, screen.CrvGrid2.fixedCols() + 7, targetRuleLabel(0));
  screen.CrvGrid1.setTextMatrix(0, screen.CrvGrid1.fixedCols() + 7, targetRuleLabel(0));
  if (menu.data1.hasCurrent()) screen.CliNo = std::to_string(menu.data1.currentCode("CliCode").value_or(0));
  if (menu.data2.hasCurrent()) screen.AidNo = std::to_string(menu.data2.currentCode("CliAidCode").value_or(0));
  return true;
}

bool Audio_SaveAsNew(AudiogramScreen& screen, AudiometryState& state) {
  const AudiogramScreen before = screen;
  const AudiometryState stateBefore = state;
  noteTypedTestDateAndTime(screen, state);
  dateNow(screen, state);
  state.isNewAudiogram = true;
  if (AudioSave(screen, state)) return true;
  // The failed copy leaves the window on the test it showed.
  screen.Dtext1 = before.Dtext1;
  screen.TText1 = before.TText1;
  state = stateBefore;
  return false;
}

bool confirmAudiogramClose(AudiogramScreen& screen, AudiometryState& state) {
  const LeavingQuestion question{"Do you want to save the new audiogram test?", "Do you want to save the changes?",
                                 BoxButtons::YesNoCancel, "Exiting Audigrams"};
  return mayLeave(unsavedAudiogram(screen, state), question, [&] { return AudioSave(screen, state); });
}

void audiogramClosed(AudiometryState& state) {
  state.isNewAudiogram = false;
  state.audiogramStored = false;
  state.newAudiogramPending = false;
}

namespace {

// The columns of curve kinds `kinds` (0 to 8) of the ears `ears`.
std::vector<AudColumn> kindColumns(std::initializer_list<int> ears, const std::vector<int>& kinds) {
  std::vector<AudColumn> columns;
  for (int ear : ears)
    for (int kind : kinds)
      if (const auto column = curveKindColumn(ear, kind)) columns.push_back(*column);
  return columns;
}

const std::vector<int> kAllKinds = {0, 1, 2, 3, 4, 5, 6, 7, 8};

bool sameColumn(const AudColumn& a, const AudColumn& b) { return a.grid == b.grid && a.offset == b.offset; }

// The curve types stored in `columns`.
std::set<std::int64_t> curveTypesIn(const std::vector<AudColumn>& columns) {
  std::set<std::int64_t> types;
  for (const AudCurveCode& curve : audiogramCurveCodes())
    for (const AudColumn& column : columns)
      if (sameColumn(curve.column, column)) types.insert(curve.code);
  return types;
}

// The points not shown of the curves in `columns`: a command that empties
// those curves empties them whole, what the window shows and what it does
// not alike, and its question names what the person cannot see go.
std::vector<StoredPoint> notShownPointsIn(const AudiometryState& state, const std::vector<AudColumn>& columns) {
  const std::set<std::int64_t> types = curveTypesIn(columns);
  std::vector<StoredPoint> points;
  for (const StoredPoint& point : state.pointsNotShown)
    if (types.count(point.curveType)) points.push_back(point);
  return points;
}

void dropNotShownPointsIn(AudiometryState& state, const std::vector<AudColumn>& columns) {
  const std::set<std::int64_t> types = curveTypesIn(columns);
  std::erase_if(state.pointsNotShown, [&](const StoredPoint& point) {
    if (!types.count(point.curveType)) return false;
    state.notShownPointsDeleted.insert(point.curveType);
    return true;
  });
}

// Empties the curves in `columns` once the question is answered Yes.
bool deleteCurves(AudiogramScreen& screen, AudiometryState& state, const std::string& question,
                  const std::vector<AudColumn>& columns) {
  if (!askYes(question + pointsNotShownDeletedText(notShownPointsIn(state, columns)), "Warning!")) return false;
  for (const AudColumn& column : columns) {
    GridModel& grid = screen.grid(column.grid);
    const int col = gridColumn(screen, column);
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) grid.setTextMatrix(row, col, "");
  }
  dropNotShownPointsIn(state, columns);
  return true;
}

std::string kindCaption(int kind) {
  return kind >= 0 && kind <= 8 ? kCurveBoxCaptions[static_cast<std::size_t>(kind)] : "";
}

}  // namespace

bool Audio_DelAll(AudiogramScreen& screen, AudiometryState& state) {
  return deleteCurves(screen, state, "Do you want to delete all curves?", kindColumns({kRightEar, kLeftEar}, kAllKinds));
}

bool Audio_DelREAll(AudiogramScreen& screen, AudiometryState& state) {
  return deleteCurves(screen, state, "Do you want to delete all 'Right Ear' Curves ?", kindColumns({kRightEar}, kAllKinds));
}

bool Audio_DelLEAll(AudiogramScreen& screen, AudiometryState& state) {
  return deleteCurves(screen, state, "Do you want to delete all 'Left Ear' Curves ?", kindColumns({kLeftEar}, kAllKinds));
}

bool Audio_DelRECurrent(AudiogramScreen& screen, AudiometryState& state) {
  const int kind = state.currentCurveRight;
  return deleteCurves(screen, state, "Do you want to delete selected 'Right Ear: " + kindCaption(kind) + "' Curve ?",
                      kindColumns({kRightEar}, {kind}));
}

bool Audio_DelLECurrent(AudiogramScreen& screen, AudiometryState& state) {
  const int kind = state.currentCurveLeft;
  return deleteCurves(screen, state, "Do you want to delete selected 'Left Ear: " + kindCaption(kind) + "'  Curve ?",
                      kindColumns({kLeftEar}, {kind}));
}

namespace {

// The ear copied over loses all it held, the points it does not show of
// the curves copied over included.
bool copyEar(AudiogramScreen& screen, AudiometryState& state, bool leftToRight) {
  const std::string text = leftToRight ? "This will replace Right ear data with the Left ear data. "
                                       : "This will replace Left ear data with the Right ear data. ";
  GridModel& from = leftToRight ? screen.CrvGrid1 : screen.CrvGrid2;
  GridModel& to = leftToRight ? screen.CrvGrid2 : screen.CrvGrid1;
  GridModel& field = screen.Grid3;
  const AudGrid toGrid = leftToRight ? AudGrid::CrvGrid2 : AudGrid::CrvGrid1;
  std::vector<AudColumn> replaced;
  for (int col = from.fixedCols(); col < from.cols(); ++col) replaced.push_back({toGrid, col - to.fixedCols()});
  for (int group = 0; group < 3; ++group) replaced.push_back({AudGrid::Grid3, 3 * group + (leftToRight ? 0 : 1)});
  if (!askYes(text + "Do you want to continue? " + pointsNotShownDeletedText(notShownPointsIn(state, replaced))))
    return false;
  if (to.rows() < from.rows()) to.setRows(from.rows());
  for (int col = from.fixedCols(); col < from.cols(); ++col)
    for (int row = from.fixedRows(); row < from.rows(); ++row) to.setTextMatrix(row, col, from.textMatrix(row, col));
  for (int group = 0; group < 3; ++group) {
    const int right = field.fixedCols() + 3 * group;
    const int source = leftToRight ? right + 1 : right;
    const int target = leftToRight ? right : right + 1;
    for (int row = field.fixedRows(); row < field.rows(); ++row)
      field.setTextMatrix(row, target, field.textMatrix(row, source));
  }
  auto& sourceBoxes = leftToRight ? screen.CrvLblL : screen.CrvLblR;
  auto& targetBoxes = leftToRight ? screen.CrvLblR : screen.CrvLblL;
  for (std::size_t kind = 0; kind < 8; ++kind) targetBoxes[kind].checked = sourceBoxes[kind].checked;
  dropNotShownPointsIn(state, replaced);
  return true;
}

}  // namespace

bool copyLtoR(AudiogramScreen& screen, AudiometryState& state) { return copyEar(screen, state, true); }
bool copyRtoL(AudiogramScreen& screen, AudiometryState& state) { return copyEar(screen, state, false); }

std::string commandWord(const std::string& key) {
  return names::lowerName(key);
}

}  // namespace orvalis::audiometry
