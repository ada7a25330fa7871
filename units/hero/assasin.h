#pragma once
// A hero of its own kind: everything that differs comes from heroType and the template's parts.

#include "units/hero/hero.h"

namespace Trailblade {

class Assasin : public Hero {};

}  // namespace Trailblade
