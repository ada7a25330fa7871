/*
 * Connects the canvases to input and drawing. Touches and the mouse are hit-tested against the
 * graphics in reverse drawing order, and the nearest enabled pointer handler at or above the hit
 * receives the events. Panels register here while they animate and are advanced in the tween
 * stage. BuildDrawList lays out the canvases, walks each tree parent first, and then runs the
 * immediate handlers on top. Callbacks may destroy objects or change the lists, so handlers are
 * held as Ref and checked again, and removed immediate handlers are just marked until the pass
 * ends.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/device/screen.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shadow.h"
#include "platform/ui/ui_panel.h"

namespace Platform {

UiSystem::UiSystem(Engine& owner) : engine(owner), input(owner.Service<TouchInput>()) {
    canvases.reserve(8);
    targets.reserve(128);
    presses.reserve(10);
    animating.reserve(16);
    drawList.Bind(&textureNames, &atlas);
    input.SetCapture(this);
    engine.AddSystem(FrameStage::Input, this);  // after the touch input: hover sees this frame's pointer
    engine.AddSystem(FrameStage::Tweens, this);
}

UiSystem::~UiSystem() {
    engine.RemoveSystem(this);
    // Another capture may have been installed since; that one stays.
    if (input.Capture() == this) input.SetCapture(nullptr);
}

// Canvases
// --------------------------------------------------------------------------------------------------------

void UiSystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases.begin(), canvases.end(), canvas) == canvases.end()) canvases.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases, [canvas](const Ref<Canvas>& c) { return c.Get() == canvas || !c; });
}

// Equal orders keep the order in which the canvases were added, because just a strictly greater
// one is swapped back: 0, 5, 5, 1 becomes 0, 1, 5, 5. Destroyed canvases go first, since the
// comparison dereferences the entries.
void UiSystem::SortCanvases() {
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c; });
    // Insertion sort: stable, allocation-free, and the list is short and nearly always sorted already.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t k = i; k > 0 && canvases[k - 1]->SortingOrder() > canvases[k]->SortingOrder(); --k)
            std::swap(canvases[k - 1], canvases[k]);
}

void UiSystem::UpdateLayout() {
    SortCanvases();
    for (const Ref<Canvas>& canvas : canvases) canvas->ApplyLayout();
}

// Hit tests
// -------------------------------------------------------------------------------------------------------

void UiSystem::CollectTargets(Transform* node, bool blocked) {
    // Appends parents before children, the order in which Emit draws them, so the last entry lies
    // on top. `blocked` is passed by value: a group that takes no raycasts shuts out its whole
    // subtree, nested groups included, but not its siblings.
    SceneObject* object = node->GetSceneObject();
    if (!object->ActiveInHierarchy()) return;
    if (RectTransform* rect = object->GetComponent<RectTransform>()) {
        for (const RectTransform::Part& part : rect->parts) {
            Component* c = part.component.Get();
            if (c == nullptr || part.kind != RectTransform::PartKind::Group) continue;
            const auto* group = static_cast<const CanvasGroup*>(c);
            if (group->IsActiveAndEnabled() && !group->TakesRaycasts()) blocked = true;
        }
        if (!blocked)
            for (const RectTransform::Part& part : rect->parts) {
                Component* c = part.component.Get();
                if (c == nullptr || part.kind != RectTransform::PartKind::Graphic) continue;
                auto* graphic = static_cast<Graphic*>(c);
                if (graphic->RaycastTarget() && graphic->IsActiveAndEnabled()) targets.push_back(graphic);
            }
    }
    for (Transform* child : node->Children()) CollectTargets(child, blocked);
}

// Visits the graphics under the point, topmost first, until `visit` returns true; the last one visited then.
template <class Visit>
Graphic* UiSystem::VisitHits(const Vector2& screenPoint, Visit visit) {
    // Canvases and targets are both walked from the back, which is topmost first. `targets` is a
    // shared buffer refilled for each canvas, so `visit` must not start another hit test.
    SortCanvases();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Canvas* canvas = canvases[i].Get();
        if (canvas == nullptr || !canvas->IsActiveAndEnabled()) continue;
        targets.clear();
        CollectTargets(canvas->GetTransform(), false);
        for (std::size_t k = targets.size(); k-- > 0;)
            if (targets[k]->Raycast(screenPoint) && visit(targets[k])) return targets[k];
    }
    return nullptr;
}

void UiSystem::RaycastAll(const Vector2& screenPoint, std::vector<Graphic*>& hits) {
    VisitHits(screenPoint, [&hits](Graphic* hit) {
        hits.push_back(hit);
        return false;
    });
}

Graphic* UiSystem::Raycast(const Vector2& screenPoint) {
    return VisitHits(screenPoint, [](Graphic*) { return true; });
}

// Touches
// ---------------------------------------------------------------------------------------------------------

Behaviour* UiSystem::FindHandler(Graphic* hit) const {
    if (hit == nullptr) return nullptr;
    // Climbs from the hit graphic, so a label inside a button finds the button's handler. On one
    // object the first enabled handler in component order wins.
    for (Transform* at = hit->GetTransform(); at != nullptr; at = at->Parent()) {
        for (const auto& component : at->GetSceneObject()->Components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (behaviour == nullptr || behaviour->IsDestroyed() || !behaviour->IsActiveAndEnabled())
                continue;
            if (dynamic_cast<PointerHandler*>(behaviour) != nullptr) return behaviour;
        }
        if (at->GetSceneObject()->GetComponent<Canvas>() != nullptr) break;  // no handlers above the canvas
    }
    return nullptr;
}

bool UiSystem::IsOver(Behaviour* handler, const Vector2& screenPoint) {
    // Only the topmost graphic counts: a popup from elsewhere in the tree, drawn over the handler,
    // makes this false even though the point is inside the handler's rectangle.
    Graphic* top = Raycast(screenPoint);
    return top != nullptr && top->GetTransform()->IsChildOf(handler->GetTransform());
}

void UiSystem::BeginInput() {
    // Touch hit tests rely on positions, so the layout is refreshed before them.
    UpdateLayout();
}

bool UiSystem::CaptureFinger(const Finger& finger) {
    Graphic* hit = Raycast(finger.screenPosition);
    if (hit == nullptr) return false;
    Behaviour* handler = FindHandler(hit);
    // The press is stored even without a handler, and the finger is still captured: a plain
    // graphic stops the touch from reaching what lies behind the UI. Later updates for it find a
    // null handler and return.
    presses.push_back({finger.id, Ref<Behaviour>(handler), true});
    if (handler != nullptr) {
        auto* h = dynamic_cast<PointerHandler*>(handler);
        h->OnPointerEnter(finger);
        // OnPointerEnter may have destroyed the handler, which empties the Ref.
        if (presses.back().handler) h->OnPointerDown(finger);
    }
    return true;
}

void UiSystem::CapturedFingerUpdate(const Finger& finger) {
    auto it =
        std::find_if(presses.begin(), presses.end(), [&](const Press& p) { return p.finger == finger.id; });
    if (it == presses.end()) return;
    Behaviour* handler = it->handler.Get();
    if (handler == nullptr || !handler->IsActiveAndEnabled()) return;
    const bool over = IsOver(handler, finger.screenPosition);
    auto* h = dynamic_cast<PointerHandler*>(handler);
    // An index is kept because a callback that adds or removes presses can invalidate `it`.
    const std::size_t index = static_cast<std::size_t>(it - presses.begin());
    if (over != it->over) {
        it->over = over;
        if (over) {
            h->OnPointerEnter(finger);
        } else {
            h->OnPointerExit(finger);
        }
    }
    if (index < presses.size() && presses[index].handler) h->OnDrag(finger);
}

void UiSystem::CapturedFingerUp(const Finger& finger) {
    auto it =
        std::find_if(presses.begin(), presses.end(), [&](const Press& p) { return p.finger == finger.id; });
    if (it == presses.end()) return;
    // Copied and erased before the callbacks run, so they see the press as ended and cannot
    // disturb the entry in use.
    const Press press = *it;
    presses.erase(it);
    Behaviour* handler = press.handler.Get();
    if (handler == nullptr || !handler->IsActiveAndEnabled()) return;
    const bool over = IsOver(handler, finger.screenPosition);
    const Ref<Behaviour> alive(handler);
    auto* h = dynamic_cast<PointerHandler*>(handler);
    // Released on the handler, the calls are Up, Exit, Click; after dragging off it, just Up,
    // since Exit was already sent by an update. Exit and Click each check that the calls before
    // them left the handler alive.
    h->OnPointerUp(finger);
    if (alive && press.over) h->OnPointerExit(finger);
    if (alive && over) h->OnPointerClick(finger);
}

void UiSystem::Hover() {
    Behaviour* now = nullptr;
    // A touch pointer never hovers, so when input switches from mouse to touch `now` stays null
    // and the old target gets its exit.
    if (input.HasPointer() && input.PointerIsMouse()) now = FindHandler(Raycast(input.PointerPosition()));
    Behaviour* before = hovered.Get();
    if (now == before) return;
    Finger pointer;
    pointer.id = Finger::MouseId;
    pointer.screenPosition = pointer.startScreenPosition = pointer.lastScreenPosition =
        input.PointerPosition();
    pointer.phase = FingerPhase::Held;
    hovered = now;
    if (before != nullptr) dynamic_cast<PointerHandler*>(before)->OnPointerExit(pointer);
    // The exit call may have destroyed the new target, so the Ref is asked before `now` is used.
    if (now != nullptr && hovered) dynamic_cast<PointerHandler*>(now)->OnPointerEnter(pointer);
}

// Panels
// ----------------------------------------------------------------------------------------------------------

void UiSystem::AnimatePanel(UiPanel* panel) {
    // A reversed panel is still in the list; a second entry would advance it twice a frame.
    if (std::find(animating.begin(), animating.end(), panel) == animating.end())
        animating.emplace_back(panel);
}

void UiSystem::Step(FrameStage stage) {
    if (stage == FrameStage::Input) {
        Hover();
        return;
    }
    if (stage != FrameStage::Tweens) return;
    // Index loop: a panel finishing may start others.
    for (std::size_t i = 0; i < animating.size(); ++i) {
        UiPanel* panel = animating[i].Get();
        // Finished slots are emptied, not erased, so indices hold while Advance may append. A
        // panel appended now is reached in this same loop, but its start-frame check leaves its
        // first pose alone.
        if (panel == nullptr || !panel->Advance()) animating[i] = nullptr;
    }
    std::erase_if(animating, [](const Ref<UiPanel>& p) { return !p; });
}

// Drawing
// ---------------------------------------------------------------------------------------------------------

void UiSystem::Emit(Transform* node, float alpha, float canvasScale) {
    // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. `alpha` is a copy, so
    // siblings are not affected.
    SceneObject* object = node->GetSceneObject();
    if (!object->ActiveInHierarchy()) return;
    RectTransform* rect = object->GetComponent<RectTransform>();
    if (rect != nullptr) {
        for (const RectTransform::Part& part : rect->parts) {
            Component* c = part.component.Get();
            if (c == nullptr || part.kind != RectTransform::PartKind::Group) continue;
            const auto* group = static_cast<const CanvasGroup*>(c);
            if (group->IsActiveAndEnabled()) alpha *= group->Alpha();
        }
        if (alpha <= 0.0f) return;  // a faded-out subtree draws nothing
        for (const RectTransform::Part& part : rect->parts) {
            Component* c = part.component.Get();
            if (c == nullptr || part.kind != RectTransform::PartKind::Graphic) continue;
            auto* graphic = static_cast<Graphic*>(c);
            if (!graphic->IsActiveAndEnabled()) continue;
            const UiMesh& mesh = graphic->UpdatedMesh(canvasScale);
            if (mesh.Empty()) continue;
            const UiTextureId texture = graphic->Texture().id;
            const Matrix4& toScreen = node->LocalToWorldMatrix();
            // Shadows are added before the graphic, so they end up behind it.
            for (const RectTransform::Part& effect : rect->parts) {
                Component* e = effect.component.Get();
                if (e == nullptr || effect.kind != RectTransform::PartKind::Shadow) continue;
                const auto* shadow = static_cast<const Shadow*>(e);
                if (!shadow->IsActiveAndEnabled()) continue;
                Color color = shadow->effectColor;
                color.a *= alpha;
                // Translating on the right moves the shadow in local units: a distance of 2 under
                // a scale of 3 is 6 pixels, turned with the element.
                const Matrix4 offset =
                    toScreen * glm::translate(Matrix4(1.0f), Vector3(shadow->effectDistance, 0.0f));
                drawList.AddMeshInColor(mesh, texture, offset, color);
            }
            Color tint = graphic->StateTint();
            tint.a *= alpha;
            drawList.AddMesh(mesh, texture, toScreen, tint);
        }
    }
    for (Transform* child : node->Children()) Emit(child, alpha, canvasScale);
}

const UiDrawList& UiSystem::BuildDrawList() {
    UpdateLayout();
    drawList.Begin({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    for (const Ref<Canvas>& ref : canvases) {
        Canvas* canvas = ref.Get();
        if (canvas == nullptr || !canvas->IsActiveAndEnabled()) continue;
        Emit(canvas->GetTransform(), 1.0f, canvas->ScaleFactor());
    }
    // The immediate pass comes after the canvases, so it draws above them.
    immediate.BeginPass(&drawList, static_cast<float>(Screen::Height()));
    // The list keeps its length during the pass: additions wait in joiningImmediates and removals
    // are marks.
    for (std::size_t i = 0; i < immediates.size(); ++i) {
        if (immediates[i].removed) continue;
        immediate.ResetState();
        immediates[i].handler(immediate);
    }
    immediate.EndPass();
    std::erase_if(immediates, [](const Immediate& e) { return e.removed; });
    for (Immediate& e : joiningImmediates)
        if (!e.removed) immediates.push_back(std::move(e));
    joiningImmediates.clear();
    return drawList;
}

// A handler added during the pass first runs in the next one, as growing `immediates` could move
// the function being executed.
int UiSystem::AddImmediateHandler(ImmediateHandler handler) {
    const int id = nextImmediateId++;
    (immediate.InPass() ? joiningImmediates : immediates).push_back({id, std::move(handler)});
    return id;
}

void UiSystem::RemoveImmediateHandler(int id) {
    // Erasing here could destroy a handler in the middle of its own call. An unknown id changes
    // nothing.
    for (std::vector<Immediate>* list : {&immediates, &joiningImmediates})
        for (Immediate& e : *list)
            if (e.id == id) e.removed = true;  // dropped after the pass (it may be running now)
}

// Textures
// --------------------------------------------------------------------------------------------------------

UiTextureId UiSystem::TextureId(std::string_view name) {
    if (name.empty()) return kUiAtlasTexture;
    std::string key(name);
    if (auto it = textureIds.find(key); it != textureIds.end()) return it->second;
    // The id is the name's index in textureNames, so names must stay in place once added.
    const auto id = static_cast<UiTextureId>(textureNames.size());
    textureNames.push_back(key);
    textureIds.emplace(std::move(key), id);
    return id;
}

const std::string& UiSystem::TextureName(UiTextureId id) const {
    return drawList.TextureName(id);
}

}  // namespace Platform
