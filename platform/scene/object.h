#pragma once
// Base of everything the engine names: scene objects and their components. Each has an instance id unique for
// the run and a handle slot through which `Ref<T>` finds it while it lives.

#include <cstdint>
#include <vector>

namespace Platform {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int InstanceId() const { return instanceId; }

    // True from the moment the engine destroyed it (memory is reclaimed later, at a safe point of the frame).
    bool IsDestroyed() const { return destroyed; }

    std::uint32_t HandleIndex() const { return handleIndex; }
    std::uint32_t HandleGeneration() const { return handleGeneration; }

protected:
    // Engine side: the object stops resolving through references.
    void MarkDestroyed();

private:
    int instanceId;
    std::uint32_t handleIndex;
    std::uint32_t handleGeneration;
    bool destroyed = false;
};

struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// The table behind references: index + generation, so a stale handle never resolves to a reused slot.
class HandleTable {
public:
    static Object* Resolve(std::uint32_t index, std::uint32_t generation) {
        if (index == 0 || index >= slots.size()) return nullptr;
        const HandleSlot& slot = slots[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    static std::size_t LiveCount();
    // Handles released so far: while it stands still, every handle that resolved still does.
    static std::uint64_t ReleaseCount() { return releases; }

private:
    friend class Object;
    static inline std::vector<HandleSlot> slots = std::vector<HandleSlot>(1);  // slot 0 is the null handle
    static inline std::vector<std::uint32_t> freeSlots;
    static inline std::size_t live = 0;
    static inline std::uint64_t releases = 0;
};

}  // namespace Platform
