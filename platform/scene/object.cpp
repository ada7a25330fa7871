/*
 * Gives an object its run-wide id and a slot in the handle table, and releases the slot on
 * destruction so that references to it read as null.
 */
#include "platform/scene/object.h"

namespace Platform {
namespace {
int nextInstanceId = 1;
}

Object::Object() : instanceId(nextInstanceId++) {
    if (!HandleTable::freeSlots.empty()) {
        handleIndex = HandleTable::freeSlots.back();
        HandleTable::freeSlots.pop_back();
    } else {
        handleIndex = static_cast<std::uint32_t>(HandleTable::slots.size());
        HandleTable::slots.emplace_back();
    }
    HandleSlot& slot = HandleTable::slots[handleIndex];
    slot.object = this;
    handleGeneration = slot.generation;
    ++HandleTable::live;
}

Object::~Object() {
    MarkDestroyed();
}

void Object::MarkDestroyed() {
    // The engine may mark an object before its destructor does so again; a second pass would put
    // the slot on the free list twice.
    if (destroyed) return;
    destroyed = true;
    HandleSlot& slot = HandleTable::slots[handleIndex];
    slot.object = nullptr;
    // A handle made at generation 1 no longer matches once this is 2, even when a new object takes
    // the slot.
    ++slot.generation;
    HandleTable::freeSlots.push_back(handleIndex);
    --HandleTable::live;
    ++HandleTable::releases;
}

std::size_t HandleTable::LiveCount() {
    return live;
}

}  // namespace Platform
