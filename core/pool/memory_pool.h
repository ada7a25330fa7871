#pragma once
// A thread-safe pool of plain objects of one type. Objects come back in last-freed, first-taken order and are
// reset when freed, so Get never has to touch them. The initial fill moves the cost of making objects to the
// pool's construction; once the stack has grown to its working size, Get and Free allocate nothing.
//
//   MemoryPool<FadeProcess> fades(8);
//   std::unique_ptr<FadeProcess> fade = fades.Get();
//   ...
//   fades.Free(std::move(fade));

#include <concepts>
#include <memory>
#include <mutex>
#include <vector>

#include "core/pool/i_poolable.h"
#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::Pool {

template <class T>
requires std::derived_from<T, IPoolable> && std::default_initializable<T>
class MemoryPool {
public:
    // Fills the pool with `maxCount` new objects (none when it is 0 or less). It is no upper bound: every
    // freed object stays in the pool.
    explicit MemoryPool(int maxCount) {
        if (maxCount <= 0) return;
        _items.reserve(static_cast<std::size_t>(maxCount));
        for (int i = 0; i < maxCount; ++i) _items.push_back(std::make_unique<T>());
    }
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // The most recently freed (or last pre-made) object, or a new one when the pool is empty.
    std::unique_ptr<T> Get() {
        std::lock_guard<std::mutex> lock(_sync);
        if (_items.empty()) return std::make_unique<T>();
        std::unique_ptr<T> item = std::move(_items.back());
        _items.pop_back();
        return item;
    }

    // Resets the object and keeps it for the next Get.
    void Free(std::unique_ptr<T> item) {
        if (item == nullptr) {
            Platform::Log::Error("MemoryPool.Free: the freed item is null");
            return;
        }
        std::lock_guard<std::mutex> lock(_sync);
        item->Reset();
        _items.push_back(std::move(item));
    }

    // Idle objects held (for diagnostics and tests).
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(_sync);
        return _items.size();
    }

private:
    std::vector<std::unique_ptr<T>> _items;  // idle objects; the back is the top of the stack
    std::mutex _sync;
};

}  // namespace Nimbra::Core::Runtime::Pool
