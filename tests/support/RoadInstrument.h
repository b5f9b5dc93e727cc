// A road test's instrument: yarvix-instrument started as its own program on
// a pseudo-terminal, as a person starts it, with a port link of the test's
// own handed to the program as COMn. The link goes when the instrument
// stops, so nothing the program keeps can lead into another test's line.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "support/InstrumentProcess.h"
#include "support/PortLinks.h"

namespace orvalis::testing {

class RoadInstrument {
 public:
  // `program` is the yarvix-instrument to run; `options` go after the model.
  RoadInstrument(const char* program, int comNumber, const std::string& model,
                 const std::vector<std::string>& options = {})
      : comNumber_(comNumber), process_(program, arguments(model, options)) {
    if (started()) ::setenv(comVariable().c_str(), process_.devicePath().c_str(), 1);
  }
  ~RoadInstrument() { ::unsetenv(comVariable().c_str()); }
  RoadInstrument(const RoadInstrument&) = delete;
  RoadInstrument& operator=(const RoadInstrument&) = delete;

  // Whether the instrument came up and printed its port link.
  bool started() const { return process_.devicePath() == link_; }
  const std::string& portLink() const { return link_; }
  // One command typed at the instrument (panel keys, "unlevel", ...).
  bool type(const std::string& line) { return process_.type(line); }
  // One command typed, and waited for until the instrument has taken it.
  bool command(const std::string& line) { return process_.type(line) && process_.waitTaken(line); }
  // The instrument's plug pulled in the middle of whatever it was doing.
  void kill() { process_.kill(); }
  // The instrument hung (SIGSTOP) in the middle of whatever it was doing,
  // its line open; resume() lets it run on.
  void stop() { process_.stop(); }
  void resume() { process_.resume(); }

 private:
  std::vector<std::string> arguments(const std::string& model, const std::vector<std::string>& options) {
    link_ = nextPortLink();
    // A generous answer window: on a loaded machine the driver may answer a poll late.
    std::vector<std::string> args{"--model", model, "--port-link", link_, "--answer-window", "150"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }
  std::string comVariable() const { return "TOVREX_COM" + std::to_string(comNumber_); }

  int comNumber_;
  std::string link_;
  InstrumentProcess process_;
};

}  // namespace orvalis::testing
