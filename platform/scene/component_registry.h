#pragma once
// Component types by name: the template loader creates components from their type names, cloning finds the
// type of a live component, and each type carries its wake order (lower wakes first; ordinary components are
// 0).

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Platform {

class Component;

struct ComponentType {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*create)();
    int executionOrder = 0;
};

class ComponentRegistry {
public:
    // Registering a type twice keeps the first registration and returns it.
    template <class T>
    static const ComponentType& Register(std::string name, int executionOrder = 0) {
        return Add(ComponentType{std::move(name), std::type_index(typeid(T)),
                                 []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
                                 executionOrder});
    }
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static const ComponentType* Of(const Component& component);
    static int ExecutionOrder(const Component& component);  // 0 for unregistered types

private:
    static const ComponentType& Add(ComponentType type);
};

}  // namespace Platform
