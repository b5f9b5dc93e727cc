// TovrexCHECK: checks the serial link between this computer and one Yarvix
// instrument through the Tovrex driver, port by port, and explains each failure.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "linktest/Console.h"
#include "linktest/DriverBinding.h"
#include "linktest/LinkTester.h"
#include "linktest/Terminal.h"

using namespace orvalis::linktest;

namespace {

LinkTester* gTester = nullptr;

void releaseLinkAtExit() {
  if (gTester) gTester->releaseLinkAtExit();
  Terminal::restore();
}

}  // namespace

int main(int argc, char** argv) {
  CallTovrexEntry entry = bindDriver();
  if (!entry) {
    std::fputs("Error: could not find TOVREX32.DLL\n", stdout);
    std::fflush(stdout);
    return 1;
  }

  static Console console(STDIN_FILENO, STDOUT_FILENO);
  static LinkTester tester(console);
  tester.driver().setEntry(entry);
  Terminal::begin(STDIN_FILENO, STDOUT_FILENO);
  gTester = &tester;
  std::atexit(releaseLinkAtExit);

  console.write("Here we go\n");

  tester.clearState();
  tester.readArguments(std::vector<std::string>(argv + 1, argv + argc));
  tester.runLinkTests();

  if (int signal = Terminal::stopSignal()) {
    releaseLinkAtExit();
    gTester = nullptr;
    Terminal::endBySignal(signal);
  }
  tester.finishScreen();
  return 0;
}
