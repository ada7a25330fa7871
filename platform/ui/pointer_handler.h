#pragma once
// What a UI control implements to hear touches the canvas captured. The canvas finds, for the topmost
// raycast target under a finger going down, the first handler on it or its parents (an active, enabled
// behaviour) and reports that finger's touch to it until the finger lifts.

#include "platform/input/finger.h"

namespace Platform {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerDown(const Finger& finger) { (void)finger; }
    virtual void OnPointerUp(const Finger& finger) { (void)finger; }
    // The finger lifted over the element it went down on (after OnPointerUp).
    virtual void OnPointerClick(const Finger& finger) { (void)finger; }
    // A pointer came over the element or left it: a hovering mouse, or a pressing finger moving in and out.
    virtual void OnPointerEnter(const Finger& finger) { (void)finger; }
    virtual void OnPointerExit(const Finger& finger) { (void)finger; }
    // Every frame a pressing finger is held.
    virtual void OnDrag(const Finger& finger) { (void)finger; }
};

}  // namespace Platform
