#pragma once
// The squad the player orders, for the units that fight it. The input controller keeps the living heroes of
// the running level, in level order, and offers its list here while it is enabled; soldiers and the dragon
// read it here, so nothing below the wiring rooms reaches into them.
//
//   if (const auto* heroes = Squad::Heroes()) for (const Ref<Hero>& h : *heroes) ...
//   Hero* target = Squad::GetRandomHero();

#include <cstddef>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class Hero;

class Squad {
public:
    static constexpr std::size_t MaxHeroes = 5;  // one hero of each kind

    // The offered list; null while none is.
    static const std::vector<Platform::Ref<Hero>>* Heroes();
    static void Offer(const std::vector<Platform::Ref<Hero>>* heroes);
    // Withdraws `heroes` if it is the list on offer (a later offer stays).
    static void Withdraw(const std::vector<Platform::Ref<Hero>>* heroes);

    // The first living entry's position; (0, 0, 1000), forward and far from everything, with nobody left.
    static Platform::Vector3 PositionHero(const std::vector<Platform::Ref<Hero>>& heroes);
    static Platform::Vector3 PositionHero();
    // An entry picked by the shared random generator; null for an empty squad.
    static Hero* GetRandomHero(const std::vector<Platform::Ref<Hero>>& heroes);
    static Hero* GetRandomHero();
};

}  // namespace Trailblade
