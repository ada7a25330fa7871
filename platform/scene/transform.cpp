/*
 * Stores local position, rotation and scale and derives the world matrix and rotation from them on
 * demand. Setters write local values and mark the subtree dirty; reading the world position,
 * rotation or matrix runs Recompute, which brings the ancestors up to date first. World setters
 * convert into the parent's space before storing. Detach and Attach edit only the hierarchy links
 * and leave the cached world values as they are.
 */
#include "platform/scene/transform.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cassert>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace Platform {

void Transform::MarkDirty() {
    // Invariant: a dirty transform's whole subtree is dirty, so the walk stops at the first dirty child.
    if (dirty) return;
    dirty = true;
    ++changes;
    for (Transform* child : children) child->MarkDirty();
}

void Transform::Recompute() const {
    if (!dirty) return;
    // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation);
    local = glm::scale(local, localScale);
    if (parent != nullptr) {
        // This read cleans the parent first, so a transform turns clean only after its ancestors,
        // which keeps MarkDirty's invariant.
        world = parent->LocalToWorldMatrix() * local;
        // Kept apart from the matrix, which mixes in scale; normalising stops rounding error
        // building up down a deep chain.
        worldRotation = glm::normalize(parent->Rotation() * localRotation);
    } else {
        world = local;
        worldRotation = localRotation;
    }
    dirty = false;
}

void Transform::SetLocalPosition(const Vector3& value) {
    localPosition = value;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    localRotation = glm::normalize(value);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& value) {
    localScale = value;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    Recompute();
    return world;
}

// World matrices are products of translations, rotations and scales: affine, so the cheaper inverse holds.
Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::affineInverse(LocalToWorldMatrix());
}

Quaternion Transform::Rotation() const {
    Recompute();
    return worldRotation;
}

// Multiplies component by component and ignores rotations between levels, so it cannot express the
// skew of a turned child under a non-uniform scale.
Vector3 Transform::LossyScale() const {
    return parent != nullptr ? parent->LossyScale() * localScale : localScale;
}

void Transform::SetPosition(const Vector3& value) {
    // With an unrotated parent at (10,0,0) of scale 2, world x 14 is stored as local x 2.
    localPosition = parent != nullptr ? Vector3(parent->WorldToLocalMatrix() * Vector4(value, 1.0f)) : value;
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& value) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation =
        glm::normalize(parent != nullptr ? glm::inverse(parent->Rotation()) * value : glm::normalize(value));
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - Position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    // Multiplying on the right applies the new turn before the existing rotation.
    SetLocalRotation(localRotation * Math::Euler(eulerDegrees));
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    return Vector3(LocalToWorldMatrix() * Vector4(localPoint, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    return Vector3(WorldToLocalMatrix() * Vector4(worldPoint, 1.0f));
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < ChildCount() ? children[static_cast<std::size_t>(index)] : nullptr;
}

// An empty path returns this transform; among children of equal name the first wins, without
// backtracking.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children)
            if (child->GetSceneObject()->Name() == part) {
                next = child;
                break;
            }
        at = next;
        // "a/b" leaves "b" for the next round; "a/" leaves nothing, so it finds the same as "a".
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::Root() {
    Transform* at = this;
    while (at->parent != nullptr) at = at->parent;
    return at;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* at = this; at != nullptr; at = at->parent)
        if (at == ancestor) return true;
    return false;
}

int Transform::SiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent != nullptr) {
        list = &parent->children;
    } else if (Engine* engine = GetSceneObject()->GetEngine()) {
        return engine->RootIndex(GetSceneObject());
    }
    // Reached without a list only for a root that has no engine.
    if (list == nullptr) return 0;
    return static_cast<int>(std::find(list->begin(), list->end(), this) - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent == nullptr) {
        if (Engine* engine = GetSceneObject()->GetEngine()) engine->SetRootIndex(GetSceneObject(), index);
        return;
    }
    auto& list = parent->children;
    // Removal comes first, so the index counts places among the others: moving A to 2 in [A,B,C]
    // gives [B,C,A].
    list.erase(std::find(list.begin(), list.end(), this));
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

void Transform::Detach() {
    if (parent != nullptr) {
        auto& list = parent->children;
        list.erase(std::find(list.begin(), list.end(), this));
        parent = nullptr;
    }
}

// Expects a non-null parent and a transform already out of its old list; an index out of range
// appends.
void Transform::Attach(Transform* newParent, int index) {
    parent = newParent;
    auto& list = newParent->children;
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, this);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // IsChildOf counts the transform itself, so parenting to itself is refused too.
    if (newParent != nullptr && newParent->IsChildOf(this)) return;  // would make a cycle
    GetSceneObject()->ChangeParent(newParent, worldPositionStays);
}

void Transform::VisitFields(FieldVisitor& visitor) {
    visitor.Field("position", localPosition);
    visitor.Field("rotation", localRotation);
    visitor.Field("scale", localScale);
}

void Transform::OnFieldsWritten() {
    // The members were written directly: refresh the cached world values of the subtree, counting a change
    // even when this transform was already dirty.
    localRotation = glm::normalize(localRotation);
    // MarkDirty returns early on a dirty transform, so the flag is cleared first.
    dirty = false;
    MarkDirty();
}

}  // namespace Platform
