// The test data blocks shipped with yarvix-instrument that come from the
// block writers (the ANSI S3.22-1987 and ACIC, ANSI S3.22-1996, ANSI
// S3.42-1992, IEC 118-7 and JIS tests), and the fixture file format they are
// shipped in. The files in sim/coupler/fixtures
// are written with `yarvix-fixture-blocks`; a test keeps them equal to the
// writers' blocks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvalis::sim {

struct WrittenFixtureBlock {
  const char* name;                  // the file name in the fixtures folder
  std::vector<std::string> comment;  // what the block holds, one line each
  std::vector<std::int16_t> words;
};
std::vector<WrittenFixtureBlock> writtenFixtureBlocks();

// Writes a fixture file: the comment lines after '#', then the words,
// decimal, sixteen to a line. False when the file cannot be written.
bool writeFixtureBlockFile(const std::filesystem::path& path, const std::vector<std::string>& comment,
                           const std::vector<std::int16_t>& words);

}  // namespace orvalis::sim
