// Program-wide state of the audiometric test screen: what the openers set
// before the audiogram window loads, what the save and the loader change, and
// what the curve boxes and the audiometer link read. One name per item.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "audiometry/StoredAudiogramPoints.h"

namespace orvalis::audiometry {

struct AudiometryState {
  // The client whose test the window shows and the stored test on screen.
  std::int32_t currentClientCode = 0;
  std::int32_t currentTestCode = 0;
  // The next save inserts a new test.
  bool isNewAudiogram = false;
  // The window shows a test that is in the database.
  bool audiogramStored = false;
  // A new test started by the client test chooser or by New is not saved yet.
  bool newAudiogramPending = false;
  // A window is being filled: the curve boxes ignore their clicks meanwhile.
  bool loadingInProgress = false;
  // The curve kind (0 to 8) of each ear that entries go to.
  std::int16_t currentCurveRight = 0;
  std::int16_t currentCurveLeft = 0;
  // The rule each ear's target was made by: 0 none, 1 NAL, 2 POGO, 3 BERGER,
  // 4 ONETHIRD, 5 TWOTHIRD, 6 ONEHALF.
  std::uint8_t targetConvRuleR = 0;
  std::uint8_t targetConvRuleL = 0;
  // The column (1 to 13) of the frequency a graph position last snapped to.
  std::uint8_t audFreqColumn = 1;
  // The test date as the window last put it in its box (opened, new or
  // saved), and the date it stands for: a box left as it was keeps its date
  // when the office's date format is chosen anew meanwhile, never read again
  // in another order (3/4 as 4 March).
  std::string testDateShown, testDateIso;
  // The test time as the window shows the test held (what the save stored),
  // and the time it stands for as stored: a box left as it was keeps the
  // stored time whole (its seconds too, which the office's time format may
  // not show). Empty for a new test, whose time is read from its box.
  std::string testTimeShown, testTimeIso;
  // The person typed the test's date, or its time, in this window: Save As
  // New keeps what was typed, as every save does, instead of dating the copy
  // now. A new or opened test clears both.
  bool testDateTyped = false;
  bool testTimeTyped = false;
  // The birth date of the test's client as stored.
  std::string clientBirthDate;
  // The model code of the audiometer listened to last (0 before any).
  std::int16_t listenedModel = 0;
  // The model code of the audiometer the window's test names (Info >
  // Audiometer, or the audiometer a test from elsewhere names), 0 where it
  // names none or one of no model the program knows: its limits place and
  // bound the test's no-response marks.
  std::int16_t testAudiometerModel = 0;
  // That audiometer as the test names it ("MA 53"); empty where it names none.
  std::string testAudiometerName;
  // The window's test was measured elsewhere (db/TestProvenance.h): not on
  // the office's audiometer, whose limits then bound none of its levels.
  bool testMeasuredElsewhere = false;
  // The stored points of the window's test that it has no cell for, as
  // opening or saving it found them, less those a delete command took with
  // their curves: the Curve Data page and the printed pages name them.
  std::vector<StoredPoint> pointsNotShown;
  // The curve types whose points not shown a delete command took: the next
  // save over the stored test leaves them out, and until then the test
  // counts as changed.
  std::set<std::int64_t> notShownPointsDeleted;
};

// The one instance for the process.
AudiometryState& audiometryState();

}  // namespace orvalis::audiometry
