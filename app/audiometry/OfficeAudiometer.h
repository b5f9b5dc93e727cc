// The office's audiometer: the one whose limits bound a test's no-response
// levels where the test names none, and the one a new audiogram names under
// Info > Audiometer. It is the model set up or listened to last (kept in the
// settings file across runs, `rememberOfficeAudiometer`) with the one
// instrument of that model in the office's list; where none was ever set up
// or listened to, the only audiometer the office lists.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace jet {
class Connection;
}

namespace orvalis::audiometry {

// The office's instruments that are audiometers, not deleted, as the
// audiogram's Info > Audiometer list offers them (a WHERE clause on
// Instrument).
inline constexpr const char* kOfficeAudiometersWhere =
    "(InsType = 'audiometer' OR InsType = 'audiometer & analyzer') AND InsDel = 0";

struct OfficeAudiometer {
  // The AU47 or the AU49; 0 when the office's audiometer is not known.
  std::int16_t model = 0;
  // Its row of the office's instruments, where exactly one row fits: two
  // listed of the model heard are told apart by nothing the program knows.
  std::optional<std::int64_t> instrument;
  // The model of each audiometer Info > Audiometer lists (0 for one of a
  // model the program knows no limits of), in the list's order.
  std::vector<std::int16_t> listedModels;
};

// Read from the settings file and, where `office` is given, its instruments.
OfficeAudiometer officeAudiometer(jet::Connection* office);

}  // namespace orvalis::audiometry
