#pragma once
// One registration call for the whole game: the core library's types (and through them the engine's), then
// every game room's. Programs and fixtures that load game templates or scenes call this once; calling it
// again does nothing.

namespace Trailblade {

void RegisterGameComponents();

}  // namespace Trailblade
