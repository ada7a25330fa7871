#pragma once

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Nimbra::Core::Runtime::Pool {

// How a pool tells an object that it was taken out or handed back.
enum class PoolItemNotificationType : std::int32_t {
    None = 0,
    Interface = 1,         // IFastPoolItem calls on the object's own components
    SendMessage = 2,       // the message to the object's behaviours
    BroadcastMessage = 3,  // the message to the object and its active children
};

}  // namespace Nimbra::Core::Runtime::Pool

template <>
struct Platform::EnumNames<Nimbra::Core::Runtime::Pool::PoolItemNotificationType> {
    static std::span<const EnumName> Get() {
        static const EnumName names[] = {
            {"None", 0}, {"Interface", 1}, {"SendMessage", 2}, {"BroadcastMessage", 3}};
        return names;
    }
};
