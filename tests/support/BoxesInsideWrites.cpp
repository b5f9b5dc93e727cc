// Every test program fails the running test when a box is raised while the
// program holds a write transaction on an office: a person's answer would
// keep every other workstation waiting (shell/MessageBox.h). Linked into
// each test program as an object of its own, so that nothing needs to call
// it; a program that never links the message box has no box to raise, and
// the reference stays unresolved.
#include <gtest/gtest.h>

#include <string>

namespace orvalis {
using BoxInsideWriteHandler = void (*)(const std::string& said);
[[gnu::weak]] BoxInsideWriteHandler failBoxesInsideWrites(BoxInsideWriteHandler handler);
}  // namespace orvalis

namespace {

void failTheTest(const std::string& said) { ADD_FAILURE() << said; }

[[maybe_unused]] const bool kBoxesChecked =
    orvalis::failBoxesInsideWrites != nullptr && (orvalis::failBoxesInsideWrites(failTheTest), true);

}  // namespace
