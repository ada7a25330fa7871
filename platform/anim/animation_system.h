#pragma once
// Steps every active, enabled animator once per frame at FrameStage::Animation, in the order they were
// enabled, and remembers which warnings were given so each one is logged once per engine.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/ref.h"

namespace Platform {

class Animator;

class AnimationSystem final : public EngineService, public FrameSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;

    void Step(FrameStage stage) override;

    // Animators join when enabled and leave when disabled.
    void Add(Animator* animator);
    void Remove(Animator* animator);
    std::size_t Count() const { return animators.size() - holes; }

    // Warnings worded once: true the first time a (asset, kind, name) is seen.
    enum class WarningKind : std::uint8_t { UnknownEvent, MissingNode, UnknownParameter, UnknownState };
    bool FirstWarning(const void* asset, WarningKind kind, std::string_view name);

private:
    struct WarningKey {
        const void* asset;
        WarningKind kind;
        std::string name;
    };
    struct WarningView {
        const void* asset;
        WarningKind kind;
        std::string_view name;
    };
    struct WarningLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.asset != b.asset) return a.asset < b.asset;
            if (a.kind != b.kind) return a.kind < b.kind;
            return std::string_view(a.name) < std::string_view(b.name);
        }
    };
    void Compact();

    Engine& engine;
    std::vector<Ref<Animator>> animators;
    std::size_t holes = 0;
    bool stepping = false;
    std::set<WarningKey, WarningLess> warned;
};

}  // namespace Platform
