#pragma once
// A scene object: name, tag, layer, active flag, a transform and components. Objects are made by the engine
// (Engine::CreateObject, Instantiate, templates) and owned by it; game code keeps them through
// Ref<SceneObject>.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace Platform {

class Engine;

// The project's named layers. Layer 2 is the one ray casts skip.
class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int IgnoreRaycast = 2;
    static int NameToLayer(std::string_view name);     // -1 when unknown
    static const std::string& LayerToName(int layer);  // empty when unnamed
    static void SetName(int layer, std::string name);  // project set-up
    static std::uint32_t Mask(std::initializer_list<std::string_view> names);
};

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    // Identity.
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(const std::string& value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value);

    // Activation: an object is active in the hierarchy when it and all its parents are active.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    // A dormant object belongs to a loaded template: no hook ever runs on it and scene queries skip it.
    bool IsTemplate() const { return dormant; }
    bool KeepAlive() const { return keepAlive; }

    Transform* GetTransform() const { return transform; }
    Engine* GetEngine() const { return engine; }

    // Components, in the order they were added (the transform first).
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(const ComponentType& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (!c->IsDestroyed())
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (!c->IsDestroyed())
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object first, children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const Transform* child : transform->Children())
            if (T* t = child->GetSceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        GetComponents(out);
        for (const Transform* child : transform->Children())
            child->GetSceneObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* at = transform; at != nullptr; at = at->Parent()) {
            const SceneObject* o = at->GetSceneObject();
            if (!includeInactive && !o->activeInHierarchy) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // Messages by name: every behaviour of this object that registered `message` handles it.
    void SendMessage(const std::string& message);
    // The same for this object and its whole subtree, in hierarchy order (active objects only).
    void BroadcastMessage(const std::string& message);

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine* owner, std::string objectName, bool isTemplate);
    void Attach(std::unique_ptr<Component> component);
    void ChangeParent(Transform* newParent, bool worldPositionStays);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool dormant = false;
    bool keepAlive = false;
    bool destroyScheduled = false;
    Engine* engine = nullptr;
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::size_t ownerIndex = 0;  // position in the engine's registry
};

// Lookups of Component, defined here where SceneObject is complete.
template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner->GetComponentInParent<T>(includeInactive);
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
    owner->GetComponents(out);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    owner->GetComponentsInChildren(out, includeInactive);
}

}  // namespace Platform
