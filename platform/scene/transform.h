#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the object's place in the
// hierarchy. World values are cached behind a dirty flag; getters stay const.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace Platform {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    // Local values, relative to the parent.
    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    Vector3 LocalEulerAngles() const { return Math::EulerAngles(localRotation); }  // degrees
    void SetLocalPosition(const Vector3& value);
    void SetLocalRotation(const Quaternion& value);
    void SetLocalScale(const Vector3& value);
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }

    // World values.
    Vector3 Position() const {  // inline: read by every sensor and agent every frame
        if (dirty) Recompute();
        return Vector3(world[3]);
    }
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return Math::EulerAngles(Rotation()); }  // degrees
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    // Goes up when the world pose may have changed (this transform or an ancestor was set), so that systems
    // mirroring transforms skip the unchanged ones without reading their matrices.
    std::uint32_t ChangeCount() const { return changes; }

    // Directions of the object's axes in world space.
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }

    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    void Rotate(const Vector3& eulerDegrees);  // about local axes
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const { return Rotation() * localDirection; }

    // Hierarchy. `worldPositionStays` keeps the world pose (recomputing local values); false keeps local
    // values.
    Transform* Parent() const { return parent; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;  // "child/grandchild" by names
    Transform* Root();
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    // Fields: position, rotation (Euler degrees in files) and scale. Once written, the rotation is normalised
    // and the subtree's world values are recomputed on the next read.
    void VisitFields(FieldVisitor& visitor) override;
    void OnFieldsWritten() override;

private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty();
    void Detach();
    void Attach(Transform* newParent, int index);
    void Recompute() const;

    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale{1.0f};
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    mutable Matrix4 world{1.0f};
    mutable Quaternion worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty = true;
    std::uint32_t changes = 0;  // see ChangeCount: counts clean-to-dirty turns, after which a read is needed
};

}  // namespace Platform
