#pragma once
// A tutorial mask: covers its whole rectangle in its colour except a rectangular hole over one highlighted UI
// element, and lets touches through only inside that hole, so the player can press nothing but that element.
// The hole is `_targetArea`, a rectangle of the mask's own that Play lays out over the element; the hole
// follows it every frame.

#include "platform/camera/camera.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/rect_transform.h"

namespace Nimbra::Core::Runtime::Tutorial {

class GuideMask : public Platform::MeshGraphic {
public:
    // The mask that last ran Init.
    static GuideMask* Self() { return self.Get(); }

    void Init();
    // Shows the mask with its hole over `target`; a null target leaves no hole.
    void Play(Platform::RectTransform* target);
    void Close();
    // Recomputes the hole; when it moved, rebuilds the graphic.
    void RefreshView();

    // The hole's corners in the mask's local units, as last drawn.
    const Platform::Vector2& TargetMin() const { return _targetMin; }
    const Platform::Vector2& TargetMax() const { return _targetMax; }
    Platform::RectTransform* TargetArea() const { return _targetArea.Get(); }
    void SetTargetArea(Platform::RectTransform* area) { _targetArea = area; }
    Platform::Camera* GetCamera() const { return camera.Get(); }

    // Four bands (bottom, right, top, left) around the hole.
    void PopulateMesh(Platform::UiMesh& mesh) override;
    // Touches inside the hole pass through to the element below; everywhere else the mask takes them.
    bool IsRaycastLocationValid(const Platform::Vector2& screenPoint) const override;

    void LateUpdate() override { RefreshView(); }
    void VisitFields(Platform::FieldVisitor& v) override;

private:
    static inline Platform::Ref<GuideMask> self;

    Platform::Ref<Platform::RectTransform> _target;  // the hole's rectangle; null: no hole
    Platform::Vector2 _targetMin{0.0f};
    Platform::Vector2 _targetMax{0.0f};
    Platform::Ref<Platform::RectTransform> _targetArea;  // editor data
    Platform::Ref<Platform::Camera> camera;
};

}  // namespace Nimbra::Core::Runtime::Tutorial
