// Another office file chosen as a merge's source, as any program may have
// left it: opened only to read, as the merge opens it, then checked for every
// table and column the merge reads. A file that is no office, or a damaged
// one, must be refused with its error before anything is written.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <filesystem>
#include <string>

#include "import/merge/SourceCheck.h"
#include "jet/Connection.h"
#include "jet/DbError.h"

ORVALIS_FUZZ_TARGET(merge_source) {
  using namespace orvalis;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  const std::string path = (scratch.folder() / "Source.mdb").string();
  // A log beside the file would be read as part of it; the bytes are the
  // whole source.
  std::error_code ec;
  std::filesystem::remove(path + "-wal", ec);
  std::filesystem::remove(path + "-shm", ec);
  fuzz::writeBytes(path, bytes);
  try {
    auto source = jet::Connection::openUnchanging(path);
    if (!source->tableExists("Client") || !source->tableExists("Test")) return;
    import::merge::checkMergeSource(*source, path);
    (void)import::merge::sourceColumnsLeftOut(*source, scratch.office());
  } catch (const jet::DbError&) {
  }
  scratch.forgetBoxes();
}
