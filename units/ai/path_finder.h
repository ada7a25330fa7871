#pragma once
// The game's path-following agent (heroes and enemies): the engine's agent whose end-of-path notification
// calls `_OnTargetReached`, set by the unit that owns it.

#include <functional>

#include "platform/nav/path_agent.h"

namespace Trailblade {

class PathFinder : public Platform::PathAgent {
public:
    void OnTargetReached() override;

    std::function<void()> _OnTargetReached;  // none by default
};

}  // namespace Trailblade
