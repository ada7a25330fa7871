#pragma once
// The level description handed to the game controller at each level load; it carries nothing the code reads,
// so its file form is an empty object.

#include "platform/scene/fields.h"

namespace Trailblade {

struct LevelData {
    void VisitFields(Platform::FieldVisitor& v) { (void)v; }
};

}  // namespace Trailblade
