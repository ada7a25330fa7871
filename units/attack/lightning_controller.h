#pragma once
// The mage's lightning: a strike sets the bolt effect between two objects, deals its damage at once and lets
// the bolts run for 0.3 seconds. Strikes may overlap on the one effect: a later strike moves the ends, and
// each strike turns the bolts off when its own 0.3 seconds are over.
//
// The strikes are timed by the controller's own step rather than one routine each, so a strike costs no heap
// allocation; like a routine, a strike never starts while the object is inactive (after the boss's death).

#include <array>
#include <cstdint>
#include <functional>

#include "platform/fx/lightning_bolt.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Platform {
class Transform;
}

namespace Trailblade {

class LightningController : public Platform::Behaviour {
public:
    static constexpr float StrikeTime = 0.3f;  // seconds of bolts per strike
    static constexpr std::size_t MaxStrikes = 8;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // A strike from `_start` to `_end`: bolts on, `takeDamage` (may be empty) at once, bolts off 0.3 s
    // later. False, and nothing done, while the controller is inactive or has no effect.
    bool LightningFight(const Platform::Transform* _start, const Platform::Transform* _end,
                        const std::function<void()>& takeDamage);
    int RunningStrikes() const { return static_cast<int>(count); }

    Platform::Ref<Platform::LightningBolt> lightning;  // on the same object, found when it starts

private:
    std::array<double, MaxStrikes> ends{};  // scaled times at which running strikes end, oldest first
    std::size_t count = 0;
};

}  // namespace Trailblade
