// An event entry's text stays within what the system takes for one string:
// a longer one is dropped by Windows without a word.
#include <gtest/gtest.h>

#include "platform/event_log.h"

namespace kavelin {
namespace {

TEST(CutForEvent, ATextTooLongIsCutAtACharactersBoundaryWithAMark) {
  EXPECT_EQ(CutForEvent("kurz", 100), "kurz");
  const std::string fits(100, 'x');
  EXPECT_EQ(CutForEvent(fits, 100), fits);
  // "ä" is two bytes: the cut never falls between them.
  std::string umlauts;
  for (int i = 0; i < 200; ++i) umlauts += "ä";
  for (std::size_t longest : {std::size_t{100}, std::size_t{101}, kLongestEventText}) {
    const std::string text = longest == kLongestEventText ? std::string(40000, 'z') + umlauts : umlauts;
    const std::string cut = CutForEvent(text, longest);
    EXPECT_LE(cut.size(), longest) << longest;
    EXPECT_NE(cut.find("(gekürzt"), std::string::npos) << longest;
    const std::string kept = cut.substr(0, cut.find(" … (gekürzt"));
    EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << "the kept part is not the text's beginning";
    if (longest != kLongestEventText) EXPECT_EQ(kept.size() % 2, 0u) << "cut inside a character";
  }
}

}  // namespace
}  // namespace kavelin
