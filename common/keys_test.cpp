/*
 * Checks that readkey returns at once when no keyboard exists.
 */
#include <gtest/gtest.h>

#include "common/helpers.h"
#include "platform/screen/keyboard.h"

TEST(Keys, NoLocalKeyboardAnswersEsc) {
  ASSERT_LT(platform::keyfd(), 0);  // unit tests run headless
  kbflush();
  EXPECT_EQ(readkey(), 27);
}
