// The analyzer's own menu commands, run remotely: level, paper feed, print and
// reset. They report nothing and ignore every failure; a step that fails is
// skipped and the next one runs.
#pragma once

namespace orvalis {

void levelAnalyzer();
void analyzerLineFeed();
void printWithAnalyzer();
void resetAnalyzer();

}  // namespace orvalis
