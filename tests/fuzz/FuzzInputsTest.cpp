// Every stored input of every reader of outside bytes, fed to it in the
// ordinary builds: the seeds the fuzzers start from, and each input that once
// made a reader fail, kept so that the fault stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzTarget.h"
#include "support/TempProgramFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoredInputs : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredInputs, AreReadWithoutHarm) {
  const orvalis::fuzz::Target target = orvalis::fuzz::findTarget(GetParam());
  ASSERT_NE(target, nullptr) << GetParam() << " is not linked into this test";
  int inputs = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = orvalis::testing::sourceDir() / "tests" / "fuzz" / kind / GetParam();
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      const std::vector<std::uint8_t> bytes = bytesOf(file);
      target(bytes);
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no stored input for " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Readers, StoredInputs,
                         ::testing::Values("analyzer_blocks", "audiogram_200", "dbase_table", "driver_receiver",
                                           "dsl_replies", "merge_source", "noah_handover", "office_open",
                                           "recd_coupler", "settings_file", "xml_import"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
