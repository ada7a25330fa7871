/*
 * Keeps one process-wide list of component types and searches it from front to back by name or by
 * C++ type. Entries are added and not removed, so pointers handed out stay valid until the program
 * ends.
 */
#include "platform/scene/component_registry.h"

#include <deque>

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace Platform {
namespace {

// A deque keeps references to registered types stable.
std::deque<ComponentType>& Types() {
    static std::deque<ComponentType> types = [] {
        std::deque<ComponentType> t;
        // Transform is put in while the list is built, so it can be found before anything calls
        // Register.
        t.push_back(
            ComponentType{"Transform", std::type_index(typeid(Transform)),
                          []() -> std::unique_ptr<Component> { return std::make_unique<Transform>(); }, 0});
        return t;
    }();
    return types;
}

}  // namespace

const ComponentType& ComponentRegistry::Add(ComponentType type) {
    auto& types = Types();
    for (const ComponentType& t : types)
        if (t.type == type.type) return t;
    types.push_back(std::move(type));
    return types.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    for (const ComponentType& t : Types())
        if (t.name == name) return &t;
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    for (const ComponentType& t : Types())
        if (t.type == type) return &t;
    return nullptr;
}

const ComponentType* ComponentRegistry::Of(const Component& component) {
    // Component has virtual functions, so typeid on the reference gives the most derived class,
    // not Component.
    return Find(std::type_index(typeid(component)));
}

int ComponentRegistry::ExecutionOrder(const Component& component) {
    const ComponentType* type = Of(component);
    return type ? type->executionOrder : 0;
}

}  // namespace Platform
