/*
 * Shares one squad list between its provider and its readers through a single file-level pointer.
 * The overloads without a list read that pointer and fall back to an empty list.
 */
#include "units/squad/squad.h"

#include "platform/random/random.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {
// Not owned: the provider must keep its vector alive until it is withdrawn or replaced.
const std::vector<Platform::Ref<Hero>>* offered = nullptr;
const std::vector<Platform::Ref<Hero>> nobody;
}  // namespace

const std::vector<Platform::Ref<Hero>>* Squad::Heroes() {
    return offered;
}

void Squad::Offer(const std::vector<Platform::Ref<Hero>>* heroes) {
    offered = heroes;
}

// If A offers, then B offers, A's late withdrawal leaves B's list in place.
void Squad::Withdraw(const std::vector<Platform::Ref<Hero>>* heroes) {
    if (offered == heroes) offered = nullptr;
}

Platform::Vector3 Squad::PositionHero(const std::vector<Platform::Ref<Hero>>& heroes) {
    for (const Platform::Ref<Hero>& hero : heroes)
        if (const Hero* h = hero.Get()) return h->GetTransform()->Position();
    return {0.0f, 0.0f, 1000.0f};
}

Platform::Vector3 Squad::PositionHero() {
    return PositionHero(offered != nullptr ? *offered : nobody);
}

Hero* Squad::GetRandomHero(const std::vector<Platform::Ref<Hero>>& heroes) {
    if (heroes.empty()) return nullptr;
    // With three entries the call is Range(0, 3), so the upper bound must be exclusive.
    return heroes[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(heroes.size())))]
        .Get();
}

Hero* Squad::GetRandomHero() {
    return GetRandomHero(offered != nullptr ? *offered : nobody);
}

}  // namespace Trailblade
