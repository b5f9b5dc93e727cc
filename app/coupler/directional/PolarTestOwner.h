// The client and hearing aid a directional test belongs to, fixed when its
// window opens (from the test menu's current aid for a new test, from the
// stored Test row for an opened one), with the texts the window's status bar
// and the report show. A test is always saved for these, never for whatever
// the test menu shows at save time.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::directional {

struct PolarTestOwner {
  std::int64_t clientCode = 0;  // 0 or below: the aid belongs to no client
  std::int64_t aidCode = 0;     // CliAidCode; 0 or below: no aid
  std::string clientNumber, clientFirstName, clientLastName, clientBirthDate;
  std::string manufacturer, model, serialNo, ear;
  // Who runs the session (stored in TstUser, at most 50 characters).
  std::string operatorName;
};

// Reads the aid's client, manufacturer, model, serial number and ear; a code
// that is not found leaves its texts empty. The aid's own client wins over
// `clientCode` when the aid has one.
PolarTestOwner readPolarTestOwner(std::int64_t clientCode, std::int64_t aidCode);

// The ear the aid is fitted to, as a session ear (1 right, 2 left); 0 when
// the aid's row names neither.
std::int32_t earOfAid(const PolarTestOwner& owner);

// The status bar texts of the window. The aid's panel names the test's ear
// (`selectedEar`, 1 right), the ear its title and report name too.
std::string clientPanelText(const PolarTestOwner& owner);
std::string aidPanelText(const PolarTestOwner& owner, std::int32_t selectedEar);

}  // namespace orvalis::directional
