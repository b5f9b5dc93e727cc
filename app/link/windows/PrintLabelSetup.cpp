/*
 * Holds a working copy of the label in lines_ and moves it between the settings file, the window
 * and the analyzer. load fills the copy, setLine changes it, and saving or sending reads it, each
 * without needing the other. Whether something changed is found by reading the file again, not by
 * a flag. Notices are shown here, so callers need only the returned bool, if that.
 */
#include "link/windows/PrintLabelSetup.h"

#include <exception>

#include "link/AnalyzerInformation.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

// Keys count from one: index 0 gives "Line1", index 7 gives "Line8". Loading and saving both build
// their keys here, so what is written is found again.
std::string lineKey(int index) { return "Line" + std::to_string(index + 1); }

}  // namespace

// Reads the file on each call, so a comparison sees what is stored now, not what load once saw.
LabelLines PrintLabelSetup::savedLines() {
  LabelLines lines{};
  for (int i = 0; i < labelLines; ++i)
    lines[static_cast<std::size_t>(i)] =
        ReadIniValue(shellState().settingsFilePath, sections::kAnalyzerPrintLabel, lineKey(i), kDefaultLabelLine);
  return lines;
}

void PrintLabelSetup::load() { lines_ = savedLines(); }

void PrintLabelSetup::setLine(int index, const std::string& text) {
  // An index outside 0 to 7 is ignored, so 8 changes nothing.
  if (index < 0 || index >= labelLines) return;
  lines_[static_cast<std::size_t>(index)] = text;
}

bool PrintLabelSetup::saveLabelToRegistery() {
  // The analyzer prints no more than a label line holds, counted in
  // characters; a longer line is not stored in part, the operator shortens it
  // first. Nor is a line the analyzer could not print.
  const std::string refusal = refusalOfLabelCharacters(lines_, "the label was not saved.");
  // Both checks cover the whole label before the write, so a refusal leaves the stored label as it
  // was.
  if (!refusal.empty()) {
    showNotice(refusal);
    return false;
  }
  for (int i = 0; i < labelLines; ++i) {
    // A line of exactly 27 characters passes; 28 is refused.
    if (labelLineCharacters(lines_[static_cast<std::size_t>(i)]) > static_cast<std::size_t>(labelLineLength)) {
      showNotice("Line " + std::to_string(i + 1) + " of the label is longer than " + std::to_string(labelLineLength) +
           " characters. Please shorten it; the label was not saved.");
      return false;
    }
  }
  // Every line in one replace of the file: the whole label kept, or none of it.
  std::vector<IniWrite> writes;
  for (int i = 0; i < labelLines; ++i)
    writes.push_back({std::string(sections::kAnalyzerPrintLabel), lineKey(i), lines_[static_cast<std::size_t>(i)]});
  // A named local lives until the write below has returned; an unnamed temporary would be gone
  // before it began.
  SettingsKept kept("The analyzer's print label");
  return WriteIniValues(shellState().settingsFilePath, writes);
}

bool PrintLabelSetup::dataHasChanged() const {
  try {
    // True as soon as one line differs, by case or a blank as well.
    return savedLines() != lines_;
  } catch (const std::exception& e) {
    showNotice(std::string("dataHasChanged_Error: ") + e.what());
    return false;
  }
}

bool PrintLabelSetup::confirmLeave() {
  if (!dataHasChanged()) return true;
  switch (messageBox("Do you want to save the changes to the label?", BoxButtons::YesNoCancel, "EXIT")) {
    // The save's own result is passed on, so a refused label keeps the window open for correction.
    case BoxAnswer::Yes: return saveLabelToRegistery();
    case BoxAnswer::No: return true;
    default: return false;
  }
}

// Sends the working copy as it stands, saved or not.
void PrintLabelSetup::setLabel() {
  setScreenPointer(kPointerHourglass);
  letMessagesRun();
  try {
    const std::string message = sendLabelToAnalyzer(lines_);
    if (!message.empty()) showNotice(message);
  } catch (const std::exception&) {
    // This path returns early, so it puts the arrow back itself, before the notice waits for the
    // operator.
    setScreenPointer(kPointerArrow);
    showNotice("setLabel_ERR: Unable to set the label for Yarvix instrument right now. ");
    return;
  }
  setScreenPointer(kPointerArrow);
}

void PrintLabelSetup::restoreFactoryLabel() {
  setScreenPointer(kPointerHourglass);
  letMessagesRun();
  try {
    // The qualified name reaches the link's function; unqualified, the name would find this
    // method. The working copy stays as it was.
    const std::string message = orvalis::restoreFactoryLabel();
    if (!message.empty()) showNotice(message);
  } catch (const std::exception&) {
  }
  setScreenPointer(kPointerArrow);
}

void PrintLabelSetup::Ansi_Check() {
  setScreenPointer(kPointerHourglass);
  letMessagesRun();
  try {
    if (shellTables().autoBaudSearch) {
      checkAnalyzerConnection();
    } else {
      // The message is read after the search, from the link's shared state.
      FindInstrument();
      showNotice(linkState().analyzerPortMessage);
    }
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    showNotice(std::string("Ansi_Check_Error: ") + e.what() + ". 0");
    return;
  }
  setScreenPointer(kPointerArrow);
}

// Without orvalis:: this would call itself without end.
void PrintLabelSetup::printWithAnalyzer() { orvalis::printWithAnalyzer(); }

}  // namespace orvalis
