#include <gtest/gtest.h>

#include "platform/scene/engine.h"

namespace Platform {
TEST(SceneSmoke, Builds) {
    Engine engine;
    SceneObject* o = engine.CreateObject("a");
    EXPECT_EQ(o->Name(), "a");
}
}  // namespace Platform
