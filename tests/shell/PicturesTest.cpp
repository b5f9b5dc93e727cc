// Every picture and cursor path the start-up sets names a file that the first
// start lays out in the program folder, and that file loads as a picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImageReader>

#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::TempProgramFolder;

namespace {

// Gathers the paths into one list, single fields first and then the entries of the two arrays. A
// picture field added to the tables is checked only once it is listed here. A field left unset
// comes out as an empty text, which fails the folder check in the test.
std::vector<std::string> allPaths(const ShellTables& t) {
  std::vector<std::string> paths = {
      t.picMaskedAirRight,   t.picMaskedAirLeft,     t.picRightAir,          t.picLeftAir,
      t.picRightAirRed,      t.picLeftAirBlue,       t.picTargetUcl,         t.picTargetLeftBone,
      t.picTargetRightBone,  t.picAidedR,            t.picAidedL,            t.picUnaidedR,
      t.picUnaidedL,         t.picOtherR,            t.picOtherL,            t.picMaskedBoneLeft,
      t.picMaskedBoneRight,  t.picTargetL,           t.picTargetR,           t.picNoResponse,
      t.picNoRespAirR,       t.picNoRespBoneR,       t.picNoRespAirL,        t.picNoRespBoneL,
      t.picNoRespMaskedAirR, t.picNoRespMaskedBoneR, t.picNoRespMaskedAirL,  t.picNoRespMaskedBoneL,
      t.picRightBone,        t.picLeftBone,          t.picUcl,               t.picUcl2,
      t.picLeftUclBlue,      t.picRightUclRed,       t.picLtass,             t.picNalSymbol,
      t.curAudiogramCross,   t.picAudiogramUclRight, t.picAudiogramUclLeft,  t.picAudiogramRightAir,
      t.picAudiogramLeftAir, t.picAudiogramMaskedAirRight, t.picAudiogramMaskedAirLeft,
      t.picAudiogramMaskedBoneRight, t.picAudiogramMaskedBoneLeft,
  };
  for (const std::string& p : t.curveSlotSymbols) paths.push_back(p);
  for (const auto& pair : t.fittingCurveMarkers) {
    paths.push_back(pair.bold);
    paths.push_back(pair.plain);
  }
  return paths;
}

TEST(Pictures, EveryPathOfBothSymbolSetsLoads) {
  // Qt keeps using argc and argv for as long as the application object lives, so they are locals
  // declared before it.
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  TempProgramFolder home;
  std::string error;
  ASSERT_TRUE(layOutProgramFolder(home.path(), error)) << error;
  // ProjectLOAD takes no arguments, so the settings path has to be in the shared state before the
  // call.
  shellState().settingsFilePath = settingsFilePathFor(home.path());
  ProjectLOAD();

  std::vector<std::string> paths;
  // Each change overwrites the same shared fields, so the paths are copied after each one. Paths
  // that both sets share are simply checked twice.
  for (int standard : {1, 2}) {
    changeAudiometricSymbols(standard);
    for (const std::string& p : allPaths(shellTables())) paths.push_back(p);
  }
  std::string folder = home.path().string() + "/pictures/";
  for (const char* more : {"Num5Bold.bmp", "ANSI_OSPL90Crv.bmp", "ANSI_RESPCrv.bmp", "ANSI_SPLITSCrv.bmp",
                           "listen1.bmp", "listen2.bmp", "listen3.bmp", "Kucuktur.bmp", "U.bmp"})
    paths.push_back(folder + more);

  for (const std::string& path : paths) {
    // With a start of 0, rfind tries only the front of the path: it gives 0 when the path begins
    // with the folder and npos otherwise.
    ASSERT_EQ(path.rfind(folder, 0), 0u) << path;
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << path << ": " << reader.errorString().toStdString();
  }
  // A cursor that fails to load gives a null image of size 0 by 0, so the size check covers
  // loading too.
  QImageReader cursor(QString::fromStdString(folder + "H_CROSS.cur"));
  EXPECT_EQ(cursor.read().size(), QSize(32, 32));
}

}  // namespace
