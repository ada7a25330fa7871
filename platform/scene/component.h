#pragma once
// A component belongs to exactly one scene object for its whole life. Plain components hold data; behaviours
// (behaviour.h) add the lifecycle hooks.

#include <string>
#include <vector>

#include "platform/scene/fields.h"
#include "platform/scene/object.h"

namespace Platform {

class SceneObject;
class Transform;
struct ComponentType;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject* GetSceneObject() const { return owner; }
    Transform* GetTransform() const;

    // Declared editor fields (see fields.h); derived classes call their base first. Visiting changes nothing.
    virtual void VisitFields(FieldVisitor& visitor) { (void)visitor; }
    // Called by the template loader and by cloning once they have written this component's fields (its
    // references included): refresh state derived from them here. Derived classes call their base.
    virtual void OnFieldsWritten() {}

    // The registered type of this component, or null when its class was never registered.
    const ComponentType* Type() const;
    std::string TypeName() const;

    // Lookups forwarded to the owner.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    bool CompareTag(const std::string& tag) const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner = nullptr;
};

}  // namespace Platform
