#pragma once
// A group over a UI subtree: its alpha multiplies every graphic below it, and it can make the subtree ignore
// touches. Groups nest (alphas multiply; any group that blocks nothing lets touches through).

#include "platform/scene/behaviour.h"

namespace Platform {

class CanvasGroup : public Behaviour {
public:
    float Alpha() const { return alpha; }  // 0..1
    void SetAlpha(float value);
    // Whether graphics below take touches (they are hit tested at all).
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    // Whether controls below react (a non-interactable group still takes touches away from the game).
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    // What the UI system uses: the panel element narrows these while it animates.
    virtual bool TakesRaycasts() const { return blocksRaycasts; }
    virtual bool IsInteractable() const { return interactable; }

    void Awake() override;
    void VisitFields(FieldVisitor& visitor) override;

protected:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

}  // namespace Platform
