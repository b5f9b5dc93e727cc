/*
 * Turns the exception being handled into a number and a text, or passes it on when it must stop
 * the run. The functions that look at it rethrow it with a bare throw inside their own try, which
 * ends the program when no exception is being handled.
 */
#include "mapping/MappingErrors.h"

#include <cmath>

#include "jet/DbError.h"
#include "noah/NoahError.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

void throwOverflow() { throw MappingError(kOverflow, "Overflow"); }

Failure currentFailure() {
  try {
    // MappingError derives from std::exception, so its handler has to stand before the general
    // one.
    throw;
  } catch (const MappingError& e) {
    return {e.number(), e.description()};
  } catch (const jet::DbError& e) {
    return {e.number(), e.description()};
  } catch (const noah::NoahError& e) {
    return {e.number(), e.description()};
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    return {info.number != 0 ? static_cast<std::int32_t>(info.number) : kApplicationError, info.description};
  } catch (...) {
    return {kApplicationError, "Unknown error"};
  }
}

void rethrowIfOfficeRefused() {
  try {
    throw;
  } catch (const OfficeRefusalSaid&) {
    throw;
  } catch (const jet::DbError& e) {
    // This throw leaves the function: the catch-all below takes only what the try block throws.
    if (jet::refusesEveryLaterWrite(e.kind())) throw;
  } catch (...) {
  }
}

void rethrowIfOfficeBusy() {
  try {
    throw;
  } catch (const jet::DbError& e) {
    if (e.kind() == jet::ErrorKind::Locked) throw;
  } catch (...) {
  }
}

std::int16_t checkedInt16(std::int64_t value) {
  if (value < -32768 || value > 32767) throwOverflow();
  return static_cast<std::int16_t>(value);
}

std::int16_t roundToInt16(double value) {
  // NaN compares false with both bounds and would pass the range test below.
  if (!std::isfinite(value)) throwOverflow();
  const double whole = roundToEvenWhole(value);
  // Tested after rounding: 32767.4 gives 32767, but 32767.5 rounds to 32768 and overflows.
  if (whole < -32768.0 || whole > 32767.0) throwOverflow();
  return static_cast<std::int16_t>(whole);
}

}  // namespace orvalis::noahmodule
