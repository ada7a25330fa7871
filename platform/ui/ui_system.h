#pragma once
// The UI of one engine: its canvases, layout, hit tests, the touches the UI captures, panel animations,
// fonts, the glyph atlas, texture names and the draw list.
//
// Each frame: at the input step, before fingers are reported, every canvas lays its tree out for the current
// screen; a finger going down over a raycast target (the topmost graphic under it that takes touches) is
// captured and reported to the first PointerHandler on that graphic or its parents; the hovering mouse
// highlights controls. Panels animate at FrameStage::Tweens. The renderer calls BuildDrawList once per drawn
// frame (headless runs never build one).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/input/touch_input.h"
#include "platform/scene/engine.h"
#include "platform/scene/ref.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_font_library.h"
#include "platform/ui/ui_immediate.h"

namespace Platform {

class Canvas;
class Graphic;
class PointerHandler;
class UiPanel;

class UiSystem final : public EngineService, public FrameSystem, public TouchCapture {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // Canvases ----------------------------------------------------------------------------------------------
    void AddCanvas(Canvas* canvas);  // enabled canvases register themselves
    void RemoveCanvas(Canvas* canvas);
    void UpdateLayout();

    // Hit tests
    // ------------------------------------------------------------------------------------------------- The
    // topmost graphic that takes a touch at this screen point, or null.
    Graphic* Raycast(const Vector2& screenPoint);
    // Every such graphic under the point, topmost first.
    void RaycastAll(const Vector2& screenPoint, std::vector<Graphic*>& hits);

    // Drawing
    // -------------------------------------------------------------------------------------------------
    const UiDrawList& BuildDrawList();
    const UiDrawList& DrawList() const { return drawList; }
    using ImmediateHandler = std::function<void(UiImmediate&)>;
    int AddImmediateHandler(ImmediateHandler handler);  // returns an id for RemoveImmediateHandler
    void RemoveImmediateHandler(int id);

    // Resources ---------------------------------------------------------------------------------------------
    UiFontLibrary& Fonts() { return fonts; }
    GlyphAtlas& Atlas() { return atlas; }
    const GlyphAtlas& Atlas() const { return atlas; }
    UiTextureId TextureId(std::string_view name);  // interned; the empty name is the atlas
    const std::string& TextureName(UiTextureId id) const;

    // Panels: a panel that starts an animation asks to be advanced.
    void AnimatePanel(UiPanel* panel);

    // TouchCapture.
    void BeginInput() override;
    bool CaptureFinger(const Finger& finger) override;
    void CapturedFingerUpdate(const Finger& finger) override;
    void CapturedFingerUp(const Finger& finger) override;
    bool IsOverUi(const Vector2& screenPoint) override { return Raycast(screenPoint) != nullptr; }

    void Step(FrameStage stage) override;

private:
    struct Press {
        std::int64_t finger;
        Ref<Behaviour> handler;  // the behaviour implementing PointerHandler
        bool over;
    };
    struct Immediate {
        int id;
        ImmediateHandler handler;
        bool removed = false;
    };

    void SortCanvases();
    template <class Visit>
    Graphic* VisitHits(const Vector2& screenPoint, Visit visit);
    void CollectTargets(Transform* node, bool blocked);
    void Emit(Transform* node, float alpha, float canvasScale);
    Behaviour* FindHandler(Graphic* hit) const;
    bool IsOver(Behaviour* handler, const Vector2& screenPoint);
    void Hover();

    Engine& engine;
    TouchInput& input;
    std::vector<Ref<Canvas>> canvases;  // in draw order once sorted
    std::vector<Graphic*> targets;      // scratch: raycast candidates of one canvas, in draw order
    std::vector<Press> presses;
    Ref<Behaviour> hovered;
    std::vector<Ref<UiPanel>> animating;

    UiDrawList drawList;
    UiImmediate immediate;
    std::vector<Immediate> immediates;
    std::vector<Immediate> joiningImmediates;  // added during the pass; they draw from the next one
    int nextImmediateId = 1;

    UiFontLibrary fonts;
    GlyphAtlas atlas;
    std::vector<std::string> textureNames{std::string()};
    std::unordered_map<std::string, UiTextureId> textureIds;
};

}  // namespace Platform
