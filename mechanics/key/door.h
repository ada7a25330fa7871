#pragma once
// Marks the door a key button or a group of key plates swings.

#include "platform/scene/behaviour.h"

namespace Trailblade {

class Door : public Platform::Behaviour {};

}  // namespace Trailblade
