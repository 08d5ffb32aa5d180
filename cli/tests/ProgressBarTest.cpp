// The progress bar's text: filled in proportion, the count beside it.
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressBarText, FillsInProportionAndCounts)
{
    EXPECT_EQ(ProgressBarText(0, 5), "[                              ] 0/5 rows");
    EXPECT_EQ(ProgressBarText(2, 5), "[############                  ] 2/5 rows");
    EXPECT_EQ(ProgressBarText(5, 5), "[##############################] 5/5 rows");
    EXPECT_EQ(ProgressBarText(7, 5), "[##############################] 7/5 rows") << "never wider than the bar";
    EXPECT_EQ(ProgressBarText(3, 0), "3 rows") << "the total not yet known";
}

} // namespace
