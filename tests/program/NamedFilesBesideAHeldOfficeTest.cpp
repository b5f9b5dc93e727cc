// Every reader of a file a person names (a client's picture, a report's
// logo, a NOAH export, a table of the older program), given the office the
// program has open, its log or its shared memory, as a person may name it
// by mistake: it reads nothing there, and the program keeps its locks on
// the office.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <functional>

#include "jet/Connection.h"
#include "jet/DbaseFolder.h"
#include "noah/XmlRepair.h"
#include "noah/XmlValues.h"
#include "print/NamedPicture.h"
#include "print/PictureFile.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/PictureBox.h"
#include "support/HeldOffice.h"
#include "support/ProcessLocks.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

// One way the program reads a named file, cut down to a single yes or no so that one test body can
// drive them all. Each entry wraps a different call and turns its own kind of result (a flag, a
// null picture, an empty optional, an exception) into that answer.
struct NamedFileReader {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters and digits.
  const char* name;
  // True when it read something from the file.
  std::function<bool(const std::string& file)> read;
};
void PrintTo(const NamedFileReader& c, std::ostream* os) { *os << c.name; }

class NamedFilesBesideAHeldOffice : public ::testing::TestWithParam<NamedFileReader> {
 protected:
  void SetUp() override {
    qtApp();
    office = (folder.path() / "Orvalis0.mdb").string();
    held = holdNewOffice(office);
  }
  TempProgramFolder folder;
  std::string office;
  // Not used by the test body: it keeps the connection open while the readers run. Declared after
  // the folder, it is let go before the folder is destroyed.
  std::shared_ptr<jet::Connection> held;
};

// On POSIX, closing any descriptor of a file drops every record lock the process has on that file.
// A reader that merely opens the office, finds no picture or table in it and closes it again would
// therefore cost the held connection its locks, so a false answer alone is not enough.
TEST_P(NamedFilesBesideAHeldOffice, ReadsNothingThereAndTheOfficeKeepsItsLocks) {
  ScriptedMessageBoxes boxes;
  for (const std::string& file : {office, office + "-wal", office + "-shm"}) {
    // Checked afresh for each file, so that a loss is laid to the right one: if reading the office
    // drops the locks, the check after it fails and names it, then this one ends the test before
    // the -wal file is tried.
    ASSERT_TRUE(holdsTheOfficeLocks(office));
    EXPECT_FALSE(GetParam().read(file)) << file;
    EXPECT_TRUE(holdsTheOfficeLocks(office)) << "after " << file;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachReader, NamedFilesBesideAHeldOffice,
    ::testing::Values(
        NamedFileReader{"PictureBoxCanShow", [](const std::string& f) { return ui::PictureBox::canShow(QString::fromStdString(f)); }},
        NamedFileReader{"PictureBoxShows",
                        [](const std::string& f) {
                          ui::PictureBox box("Pic", "Panel");
                          return box.showPicture(QString::fromStdString(f));
                        }},
        NamedFileReader{"PrintedPicture", [](const std::string& f) { return !print::readNamedPicture(QString::fromStdString(f)).isNull(); }},
        NamedFileReader{"PrintedPictureSize", [](const std::string& f) { return print::readPictureSize(f).has_value(); }},
        NamedFileReader{"NoahExport",
                        [](const std::string& f) {
                          pugi::xml_document document;
                          return noahxml::loadXmlFile(document, f).ok;
                        }},
        NamedFileReader{"NoahExportWithItsText",
                        [](const std::string& f) {
                          pugi::xml_document document;
                          std::string text;
                          const bool ok = noahxml::loadXmlFile(document, f, text).ok;
                          // Text handed back counts as reading even when the parse failed, since
                          // it can only have come from the file.
                          return ok || !text.empty();
                        }},
        NamedFileReader{"NoahExportRepaired",
                        [](const std::string& f) {
                          std::string copy;
                          return noahxml::correctRuleName(f, copy);
                        }},
        NamedFileReader{"OlderProgramsTable",
                        [](const std::string& f) {
                          // Only a DbaseError counts as a refusal. A table returned without rows
                          // still counts as read, and any other exception fails the test.
                          try {
                            jet::DbaseFolder::readTable(f);
                            return true;
                          } catch (const jet::DbaseError&) {
                            return false;
                          }
                        }}),
    [](const ::testing::TestParamInfo<NamedFileReader>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
