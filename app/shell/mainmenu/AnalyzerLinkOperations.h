// What the main menu and the exit ask of the instrument link: releasing the
// two device ports, the analyzer's own menu commands and the connection
// check shown in the main menu's status panel.
#pragma once

#include <string>

namespace orvalis {


// Releases the audiometer port, then the analyzer port (open or not).
void releaseInstrumentPorts();

enum class AnalyzerTool { Reset, Level, Print, LineFeed };
void runAnalyzerTool(AnalyzerTool tool);

// The analyzer print-label window's name, opened by "Set Label".
inline constexpr const char* kPrintLabelWindow = "insSetupFrm";

// The connection check: with the automatic baud search on, searches the
// analyzer on the ports (the search tells the operator what it found) and
// gives "<model> found on COM Port <n>" ("No instrument" when none answered);
// otherwise identifies the instrument on the analyzer port and gives the
// link's status text.
std::string checkAnalyzerConnectionText();

}  // namespace orvalis
