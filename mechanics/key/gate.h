#pragma once
// Marks a gate in a level; it has no behaviour of its own.

#include "platform/scene/behaviour.h"

namespace Trailblade {

class Gate : public Platform::Behaviour {};

}  // namespace Trailblade
