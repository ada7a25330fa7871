#pragma once
// Registers the component types of every engine room by the names templates and scene files use: scene
// demo behaviours (headless), physics, sensors, navigation, animation, effects, render, camera and UI.
// Every program and every test fixture calls this one function (the core library's
// RegisterCoreComponents() calls it too), so a template loads the same everywhere. Calling it again does
// nothing.

namespace Platform {

void RegisterEngineComponents();

}  // namespace Platform
