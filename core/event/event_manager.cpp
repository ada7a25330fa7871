/*
 * Keeps the listeners in two places: an ordered list per event class, which Raise walks, and a
 * lookup by key, which rejects duplicates and gives the count. Add and Remove change both, with
 * Rebuild making a new list for the class. A wrapper whose scene object was destroyed stays in
 * both until a Rebuild of its class drops it.
 */
#include "core/event/event_manager.h"

#include <functional>

namespace Nimbra::Core::Runtime::EventManager {

// Uses the same three parts as operator== (object, function bytes, signature), so equal keys hash
// alike.
std::size_t EventManager::ListenerKeyHash::operator()(const ListenerKey& key) const noexcept {
    std::size_t h = std::hash<const void*>{}(key.object);
    for (unsigned char byte : key.function) h = h * 131 + byte;
    return h ^ (key.signature != nullptr ? key.signature->hash_code() : 0);
}

void EventManager::Add(std::type_index type, const Wrapper& wrapper) {
    if (!wrapper.Alive()) return;  // its scene object is gone already
    if (const auto it = delegateLookup.find(wrapper.key); it != delegateLookup.end() && it->second.Alive())
        return;
    // A dead entry under the same key (a new object at a destroyed one's address) is dropped by the rebuild.
    Rebuild(type, nullptr, &wrapper);
    delegateLookup.insert_or_assign(wrapper.key, wrapper);
}

void EventManager::Remove(std::type_index type, const ListenerKey& key) {
    if (!delegateLookup.contains(key)) return;
    Rebuild(type, &key, nullptr);
    delegateLookup.erase(key);
}

void EventManager::Rebuild(std::type_index type, const ListenerKey* removed, const Wrapper* appended) {
    const auto it = delegates.find(type);
    auto list = std::make_shared<std::vector<Wrapper>>();
    if (it != delegates.end()) {
        list->reserve(it->second->size() + 1);
        for (const Wrapper& w : *it->second) {
            if (removed != nullptr && w.key == *removed) continue;
            if (!w.Alive()) {
                // Erased only if the lookup's own wrapper is dead as well, so a live listener
                // under the same key keeps its entry.
                if (const auto dead = delegateLookup.find(w.key);
                    dead != delegateLookup.end() && !dead->second.Alive())
                    delegateLookup.erase(dead);
                continue;
            }
            list->push_back(w);
        }
    }
    if (appended != nullptr) list->push_back(*appended);
    if (list->empty()) {
        if (it != delegates.end()) delegates.erase(it);
    } else if (it != delegates.end()) {
        it->second = std::move(list);  // a raise in progress keeps walking the old list
    } else {
        delegates.emplace(type, std::move(list));
    }
}

void EventManager::Raise(const GameEvent& e) {
    const std::type_index type(typeid(e));
    const auto it = delegates.find(type);
    if (it == delegates.end()) return;
    // This shared reference keeps the list alive while listeners replace it through Add or Remove.
    const WrapperList list = it->second;  // the list that stood when the raise began
    bool sawDead = false;
    for (const Wrapper& w : *list) {
        if (!w.Alive()) {
            sawDead = true;
            continue;
        }
        w.invoke(w, e);
    }
    // Waits until the walk is over and starts from the current list, not the walked one, so
    // listeners added during the raise are kept.
    if (sawDead) Rebuild(type, nullptr, nullptr);
}

int EventManager::DelegateLookupCount() const {
    int count = 0;
    for (const auto& entry : delegateLookup)
        if (entry.second.Alive()) ++count;
    return count;
}

}  // namespace Nimbra::Core::Runtime::EventManager
