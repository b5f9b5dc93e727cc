// Leveling the analyzer's test chamber for the session's ANSI sequence. The
// analyzers that keep a sequence of their own (KL82, KL86, Q3K, Q5K) are first
// put into the chosen sequence state, so that the leveling and its status
// belong to it; the Q9K goes back to its main state instead.
#pragma once

namespace orvalis::ansi {

// Identifies the analyzer afresh and keeps its model code in the session.
// -1 when none answers.
int identifySessionAnalyzer();

// True when the analyzer reports itself leveled. A failed status exchange
// counts as not leveled.
bool isAnalyzerLeveledANSI();
// Puts the analyzer into the sequence and starts its leveling; no message
// but the one sentence when an audiometer answers in the analyzer's place,
// which returns false.
bool startLevelingANSI();
// Levels, then asks again.
bool LevelAnalyzerQuietANSI();
// Levels and tells the operator how it went.
void LevelAnalyzerANSI();

}  // namespace orvalis::ansi
