/*
 * Answers DSL calls from a test's script while keeping a record of them. Each call is decoded and
 * recorded first, then checked against the scripted failures, and only then handed to the answer
 * set for its function. The answer's curves are encoded back into the caller's records; without an
 * answer these stay untouched.
 */
#include "FakeDslLibrary.h"

#include <cstring>

namespace orvalis::testing {

// The override is the last member, so it takes effect once the tables exist and ends before they
// are destroyed.
FakeDslLibrary::FakeDslLibrary() : override_(this) {}
FakeDslLibrary::~FakeDslLibrary() = default;

FakeDslLibrary& FakeDslLibrary::answer(DslFunction function, Answer answer) {
  answers_[function] = std::move(answer);
  return *this;
}

FakeDslLibrary& FakeDslLibrary::lack(DslFunction function) {
  missing_.insert(function);
  return *this;
}

FakeDslLibrary& FakeDslLibrary::lackLibrary() {
  noLibrary_ = true;
  return *this;
}

std::vector<FakeDslLibrary::Call> FakeDslLibrary::callsOf(DslFunction function) const {
  std::vector<Call> found;
  for (const Call& c : calls_)
    if (c.function == function) found.push_back(c);
  return found;
}

void FakeDslLibrary::call(DslFunction function, const std::vector<dsl::DslInt>& integers,
                          const std::vector<dsl::DslCurveWire*>& wires) {
  Call record{function, {}, {}};
  for (dsl::DslInt slot : integers) record.integers.push_back(dsl::fromDslInt(slot));
  for (const dsl::DslCurveWire* wire : wires) record.curves.push_back(fromWire(*wire));
  calls_.push_back(record);
  if (noLibrary_) throw DslCallError("DSL library not found");
  if (missing_.count(function)) throw DslCallError(std::string("DSL library has no function ") + dslFunctionName(function));
  auto it = answers_.find(function);
  if (it == answers_.end()) return;
  // The answer works on a copy, so the record keeps the curves as received. It must not shrink the
  // list, since every wire is written back by index.
  std::vector<DSLCurve> curves = record.curves;
  it->second(record.integers, curves);
  for (std::size_t i = 0; i < wires.size(); ++i) *wires[i] = toWire(curves[i]);
}

void FakeDslLibrary::about(void* variant) {
  if (noLibrary_ || missing_.count(DslFunction::ShowDSLDLLAbout)) throw DslCallError("DSL library not found");
  static const char* text = "fake DSL library";
  const std::uint16_t type = dsl::kVariantText;
  std::memcpy(variant, &type, sizeof type);
  // Only the pointer is stored, at byte 8 after the type, so the text must outlive the call.
  std::memcpy(static_cast<char*>(variant) + 8, &text, sizeof text);
}

DSLCurve curveOf(std::int16_t value) {
  DSLCurve curve = DSLCurve::filled('a');
  for (std::size_t i = 0; i < 9; ++i) curve.Values[i] = value;
  return curve;
}

}  // namespace orvalis::testing
