// orvalis-road-check ROAD: takes one instrument road in the assembled
// program, offscreen, in a brand-new program folder of its own, against the
// instrument the caller started and pointed TOVREX_COM2 at, the port such a
// folder keeps for the analyzer (run-with-orvalis.sh --check). Prints what was
// stored and exits 0, or says what went wrong and exits 1.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RoadProgram.h"
#include "shell/ScriptedMessageBoxes.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) != "ansi96") {
    std::fprintf(stderr, "usage: orvalis-road-check ansi96\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::string folder = (std::filesystem::temp_directory_path() / "orvalis-road-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    std::fprintf(stderr, "orvalis-road-check: cannot make a program folder\n");
    return 1;
  }
  // A person would answer the boxes; here every box is answered with its
  // default and a communication error with Cancel, and all are listed.
  int status = 1;
  {
    orvalis::ScriptedMessageBoxes boxes;
    boxes.alwaysAnswer("Could not communicate", orvalis::BoxAnswer::Cancel);
    orvalis::roads::RoadOffice office;
    std::string failure = orvalis::roads::prepareProgramFolder(folder, office);
    if (failure.empty()) failure = orvalis::roads::startAtTheMainMenu();
    std::int64_t test = 0;
    if (failure.empty()) test = orvalis::roads::runAnsi96Road(office, failure);
    for (const std::string& text : boxes.texts()) std::fprintf(stderr, "box: %s\n", text.c_str());
    if (test > 0) {
      std::printf("ANSI S3.22-1996 test %lld stored for client %lld, aid %lld\n", static_cast<long long>(test),
                  static_cast<long long>(office.client), static_cast<long long>(office.aid));
      status = 0;
    } else {
      std::fprintf(stderr, "orvalis-road-check: %s\n", failure.c_str());
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // The windows and their timers go with the process; nothing is left to save.
  std::fflush(stdout);
  std::_Exit(status);
}
