// The communication set-up: which COM port and line rate the analyzer and
// the audiometer use, whether the link searches ports and rates by itself,
// checking either link, and the analyzer's poll delay and hold-off. The
// window shows these lists and buttons; everything they do is here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/InstrumentModels.h"
#include "link/windows/ChoiceList.h"

namespace orvalis {

// Set by any window while it refills its lists from code: list events that
// would save do nothing meanwhile.
struct LinkWindowsState {
  bool listFillingFlag = false;
};
LinkWindowsState& linkWindowsState();

inline constexpr int kAnalyzerDevice = 0;
inline constexpr int kAudiometerDevice = 1;
inline constexpr std::int16_t kNoPollValue = 999;
// The analyzer's own poll delay and hold-off, restored by "Defaults".
inline constexpr std::int16_t kDefaultPollDelay = 40;
inline constexpr std::int16_t kDefaultPollHoldoff = 20;

class CommunicationSetup {
 public:
  struct DeviceLists {
    ChoiceList ports;  // "COM Port - 1" .. "COM Port - 9", item data 0..8
    ChoiceList bauds;  // the offered rates, item data = baud code
  };

  // `SerialPortsLoad`: fills the lists and selects the stored ports and rates.
  // Talks to no instrument.
  void load();
  // A port or baud list was clicked: saves, unless the lists are being filled.
  void listClicked();
  // `writetoinifiles`: the chosen ports and rates become the program's and
  // are written to the settings file.
  void save();
  // Unloading: saves, then empties the port lists.
  void unload();

  void setAutoSearch(bool on);
  bool autoSearch() const;

  // The check buttons: a search over all ports when the automatic search is
  // on, else a check of the chosen port; then the device's lists are refilled.
  // A search the operator ended leaves the status saying where it stopped.
  void checkAnalyzerButton();
  void checkAudiometerButton();
  void checkAnalyzer();
  void checkAudiometer();

  // Advanced panel.
  void toggleAdvanced();
  bool advancedOpen() const { return advancedOpen_; }
  void displayPollData();
  void setPollParameters();
  void setDefaultPollParameters();

  DeviceLists& lists(int device) { return lists_[static_cast<std::size_t>(device)]; }
  const DeviceLists& lists(int device) const { return lists_[static_cast<std::size_t>(device)]; }
  ChoiceList& pollDelayList() { return pollDelayList_; }
  ChoiceList& pollHoldoffList() { return pollHoldoffList_; }
  const std::string& statusText(int device) const { return status_[static_cast<std::size_t>(device)]; }
  // What the Status box shows while a search tries a port.
  static std::string tryingText(int device, int comNumber);
  bool loading() const { return loading_; }

  // The entries the lists are filled with.
  static void fillPortList(ChoiceList& list);
  static void fillBaudList(ChoiceList& list);

 private:
  void refreshDeviceLists(int device);
  void sendPollParameters(std::int16_t delay, std::int16_t holdoff, const char* errorPrefix);

  std::array<DeviceLists, 2> lists_;
  std::array<std::string, 2> status_;
  ChoiceList pollDelayList_;
  ChoiceList pollHoldoffList_;
  std::int16_t pollDelay_ = kNoPollValue;
  std::int16_t pollHoldoff_ = kNoPollValue;
  bool loading_ = false;
  bool advancedOpen_ = false;
};

}  // namespace orvalis
