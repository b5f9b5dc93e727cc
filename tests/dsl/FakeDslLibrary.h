// A scriptable DSL library for tests: it records every call with the integers
// and curves it received (in the library's 62-byte form, decoded), answers as
// the test sets per function, can rewrite an input record, and can lack a
// function. While it lives it answers every DSL call of the program.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dsl/DslLibrary.h"

namespace orvalis::testing {

class FakeDslLibrary : public DslLibrary {
 public:
  struct Call {
    DslFunction function;
    std::vector<std::int16_t> integers;
    std::vector<DSLCurve> curves;  // as received
  };
  // Sets outputs (or rewrites inputs) in the curves, in the library's order.
  using Answer = std::function<void(const std::vector<std::int16_t>& integers, std::vector<DSLCurve>& curves)>;

  FakeDslLibrary();
  ~FakeDslLibrary() override;

  FakeDslLibrary& answer(DslFunction function, Answer answer);
  // Every call of the function fails as a missing function does.
  FakeDslLibrary& lack(DslFunction function);
  // Every call fails as a missing library does.
  FakeDslLibrary& lackLibrary();

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsOf(DslFunction function) const;

  void call(DslFunction function, const std::vector<dsl::DslInt>& integers,
            const std::vector<dsl::DslCurveWire*>& curves) override;
  void about(void* variant) override;

 private:
  std::map<DslFunction, Answer> answers_;
  std::set<DslFunction> missing_;
  bool noLibrary_ = false;
  std::vector<Call> calls_;
  DslLibraryOverride override_;
};

// A curve with every computed value (0 to 8) set to `value`.
DSLCurve curveOf(std::int16_t value);

}  // namespace orvalis::testing
