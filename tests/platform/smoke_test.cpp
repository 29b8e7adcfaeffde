/*
 * Starts and ends an idle driver session, expecting an empty result.
 */
#include <gtest/gtest.h>
#include "testdriver/testdriver.h"
TEST(Smoke, Begin) {
    drvbegin();
    EXPECT_TRUE(drvend().empty());
}
