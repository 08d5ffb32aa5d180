// The progress bar's text: filled in proportion, the count beside it, in the
// user's language.
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressBarText, FillsInProportionAndCounts)
{
    constexpr MessageLanguage English = MessageLanguage::English;
    EXPECT_EQ(ProgressBarText(0, 5, English), "[                              ] 0/5 rows");
    // The bar has 30 cells, so 2 of 5 rows fill 30 * 2 / 5 = 12 of them.
    EXPECT_EQ(ProgressBarText(2, 5, English), "[############                  ] 2/5 rows");
    EXPECT_EQ(ProgressBarText(5, 5, English), "[##############################] 5/5 rows");
    // A count above the total fills all 30 cells and no more, while the number is still shown as
    // it is.
    EXPECT_EQ(ProgressBarText(7, 5, English), "[##############################] 7/5 rows") << "never wider than the bar";
    // With a total of 0 there is no proportion to draw, so the count stands alone.
    EXPECT_EQ(ProgressBarText(3, 0, English), "3 rows") << "the total not yet known";

    constexpr MessageLanguage Russian = MessageLanguage::Russian;
    EXPECT_EQ(ProgressBarText(2, 5, Russian), "[############                  ] 2/5 строк");
    EXPECT_EQ(ProgressBarText(3, 0, Russian), "строк: 3");
}

} // namespace
