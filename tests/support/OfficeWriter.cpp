// Another program on the same office file, run as a process of its own, as
// a second workstation or the NOAH module would be:
//
//   orvalis-office-writer DATABASE SQL...   runs each statement, each in a
//                                            commit of its own
//   orvalis-office-writer DATABASE --print SQL  prints the first column of
//                                            the statement's first row:
//                                            what that workstation reads
//   orvalis-office-writer DATABASE --hold   takes the file's write lock,
//                                            says "held" on its output and
//                                            keeps the lock until its input
//                                            closes
//
// It exits 0 when everything it was asked to do was done, else 1 with the
// reason on its error output.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "jet/Connection.h"
#include "jet/Transaction.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvalis-office-writer DATABASE (SQL... | --print SQL | --hold)\n");
    return 2;
  }
  try {
    auto db = orvalis::jet::Connection::openFile(argv[1]);
    if (std::string(argv[2]) == "--hold") {
      orvalis::jet::Transaction held(*db);
      std::printf("held\n");
      std::fflush(stdout);
      char ignored[64];
      while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
      }
      return 0;
    }
    if (std::string(argv[2]) == "--print" && argc == 4) {
      std::printf("%s\n", db->scalar(argv[3]).asText().c_str());
      return 0;
    }
    for (int i = 2; i < argc; ++i) db->execute(argv[i]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvalis-office-writer: %s\n", e.what());
    return 1;
  }
}
