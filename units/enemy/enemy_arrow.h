#pragma once
// The archer soldier's arrow: a hero it touches (anything on the layer "Hero" whose unit is a Hero) takes
// its damage and the arrow is gone; a "Wall"-tagged object stops it without damage; it passes through
// everything else, enemies included, until its lifetime ends.

#include "units/attack/bullet.h"

namespace Trailblade {

class EnemyArrow : public Bullet {
public:
    void OnTriggerEnter(Platform::Collider* other) override;

private:
    bool spent = false;  // it hit: a second contact in the same step deals nothing
};

}  // namespace Trailblade
