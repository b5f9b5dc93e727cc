/*
 * Lists a client's stored audiometric tests from the current database and switches the screen to a
 * chosen one. The test code from a list line is what opening needs; it reaches the loader through
 * the shared audiometry state.
 */
#include "audiometry/AudiogramTestList.h"

#include "audiometry/AudioTestStore.h"
#include "audiometry/TestDateTexts.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/GeneralFormats.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {

std::vector<AudiogramTestLine> clientAudiogramTests(std::int32_t clientCode) {
  std::vector<AudiogramTestLine> lines;
  auto db = db::currentDatabase();
  for (const jet::Row& row :
       db->query("SELECT TstCode, TstDate, TstTime FROM Test WHERE CliCode = ? AND TstTypeNo = 1 ORDER BY TstCode",
                 {clientCode})) {
    AudiogramTestLine line;
    // A null date or time is passed on as empty text, so the test still gets its line.
    line.created = dateAndTimeText(row["TstDate"].isNull() ? std::string() : storedDateShown(row["TstDate"].asText()),
                                   row["TstTime"].isNull() ? std::string() : storedTimeShown(row["TstTime"].asText()));
    line.testCode = static_cast<std::int32_t>(row["TstCode"].asInteger());
    line.code = "Code: " + std::to_string(line.testCode);
    lines.push_back(line);
  }
  return lines;
}

void OpenAudiogramTest(AudiogramScreen& screen, AudiometryState& state, std::int32_t testCode) {
  // The code and flags are set before AudioOpen, which is given no test code of its own. Clearing
  // comes before loading, since afterwards it would wipe the loaded values.
  state.currentTestCode = testCode;
  state.isNewAudiogram = false;
  state.audiogramStored = false;
  state.newAudiogramPending = false;
  ClearAudiogramScreen(screen);
  AudioOpen(screen, state);
  for (CurveBox& box : screen.CrvLblR) box.checked = true;
  for (CurveBox& box : screen.CrvLblL) box.checked = true;
  state.currentCurveRight = 0;
  state.currentCurveLeft = 0;
}

}  // namespace orvalis::audiometry
