#include "linktest/InfoWindow.h"

#include "linktest/NumberText.h"

namespace orvalis::linktest {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A banner word ends at a blank or at the end of its line: the banner is lines
// ended by CR LF, and a line end copied into a field would move the cursor
// out of the info window.
bool endsWord(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == ' ' || byte < 0x20 || byte == 0x7F;
}

// The value cells of an info row: from the field's column to the one before
// the window's right frame. Nothing is written over the frame.
constexpr std::size_t kInfoValueRoom = 10;

}  // namespace

void queryDriverIdentity(DriverLink& driver, TesterState& state, std::uint16_t& identity, std::string& banner) {
  identity = 0;
  banner.clear();
  state.uartDivisor = 0;

  RegisterBlock& r = driver.registers();
  driver.call(kDrvIdentify, driver.portIndex());
  identity = r.al();
  if (low16(r.dx) == 0xFFFF) {
    if (identity >= 0x24) state.uartDivisor = low16(r.si);
  } else {
    banner = "Unknown";
  }

  if (identity >= 0x27) {
    // The driver copies its banner, length byte first, to the address in DX;
    // DX's low byte names the port of the call too, so the buffer sits on a
    // 256-byte boundary and the call goes to port 0.
    alignas(256) std::uint8_t buffer[256] = {};
    r.si = 1;
    r.di = 1;
    driver.call(kDrvCopyBanner, static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(buffer)));
    if (low16(r.dx) == 0xFFFF) banner.assign(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  }
}

void parseDriverBanner(const std::string& banner, std::string& versionText, std::string& dateText,
                       std::uint16_t identity) {
  versionText.clear();
  dateText.clear();
  std::size_t p = banner.find('V');
  if (p == std::string::npos) p = banner.size();
  while (p < banner.size() && !endsWord(banner[p])) versionText += banner[p++];
  while (p < banner.size() && !isDigit(banner[p])) ++p;
  while (p < banner.size() && !endsWord(banner[p])) dateText += banner[p++];

  if (versionText.empty() && identity != 0) {
    const std::string hex = hexByteText(static_cast<std::uint8_t>(identity));
    versionText = std::string(1, hex[0]) + "." + hex[1] + "?";
  }
  if (identity == 0) versionText = "Unknown";
  if (dateText.empty()) dateText = "Unknown";
  versionText = cutText(versionText, kMaxText);
  dateText = cutText(dateText, kMaxText);
}

std::string speedFieldText(std::uint16_t uartDivisor, bool pollAnswerOn, bool searchFlag) {
  std::string text = uartDivisor >= 1 && uartDivisor <= 57600 ? numberText(115200 / uartDivisor) : "0";
  if (text.size() < 7) text.append(7 - text.size(), ' ');
  text += pollAnswerOn ? 'Q' : ' ';
  text += searchFlag ? 'A' : ' ';
  return text;
}

InfoWindow::InfoWindow(TesterScreen& screen, DriverLink& driver, const TesterState& state, const LinkRecord& link)
    : screen_(screen), driver_(driver), state_(state), link_(link) {}

void InfoWindow::refresh() {
  const int slot = screen_.console().timeOfDay().millisecond / 16;
  if (slot != slot_) {
    slot_ = slot;
    Console& console = screen_.console();
    for (int field = 1; field <= 8; ++field) {
      screen_.clearInfoField(field);
      std::string text;
      switch (field) {
        case 1: text = state_.driverVersionText; break;
        case 2: text = state_.driverDateText; break;
        case 3: text = "COM" + std::to_string(link_.portIndex + 1); break;
        case 4: text = speedFieldText(state_.uartDivisor, driver_.isPollAnswerOn(), link_.searchFlag); break;
        default: {
          const int i = field - 5;
          text = hexWordText(link_.statusSnapshot[i]) + ":" + hexWordText(link_.counterSnapshot[i]);
        }
      }
      console.write(text.substr(0, kInfoValueRoom));
    }
  }
  screen_.updateStatusField();
}

}  // namespace orvalis::linktest
