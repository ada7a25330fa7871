/*
 * Turns hit points into the width of the fill image. SetHpInit takes the full amount from the
 * configuration, SetHp scales the width against it, and both pass vtHp through Apply to the fill's
 * rectangle. The initialised flag keeps a late Start from undoing hits already shown.
 */
#include "ui/screens/dragon_hp.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "ui/panel/screen_hooks.h"

namespace Trailblade {

void DragonHp::Start() {
    if (!initialised) SetHpInit();
}

void DragonHp::SetHpInit() {
    initialised = true;
    hpUI = 594.0f;
    vtHp = {594.0f, 39.0f};
    if (const std::optional<std::int32_t> bossHp = ScreenHooks::BossHp()) {
        hpInit = static_cast<float>(*bossHp);
    } else {
        Platform::Log::Warning(GetSceneObject()->Name() + ": no game configuration, the bar keeps " +
                               std::to_string(static_cast<int>(hpInit)) + " hit points as full");
    }
    Apply();
}

void DragonHp::SetHp(std::int32_t hp) {
    // A boss with no hit points to lose reads full while alive and empty once dead.
    float ratio = hp > 0 ? 0.0f : 1.0f;
    // With hpInit 1000 and hp 250 the lost share is 0.75, so the width becomes 594 - 445.5 =
    // 148.5. An hp above hpInit clamps to a full bar.
    if (hpInit > 0.0f) ratio = std::clamp((hpInit - static_cast<float>(hp)) / hpInit, 0.0f, 1.0f);
    vtHp.x = hpUI - ratio * hpUI;
    Apply();
}

void DragonHp::Apply() {
    if (Platform::Image* fill = dragonHp.Get()) {
        Platform::RectTransform* rect = fill->GetRectTransform();
        if (rect != nullptr) rect->SetSize(vtHp);
    }
}

void DragonHp::VisitFields(Platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("hpUI", hpUI);
    visitor.Field("hpInit", hpInit);
    visitor.Field("dragonHp", dragonHp);
    visitor.Field("vtHp", vtHp);
    visitor.Field("hpTest", hpTest);
}

}  // namespace Trailblade
