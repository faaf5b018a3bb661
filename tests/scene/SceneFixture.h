#pragma once

#include "SceneRig.h"

#include <gtest/gtest.h>

namespace flurrin::test {

// The scene rig as a test fixture.
class SceneFixture : public ::testing::Test, public SceneRig {};

} // namespace flurrin::test
