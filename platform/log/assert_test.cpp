/*
 * Pins both forms of the check macros: switched on, a failure prints its place and condition and
 * aborts, while a passing condition runs once; switched off, the condition never runs.
 */
#include "platform/log/assert.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

#if TB_ASSERTS

TEST(AssertDeathTest, AFailedCheckPrintsItsPlaceAndConditionThenAborts) {
    EXPECT_DEATH(TB_ASSERT_MSG(1 + 1 == 3, "arithmetic"),
                 "assert_test\\.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3 \\(arithmetic\\)");
    // The newline straight after the condition shows that a check without a message prints no
    // empty parentheses.
    EXPECT_DEATH(TB_ASSERT(sizeof(int) == 0),
                 "assert_test\\.cpp:[0-9]+: assertion failed: sizeof\\(int\\) == 0\n");
}

TEST(Assert, APassingCheckEvaluatesItsConditionOnce) {
    int evaluated = 0;
    TB_ASSERT(++evaluated == 1);
    TB_ASSERT_MSG(++evaluated == 2, "second");
    EXPECT_EQ(evaluated, 2);
}

#else

TEST(Assert, OffTheConditionIsNeverEvaluated) {
    int evaluated = 0;
    TB_ASSERT(++evaluated == 100);
    TB_ASSERT_MSG(++evaluated == 100, "never");
    EXPECT_EQ(evaluated, 0);
}

#endif

}  // namespace
}  // namespace Platform
