#pragma once
// The archer's arrow: the first collider on layer "Enemy" it touches takes its damage and the arrow is gone
// at once; anything else (heroes, walls, the ground) it flies through.

#include "units/attack/bullet.h"

namespace Trailblade {

class HeroArrow : public Bullet {
public:
    void OnTriggerEnter(Platform::Collider* other) override;

private:
    bool spent = false;  // hit an enemy: two enemies entered in one step take one arrow, not two
};

}  // namespace Trailblade
