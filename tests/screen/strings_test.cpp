#include <gtest/gtest.h>
#include "screen/strings.h"
TEST(Skeleton, Builds) { SUCCEED(); }
