// The transducer codes as the settings list shows and stores them and as the
// DSL report names them.
#include <gtest/gtest.h>

#include "fitting/DslTransducers.h"

namespace orvalis::testing {
namespace {

// Checks that stored transducer codes, list positions counted from 1 and report texts agree, going
// first from each position to its code and back, then from codes no position yields, which still
// show at one of the positions.
TEST(DslTransducersTest, EveryListChoiceStoresACodeThatLoadsBackAndPrintsItsItem) {
  const std::vector<std::string> items = dslTransducerListItems();
  ASSERT_EQ(items, (std::vector<std::string>{"ER3 Insert Earphone", "TDH Series Headphone", "Loud Speaker",
                                             "Insert Custom Mold"}));
  const std::int32_t stored[] = {0, 1, 3, 6};
  for (int position = 1; position <= 4; ++position) {
    const std::int32_t code = dslTransducerCodeAt(position);
    EXPECT_EQ(code, stored[position - 1]);
    EXPECT_EQ(dslTransducerListPosition(code), position);
    // Searching from 0, rfind can match only at the front, so the text may run on after the item.
    EXPECT_EQ(dslTransducerText(code).rfind(items[static_cast<std::size_t>(position - 1)], 0), 0u) << code;
  }
  EXPECT_EQ(dslTransducerCodeAt(0), -1);
  EXPECT_EQ(dslTransducerCodeAt(5), -1);
}

TEST(DslTransducersTest, CodesTheListDoesNotStoreStillShowAndPrint) {
  struct Case {
    std::int32_t code;
    int position;
    const char* text;
  } cases[] = {
      {2, 3, "Loud Speaker 0"}, {4, 3, "Loud Speaker 90"}, {10, 3, ""},
      {5, 4, "Insert Custom Mold"}, {7, 2, ""}, {-1, 2, ""},
  };
  // Having a position does not mean having a text: 10 shows at position 3 and prints nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(dslTransducerListPosition(c.code), c.position) << c.code;
    EXPECT_EQ(dslTransducerText(c.code), c.text) << c.code;
  }
}

}  // namespace
}  // namespace orvalis::testing
