/*
 * Keeps a header form's state and the shared report globals in step, and writes both out on Save.
 * loadHeaderForm fills the state from the globals, the change functions update the two together,
 * and saveReportHeaderSettings collects the keys for a single file write. enableHeaderChanged and
 * logoSlotClicked enforce from their two sides that the header lines and the Long logo are not
 * switched on together.
 */
#include "reports/header/HeaderSettings.h"

#include <exception>
#include <stdexcept>

#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsReaders.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/SettingsKept.h"

namespace orvalis::reports {
namespace {

// The captions are derived from the two switches, so this has to run after either of them changes.
void captionTabs(HeaderFormState& s) {
  s.tab0Caption = s.enableLogo ? "Report Logo (Enabled)" : "Report Logo (Disabled)";
  s.tab1Caption = s.enableHeader ? "Report Header (Enabled)" : "Report Header (Disabled)";
}

}  // namespace

HeaderFormState loadHeaderForm() {
  ReportHeaderGlobals& g = reportHeaderGlobals();
  HeaderFormState s;
  if (g.paperSizeCode != 1 && g.paperSizeCode != 9) g.paperSizeCode = 1;
  s.paperCode = g.paperSizeCode;
  if (g.symbolStandard != 1 && g.symbolStandard != 2) g.symbolStandard = 1;
  s.symbolStandard = g.symbolStandard;
  // Whole, however long: the line's typing limit bounds typing, and a
  // save writes back what the window shows.
  for (std::size_t i = 0; i < 3; ++i) s.lines[i] = g.headerLines[i];
  // Just the value 1 counts as on. A stored 2 reads as off, and the next save writes it back as 0.
  s.enableHeader = g.showHeader == 1;
  s.enableLogo = g.showLogo == 1;
  captionTabs(s);
  s.logoPaths = g.logoPaths;
  s.slotChosen = g.logoLayoutChosen;
  return s;
}

void enableLogoChanged(HeaderFormState& s, bool checked) {
  s.enableLogo = checked;
  reportHeaderGlobals().showLogo = checked ? 1 : 0;
  captionTabs(s);
}

bool enableHeaderChanged(HeaderFormState& s, bool checked) {
  ReportHeaderGlobals& g = reportHeaderGlobals();
  // A refusal changes neither the state nor the globals, so the caller has to reset its own check
  // box.
  if (checked && g.logoLayoutChosen[2]) {
    messageBox("To Enable header, you must set the logo option different from 'Long' .");
    return false;
  }
  s.enableHeader = checked;
  g.showHeader = checked ? 1 : 0;
  captionTabs(s);
  return true;
}

void logoSlotClicked(HeaderFormState& s, int slot) {
  // Exactly one flag is set for slots 0 to 2: slot 1 gives false, true, false. A number outside
  // that range clears all three.
  for (std::size_t i = 0; i < 3; ++i) s.slotChosen[i] = static_cast<int>(i) == slot;
  ReportHeaderGlobals& g = reportHeaderGlobals();
  // All three paths are published, so the caller must bring s.logoPaths up to date first.
  g.logoPaths = s.logoPaths;
  g.logoLayoutChosen = s.slotChosen;
  // The message appears just when the header lines were on, so choosing Long again stays quiet.
  if (slot == 2 && g.showHeader == 1) {
    messageBox("Setting logo to 'Long' will disable the appearance of 'Report Header' on the reports.");
    g.showHeader = 0;
    s.enableHeader = false;
    captionTabs(s);
  }
}

void logoPicked(HeaderFormState& s, int slot, const std::string& path) {
  // The slot is used as an array index below, so other numbers are ignored.
  if (slot < 0 || slot > 2) return;
  s.logoPaths[static_cast<std::size_t>(slot)] = path;
  reportHeaderGlobals().logoPaths[static_cast<std::size_t>(slot)] = path;
}

void paperChosen(HeaderFormState& s, int code) {
  s.paperCode = code == 9 ? 9 : 1;
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(s.paperCode);
}

std::function<void()>& audiogramSymbolsReload() {
  // Returned by reference so that a window can assign its reload. It starts empty, and calling an
  // empty std::function throws, hence the tests in symbolsChosen.
  static std::function<void()> hook;
  return hook;
}
std::function<void()>& fittingSymbolsReload() {
  static std::function<void()> hook;
  return hook;
}

void symbolsChosen(HeaderFormState& s, int standard, bool loading) {
  if (loading) return;
  try {
    // The choice is stored before the calls that may throw, so an exception does not lose it.
    s.symbolStandard = standard == 2 ? 2 : 1;
    reportHeaderGlobals().symbolStandard = s.symbolStandard;
    changeAudiometricSymbols(s.symbolStandard);
    if (audiogramSymbolsReload()) audiogramSymbolsReload()();
    if (fittingSymbolsReload()) fittingSymbolsReload()();
  } catch (const std::exception&) {
    // The symbols stay as they were; the choice is kept for Save.
  }
}

bool saveReportHeaderSettings(HeaderFormState& s) {
  HourglassScope busy;
  ReportHeaderGlobals& g = reportHeaderGlobals();
  // Every key in one replace of the file: all kept, or none.
  std::vector<IniWrite> writes;
  auto write = [&](std::string_view section, const std::string& key, const IniValue& value) {
    writes.push_back({std::string(section), key, value});
  };
  SettingsKept kept("The report header settings");
  try {
    // The globals change before the file does, so reports use the new values in this run even when
    // the write fails.
    g.headerLines = s.lines;
    g.showLogo = s.enableLogo ? 1 : 0;
    g.showHeader = s.enableHeader ? 1 : 0;
    for (int i = 0; i < 3; ++i)
      write(sections::kReportParameters, "Header" + std::to_string(i + 1), s.lines[static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < 3; ++i) {
      g.logoPaths[i] = s.logoPaths[i];
      g.logoLayoutChosen[i] = s.slotChosen[i];
      // Logo keys count from 0, LogoPath0 to LogoPath2, while the header lines above count from 1.
      write(sections::kReportParameters, "LogoPath" + std::to_string(i), s.logoPaths[i]);
      write(sections::kReportParameters, "ShowLogoV" + std::to_string(i), IniValue(s.slotChosen[i]));
    }
    write(sections::kReportParameters, "ShowHeader", IniValue(static_cast<int>(g.showHeader)));
    write(sections::kReportParameters, "ShowLogo", IniValue(static_cast<int>(g.showLogo)));
    write(sections::kOrvalisSystem, "PRINTING: PaperSize ", IniValue(s.paperCode));
    write(sections::kOrvalisSystem, "Audiometry: Standard Symbols ", IniValue(s.symbolStandard));
    if (!WriteIniValues(shellState().settingsFilePath, writes)) {
      clearMousePointers();
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    // busy is still in scope here, so the pointer is reset before the message box waits for an
    // answer.
    clearMousePointers();
    messageBox(std::string("An error occured while setting OrvalisS.STD configuration file. ") + e.what());
    return false;
  }
}

}  // namespace orvalis::reports
