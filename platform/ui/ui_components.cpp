/*
 * Ties each UI component type to its registered name, and gives the two layout types an explicit
 * place in the wake order.
 */
#include "platform/ui/ui_components.h"

#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shadow.h"
#include "platform/ui/ui_panel.h"

namespace Platform {

void RegisterUiComponents() {
    // RectTransform and Canvas wake first so the graphics below them find their layout in place.
    ComponentRegistry::Register<RectTransform>("RectTransform", -200);
    // The lower number wakes earlier, so -100 puts Canvas after RectTransform.
    ComponentRegistry::Register<Canvas>("Canvas", -100);
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<UiPanel>("UiPanel");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Label>("Label");
    ComponentRegistry::Register<MeshGraphic>("MeshGraphic");
    ComponentRegistry::Register<Button>("Button");
    // Needs no early place of its own: its Awake calls RectTransform::Require, which adds the
    // rectangle when the object has none.
    ComponentRegistry::Register<Shadow>("Shadow");
}

}  // namespace Platform
