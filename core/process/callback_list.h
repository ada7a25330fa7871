#pragma once
// The subscribers of a process's notification (its terminate callback, a count-down's tick): called in the
// order they subscribed. Subscribing returns an id that unsubscribes. A call reaches those subscribed when it
// began; one unsubscribed during the call is skipped from then on. Calling allocates nothing. A list must not
// be destroyed by one of its own callbacks (a process's owner destroyed at once from its terminate
// callback): the running callback would go with it. Destroy the owner at the end of the frame instead.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/log/assert.h"

namespace Nimbra::Core::Runtime::Process {

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    using Id = std::uint32_t;  // 0 is no subscription

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    ~CallbackList() { TB_ASSERT_MSG(calling == 0, "a callback list destroyed by one of its own callbacks"); }

    Id Add(Callback callback) {
        if (!callback) return 0;
        const Id id = ++lastId;
        (calling > 0 ? pending : entries).push_back({id, std::move(callback)});
        return id;
    }
    // False when `id` is not subscribed.
    bool Remove(Id id) {
        if (id == 0) return false;
        for (auto* list : {&entries, &pending})
            for (Entry& e : *list)
                if (e.id == id) {
                    e.id = 0;  // the function is dropped after any call in progress
                    holes = true;
                    return true;
                }
        return false;
    }
    void Clear() {
        for (Entry& e : entries) e.id = 0;
        for (Entry& e : pending) e.id = 0;
        holes = true;
        Settle();
    }

    void Invoke(Args... args) {
        ++calling;
        const std::size_t count = entries.size();  // later subscribers wait for the next call
        for (std::size_t i = 0; i < count; ++i)
            if (entries[i].id != 0) entries[i].callback(args...);
        --calling;
        Settle();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : entries) n += e.id != 0 ? 1 : 0;
        for (const Entry& e : pending) n += e.id != 0 ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        Id id;
        Callback callback;
    };
    void Settle() {
        if (calling > 0) return;
        if (holes) {
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
            holes = false;
        }
        if (!pending.empty()) {
            for (Entry& e : pending)
                if (e.id != 0) entries.push_back(std::move(e));
            pending.clear();
        }
    }

    std::vector<Entry> entries;
    std::vector<Entry> pending;  // subscribed during a call: entries must not move under a running callback
    Id lastId = 0;
    int calling = 0;
    bool holes = false;
};

}  // namespace Nimbra::Core::Runtime::Process
