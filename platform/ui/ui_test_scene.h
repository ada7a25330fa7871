#pragma once
// Test scaffolding of the UI room: an engine with one canvas on a chosen screen, and elements laid out in it.

#include "platform/components/engine_components.h"
#include "platform/device/screen.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Platform {

struct UiTestScene {
    explicit UiTestScene(int width = 1080, int height = 1920) {
        Screen::SetSize(width, height);
        RegisterEngineComponents();
        SceneObject* root = engine.CreateObject("canvas");
        RectTransform::Require(root);
        canvas = root->AddComponent<Canvas>();
    }
    ~UiTestScene() { Screen::Reset(); }
    UiTestScene(const UiTestScene&) = delete;
    UiTestScene& operator=(const UiTestScene&) = delete;

    struct Layout {
        Vector2 anchorMin{0.5f};
        Vector2 anchorMax{0.5f};
        Vector2 pivot{0.5f};
        Vector2 position{0.0f};
        Vector2 size{100.0f};
    };
    // An element under `parent` (the canvas by default) with its rectangle set.
    SceneObject* Element(const char* name, const Layout& layout, Transform* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent != nullptr ? parent : canvas->GetTransform());
        RectTransform* rect = RectTransform::Require(o);
        rect->SetAnchorMin(layout.anchorMin);
        rect->SetAnchorMax(layout.anchorMax);
        rect->SetPivot(layout.pivot);
        rect->SetSizeDelta(layout.size);
        rect->SetAnchoredPosition(layout.position);
        return o;
    }
    template <class T>
    T* Add(const char* name, const Layout& layout, Transform* parent = nullptr) {
        return Element(name, layout, parent)->AddComponent<T>();
    }
    UiSystem& Ui() { return engine.Service<UiSystem>(); }
    void Frame() { engine.Frame(1.0f / 60.0f); }

    Engine engine;
    Canvas* canvas = nullptr;
};

}  // namespace Platform
