#include <gtest/gtest.h>
TEST(BattleTileViewGl, Placeholder) { GTEST_SKIP(); }
