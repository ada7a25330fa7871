#pragma once
// The renderer of one part of a rigged character: a mesh renderer on a named node of the rig, moved by the
// animator through that node's transform. Its own type lets unit code collect a body's parts
// (GetComponentsInChildren<SkinnedPartRenderer>) apart from props, weapons and effects, e.g. to swap every
// slot to a death material.

#include "platform/render/mesh_renderer.h"

namespace Platform {

class SkinnedPartRenderer : public MeshRenderer {};

}  // namespace Platform
