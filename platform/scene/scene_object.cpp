/*
 * Implements the layer name table and the parts of a scene object that have to work with the
 * engine. The object owns its components and keeps their list and its own active flag; activation,
 * parenting and newly attached components are passed on to the engine, which runs the
 * consequences. Messages go straight to the behaviours, down the transform tree.
 */
#include "platform/scene/scene_object.h"

#include <array>
#include <cassert>

#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"

namespace Platform {

// Layers
// ---------------------------------------------------------------------------------------------------------

namespace {
// Built on first use, so it is ready even for code that runs during static initialisation. Entries
// past the listed names start as empty strings.
std::array<std::string, Layers::Count>& LayerNames() {
    static std::array<std::string, Layers::Count> names = {"Default", "TransparentFX", "Ignore Raycast",
                                                           "",        "Water",         "UI"};
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < Count; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < Count ? LayerNames()[static_cast<std::size_t>(layer)] : none;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

// With the default names, {"Water", "UI"} sets bits 4 and 5 and gives 48. Unknown names add no
// bit, so a list of only unknown names gives 0.
std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

// SceneObject
// ----------------------------------------------------------------------------------------------------

SceneObject::SceneObject(Engine* owner, std::string objectName, bool isTemplate)
    : name(std::move(objectName)), dormant(isTemplate), engine(owner) {
    // Added directly, not through Attach, so the transform is first in the list and the engine
    // gets no attach call for it.
    auto t = std::make_unique<Transform>();
    transform = t.get();
    t->owner = this;
    components.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    MarkDestroyed();
    // Components go first so that nothing resolves to a half-destroyed owner.
    while (!components.empty()) components.pop_back();
}

void SceneObject::SetLayer(int value) {
    if (value < 0 || value >= Layers::Count) {
        Log::Error("Layer " + std::to_string(value) + " is out of range for object '" + name + "'");
        return;
    }
    layer = value;
    if (engine != nullptr) engine->OnLayerChanged();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value || IsDestroyed()) return;
    activeSelf = value;
    // A template only stores the flag, since no hook may run on a dormant object.
    if (engine != nullptr && !dormant) engine->RefreshActivation(this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner and the list entry must be in place before the engine is told, as Awake and
    // OnEnable can run inside that call.
    raw->owner = this;
    components.push_back(std::move(component));
    if (engine != nullptr) engine->OnComponentAttached(this, raw);
}

Component* SceneObject::AddComponent(const ComponentType& type) {
    std::unique_ptr<Component> component = type.create();
    Component* raw = component.get();
    // The type is known only once the component is made; a second transform is dropped here and
    // the caller gets the existing one.
    if (dynamic_cast<Transform*>(raw) != nullptr) {
        Log::Error("Object '" + name + "' already has a Transform");
        return transform;
    }
    Attach(std::move(component));
    return raw;
}

void SceneObject::ChangeParent(Transform* newParent, bool worldPositionStays) {
    if (engine != nullptr) engine->Reparent(this, newParent, worldPositionStays);
}

void SceneObject::SendMessage(const std::string& message) {
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsDestroyed()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->ReceiveMessage(message);
    }
}

void SceneObject::BroadcastMessage(const std::string& message) {
    if (IsDestroyed()) return;
    SendMessage(message);
    // Copy: handlers may reparent or destroy children.
    const std::vector<Transform*> kids = transform->Children();
    // A child destroyed by an earlier handler turns null here and is skipped, where a raw pointer
    // would dangle once its memory is reclaimed. Children added meanwhile are not visited.
    std::vector<Ref<SceneObject>> refs;
    refs.reserve(kids.size());
    for (Transform* child : kids) refs.emplace_back(child->GetSceneObject());
    for (const Ref<SceneObject>& child : refs)
        if (child && child->ActiveInHierarchy()) child->BroadcastMessage(message);
}

}  // namespace Platform
