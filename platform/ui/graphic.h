#pragma once
// Base of everything the canvas draws: a colour, a mesh built in the element's local units, a texture and
// whether touches hit it. The mesh is rebuilt only when asked (SetVerticesDirty), when the rectangle or the
// canvas scale changes, or when a derived class says it is outdated; a control's state tint and group alphas
// multiply it at draw time without a rebuild.

#include "platform/math/math.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_texture.h"

namespace Platform {

class RectTransform;

class Graphic : public Behaviour {
public:
    // Colour
    // ----------------------------------------------------------------------------------------------------
    const Color& GetColor() const { return color; }
    void SetColor(const Color& value);
    float Alpha() const { return color.a; }
    void SetAlpha(float value);

    // Touches
    // ---------------------------------------------------------------------------------------------------
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }
    // A filter on top of the rectangle test: false lets a touch at this point through to what lies below.
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint) const;
    // Whether a touch at this screen point hits this graphic (raycast target, inside, valid).
    bool Raycast(const Vector2& screenPoint) const;

    // Mesh
    // ------------------------------------------------------------------------------------------------------
    void SetVerticesDirty() { meshDirty = true; }
    void SetAllDirty();  // layout and mesh
    // Fills `mesh` in local units around the pivot; the default is the rectangle in the graphic's colour.
    virtual void PopulateMesh(UiMesh& mesh);
    virtual UiTextureRef Texture() const { return UiTextureRef::White(); }

    // Set by controls (button states); multiplies the colour when drawn.
    const Color& StateTint() const { return stateTint; }
    void SetStateTint(const Color& value) { stateTint = value; }

    RectTransform* GetRectTransform() const;
    UiRect Rect() const;  // the rectangle's local rect; empty without a RectTransform

    void Awake() override;
    void VisitFields(FieldVisitor& visitor) override;

    // UI system side: the mesh, rebuilt first when outdated. `canvasScale`: pixels per canvas unit.
    const UiMesh& UpdatedMesh(float canvasScale);

protected:
    virtual bool MeshOutdated() const { return false; }
    float CanvasScale() const { return meshScale; }  // during PopulateMesh: the canvas scale it builds for

    Color color;
    bool raycastTarget = true;

private:
    UiMesh cachedMesh;
    UiRect meshRect;
    float meshScale = 0.0f;
    bool meshDirty = true;
    Color stateTint;
};

}  // namespace Platform
