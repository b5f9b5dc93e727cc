// Every section of the settings file, by name, with the subsystem that owns it.
// Code reads and writes sections through these names only, so one spelling
// (trailing blanks included) is used by the writer and every reader.
#pragma once

#include <array>
#include <string_view>

namespace orvalis::sections {

// Application shell and settings.
inline constexpr std::string_view kHelpFileSettings = "HELP File Settings";
// The text on the right is what stands in the settings file; the constant's name is not stored.
// Renaming the constant is a compile-time matter, but changing one character of the text makes a
// lookup miss the section that existing files already hold.
inline constexpr std::string_view kOrvalisSystem = "Orvalis System";
inline constexpr std::string_view kReportParameters = "Report Parameters";
inline constexpr std::string_view kResponseCurves = "Orvalis Response Curves";
// Ear suffixes are spelt differently from family to family: R and L here, EAR: RIGHT and EAR: LEFT
// for the audiometric colours, Right Ear and Left Ear for the DSL test sections, a digit for the
// curve defaults. A name can therefore not be put together from a prefix and one common ear word;
// use the constant.
inline constexpr std::string_view kAudioColorRight = "Audio Color Settings R";
inline constexpr std::string_view kAudioColorLeft = "Audio Color Settings L";
inline constexpr std::string_view kGeneralColor = "General Color Settings";
inline constexpr std::string_view kTestColor = "Test Color Settings";
// DSLTest is one word here and in the next name, while the test form and test settings sections
// further down write DSL Test with a blank. Keep both spellings as they stand.
inline constexpr std::string_view kDslTestColor = "DSLTest Color Settings";
inline constexpr std::string_view kDslTestNalGeneralColor = "DSLTest NAL General Curve Color Settings";
inline constexpr std::string_view kDslAudiometricColorRight = "Orvalis DSL AUDIOMETRIC Color Settings EAR: RIGHT";
inline constexpr std::string_view kDslAudiometricColorLeft = "Orvalis DSL AUDIOMETRIC Color Settings EAR: LEFT";
inline constexpr std::string_view kDslMeasurementColor = "Orvalis DSL Measurement Color Settings";
inline constexpr std::string_view kDslTargetColor = "Orvalis DSL Target Color Settings";
inline constexpr std::string_view kDslAudioSplColor = "Orvalis DSL AUDIO SPL Color Settings";
inline constexpr std::string_view kNalMeasurementColor = "Orvalis NAL Measurement Color Settings";
inline constexpr std::string_view kNalTargetColor = "Orvalis NAL Target Color Settings";
inline constexpr std::string_view kQ9kMultiCurveSelection = "Q9K MultiCurve Selection Settings";
inline constexpr std::string_view kNoahCondition = "NOAH Condition";
inline constexpr std::string_view kCurrentNoahClient = "Current NOAH Client";
inline constexpr std::string_view kSelectedAudiogram = "Selected Orvalis Audiogram";
inline constexpr std::string_view kAidType = "Aid Type";
inline constexpr std::string_view kAidSubType = "Aid SubType";
inline constexpr std::string_view kManufacturerType = "Manufacturer Type";
inline constexpr std::string_view kBatteryType = "Battery Type";
inline constexpr std::string_view kBatterySize = "Battery Size";
inline constexpr std::string_view kInstrumentType = "Instrument Type";
inline constexpr std::string_view kYarvixLatestVersion = "Yarvix Latest Version";

// Instrument link.
inline constexpr std::string_view kComPorts = "Com Ports";
// This text has no blank between its words, unlike "Com Ports" above it.
inline constexpr std::string_view kBaudRates = "BaudRates";
inline constexpr std::string_view kYarvixCommunication = "Yarvix Communication";
inline constexpr std::string_view kAnalyzerPrintLabel = "Analyzer Print Label";

// Database schema and management.
inline constexpr std::string_view kDbFiles = "DB Files";

// ANSI test session.
inline constexpr std::string_view kAnsiSessionColor = "ZRB Test Session ANSI Color Settings: ";
// The trailing "-1" is part of the stored text. This name ends in "General Test Session-1" and the
// next in "ANSI Session-1" without the word Test, so one cannot be derived from the other by
// swapping the session kind.
inline constexpr std::string_view kGeneralSessionDefaults =
    "YarvixTechniciansModule Default Settings for General Test Session-1";
inline constexpr std::string_view kAnsiSessionDefaults = "YarvixTechniciansModule Default Settings for ANSI Session-1";

// Coupler directional test.
inline constexpr std::string_view kPolarTestColor = "Yarvix Polar Test Curve Colors";

// Office lists and search.
inline constexpr std::string_view kOfficeSortOrders = "Office Sort Orders";
// Client, aid model, manufacturer, instrument, personnel and aid repair each have an order field
// under this section in SortOrderTexts and a grid layout section of their own below, so adding a
// list of the same kind touches both places.
inline constexpr std::string_view kListSortOrders = "List Sort Orders";
// Four SortOrderTexts fields belong to this section, against nine for the office section and six
// for the list section.
inline constexpr std::string_view kTestSortOrders = "Test Sort Orders";
inline constexpr std::string_view kClientListGrid = "Client List Grid Layout";
inline constexpr std::string_view kAidModelListGrid = "Aid Model List Grid Layout";
inline constexpr std::string_view kManufacturerListGrid = "Manufacturer List Grid Layout";
inline constexpr std::string_view kInstrumentListGrid = "Instrument List Grid Layout";
inline constexpr std::string_view kPersonnelListGrid = "Personnel List Grid Layout";
inline constexpr std::string_view kAidRepairListGrid = "Aid Repair List Grid Layout";

// Audiometric test screen.
inline constexpr std::string_view kAudiometric = "Audiometric";
inline constexpr std::string_view kAu47Resp = "AU47 Resp";
inline constexpr std::string_view kAu49Resp = "AU49 Resp";
inline constexpr std::string_view kAu58Resp = "AU58 Resp";
// The audiometers' highest levels a row, one per audiogram frequency column
// (the last unused): the earphone's differ by model, bone and loudspeaker not.
inline constexpr std::string_view kAu47AirLimits = "70 90 110 110 110 110 110 110 110 110 90 90 90 90";
// The numbers are read by position. This row and the AU47 one agree in the first two columns (70,
// 90), differ by 10 in the next seven (120 against 110), agree at 110, then differ once more, 100
// against 90. Dropping or adding a number would shift the later columns to the wrong frequency, so
// a row must keep its fourteen values.
inline constexpr std::string_view kAu49AirLimits = "70 90 120 120 120 120 120 120 120 110 100 90 90 90";
// Bone levels stay between 40 and 70, so an earphone row cannot stand in for this one: in the
// third column it would allow 110 or 120 where bone stops at 60.
inline constexpr std::string_view kBoneLimits = "40 40 60 60 60 70 70 70 60 50 50 50 50 50";
// The four limit rows are values, not section names, which is why kCatalogue has no entry for
// them.
inline constexpr std::string_view kSpeakerLimits = "120 120 120 120 120 120 120 120 120 120 120 120 120 120";

// Audiogram engine, audiometer control and targets.
inline constexpr std::string_view kAudiometerControlPanel = "Audiometer Control Panel";

// DSL/NAL test screen; the digit is the fitting window's current ear (1 or 2).
inline constexpr std::string_view kDslCurveDefaults1 = "DSL Curve Defaults 1";
inline constexpr std::string_view kDslCurveDefaults2 = "DSL Curve Defaults 2";

// DSL/NAL settings.
inline constexpr std::string_view kDslEnvironment = "DSL Environment";
inline constexpr std::string_view kDslNalScreenDefaults1 = "DSL NAL Screen Default Settings 1";
inline constexpr std::string_view kDslNalScreenDefaults2 = "DSL NAL Screen Default Settings 2";
inline constexpr std::string_view kDslTestFormRight = "DSL Test Form Settings Right Ear";
inline constexpr std::string_view kDslTestFormLeft = "DSL Test Form Settings Left Ear";
inline constexpr std::string_view kDslTestSettingsRight = "DSL Test Settings Right Ear";
inline constexpr std::string_view kDslTestSettingsLeft = "DSL Test Settings Left Ear";

// Fitting measurements on the analyzers.
inline constexpr std::string_view kQ9kRealEarSpeechWindow = "Q9K RE Dig Spc. Measurment Window Position Settings";

// One catalogue entry: a section and the subsystem (of the system's list of
// subsystems) that owns it.
struct SectionEntry {
  // This is a view, not a copy. It stays valid because the names are string literals, which last
  // for the whole run; an entry built from a temporary string would be left pointing at freed
  // memory.
  std::string_view name;
  // A plain number, so the compiler accepts whatever int is written here and a wrong owner still
  // builds.
  int owner;
};

// The element count is deduced from the list, so a new entry needs no size change. A constant
// declared above is not picked up by itself: it needs its own entry here. Entries stand in
// ascending owner order, 2 to 28, and in declaration order within one owner; a new section of
// owner 17, for instance, goes before kAudiometric.
inline constexpr std::array kCatalogue = {
    SectionEntry{kHelpFileSettings, 2},       SectionEntry{kOrvalisSystem, 2},
    SectionEntry{kReportParameters, 2},       SectionEntry{kResponseCurves, 2},
    SectionEntry{kAudioColorRight, 2},        SectionEntry{kAudioColorLeft, 2},
    SectionEntry{kGeneralColor, 2},           SectionEntry{kTestColor, 2},
    SectionEntry{kDslTestColor, 2},           SectionEntry{kDslTestNalGeneralColor, 2},
    SectionEntry{kDslAudiometricColorRight, 2}, SectionEntry{kDslAudiometricColorLeft, 2},
    SectionEntry{kDslMeasurementColor, 2},    SectionEntry{kDslTargetColor, 2},
    SectionEntry{kDslAudioSplColor, 2},       SectionEntry{kNalMeasurementColor, 2},
    SectionEntry{kNalTargetColor, 2},         SectionEntry{kQ9kMultiCurveSelection, 2},
    SectionEntry{kNoahCondition, 2},          SectionEntry{kCurrentNoahClient, 2},
    SectionEntry{kSelectedAudiogram, 2},      SectionEntry{kAidType, 2},
    SectionEntry{kAidSubType, 2},             SectionEntry{kManufacturerType, 2},
    SectionEntry{kBatteryType, 2},            SectionEntry{kBatterySize, 2},
    SectionEntry{kInstrumentType, 2},         SectionEntry{kYarvixLatestVersion, 2},
    SectionEntry{kComPorts, 3},               SectionEntry{kBaudRates, 3},
    SectionEntry{kYarvixCommunication, 3},    SectionEntry{kAnalyzerPrintLabel, 3},
    SectionEntry{kDbFiles, 4},                SectionEntry{kAnsiSessionColor, 14},
    SectionEntry{kGeneralSessionDefaults, 14}, SectionEntry{kAnsiSessionDefaults, 14},
    SectionEntry{kPolarTestColor, 15},        SectionEntry{kOfficeSortOrders, 17},
    SectionEntry{kListSortOrders, 17},        SectionEntry{kTestSortOrders, 17},
    SectionEntry{kClientListGrid, 17},        SectionEntry{kAidModelListGrid, 17},
    SectionEntry{kManufacturerListGrid, 17},  SectionEntry{kInstrumentListGrid, 17},
    SectionEntry{kPersonnelListGrid, 17},     SectionEntry{kAidRepairListGrid, 17},
    SectionEntry{kAudiometric, 20},           SectionEntry{kAu47Resp, 20},
    SectionEntry{kAu49Resp, 20},              SectionEntry{kAu58Resp, 20},
    SectionEntry{kAudiometerControlPanel, 21}, SectionEntry{kDslCurveDefaults1, 25},
    SectionEntry{kDslCurveDefaults2, 25},     SectionEntry{kDslEnvironment, 27},
    SectionEntry{kDslNalScreenDefaults1, 27}, SectionEntry{kDslNalScreenDefaults2, 27},
    SectionEntry{kDslTestFormRight, 27},      SectionEntry{kDslTestFormLeft, 27},
    SectionEntry{kDslTestSettingsRight, 27},  SectionEntry{kDslTestSettingsLeft, 27},
    SectionEntry{kQ9kRealEarSpeechWindow, 28},
};

}  // namespace orvalis::sections
