#pragma once
// A graphic meant to build its own mesh and filter touches: derive, override PopulateMesh (and
// IsRaycastLocationValid), call SetVerticesDirty when the shape changes. On its own it draws its rectangle.

#include "platform/ui/graphic.h"

namespace Platform {

class MeshGraphic : public Graphic {};

}  // namespace Platform
