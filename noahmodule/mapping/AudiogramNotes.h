// The notes of an audiogram both ways: the office test's audiometer and the
// reliability of each ear, and a NOAH audiogram's measurement notes (make
// and model, serial number, last calibration, reliability). The office
// keeps a reliability per ear and NOAH one per audiogram: the two ears go
// into NOAH's one text as "R: ...; L: ..." where they differ, and come back
// apart again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::noahmodule {

// Both ears' reliability as NOAH's one text: the text itself where the two
// are alike or one is empty, else "R: <right>; L: <left>".
std::string reliabilityText(const std::string& right, const std::string& left);
// NOAH's reliability text as the right and the left ear's: a text written
// as above comes apart, any other is the reliability of both ears.
std::pair<std::string, std::string> earReliabilities(const std::string& text);

// An audiometer as NOAH's notes describe it.
struct AudiometerNotes {
  std::string makeModel;    // the maker's name and the model: "Corvane CA 12"
  std::string serial;
  std::string calibration;  // the date of its last calibration, "YYYY-MM-DD"
  bool empty() const { return makeModel.empty() && serial.empty() && calibration.empty(); }
};

// The office's test instrument `instrument` (InsCode) as NOAH's notes
// describe it; nothing when there is no such instrument.
std::optional<AudiometerNotes> audiometerNotesOf(jet::Connection& db, std::int64_t instrument);

// The office's test instrument that NOAH's notes describe: the one
// instrument, not deleted, whose maker and model (or model alone) are the
// make and model given and whose serial number is the one given (each
// compared where given, without regard to case); nothing when none or more
// than one is.
std::optional<std::int64_t> instrumentOfNotes(jet::Connection& db, const AudiometerNotes& notes);

}  // namespace orvalis::noahmodule
