#pragma once
// Tags, layer names and object names that contact code tests; each is matched exactly, case-sensitively.

#include <string>

namespace Trailblade {

class GameTags {
public:
    // Tags
    static inline const std::string Player = "Player";  // a hero's main collision shape
    static inline const std::string Enemy = "Enemy";    // an enemy's main collision shape
    static inline const std::string Wall = "Wall";      // scenery that stops an enemy arrow

    // Layer names (looked up with Layers::NameToLayer; the numbers are project settings)
    static inline const std::string LayerEnemy = "Enemy";  // what hero arrows and spikes hit
    static inline const std::string LayerHero = "Hero";    // what enemy arrows hit

    // Object names
    static inline const std::string Boss = "Boss";    // the boss is recognised by its object's name
    static inline const std::string Plane = "Plane";  // the ground: fireballs explode on it
};

}  // namespace Trailblade
