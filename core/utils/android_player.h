#pragma once
// The Java class of the game's Android player: its static field "currentActivity" is the running activity.

#include <string_view>

namespace Nimbra::Core::Runtime::Utils {

inline constexpr std::string_view AndroidPlayerClass = "com.trailblade.platform.PlayerActivity";

}  // namespace Nimbra::Core::Runtime::Utils
