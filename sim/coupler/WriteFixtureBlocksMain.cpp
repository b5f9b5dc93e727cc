// yarvix-fixture-blocks DIR: writes the shipped test data blocks that come
// from the block writers into DIR (sim/coupler/fixtures when they change).
#include <cstdio>

#include "coupler/ShippedTestBlocks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: yarvix-fixture-blocks DIR\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const orvalis::sim::WrittenFixtureBlock& block : orvalis::sim::writtenFixtureBlocks()) {
    if (!orvalis::sim::writeFixtureBlockFile(folder / block.name, block.comment, block.words)) {
      std::fprintf(stderr, "yarvix-fixture-blocks: cannot write %s\n", (folder / block.name).c_str());
      return 1;
    }
    std::printf("%s\n", (folder / block.name).c_str());
  }
  return 0;
}
