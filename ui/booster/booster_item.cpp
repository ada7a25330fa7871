/*
 * Runs one booster button from refill to exhaustion. The refill sets countUsed, and a press
 * message passes two guards, raises the event, lowers the count, redraws the label and starts two
 * chained scale tweens. The end of the second tween decides from countUsed whether to grey the
 * button.
 */
#include "ui/booster/booster_item.h"

#include <algorithm>
#include <string>

#include "core/event/event_manager.h"
#include "game/vocabulary/used_booster_event.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "ui/panel/screen_hooks.h"

namespace Trailblade {

using Platform::Vector3;

BoosterItem::BoosterItem() {
    RegisterMessage("OnUseBooster", [this] { OnUseBooster(); });
}

void BoosterItem::SetUsedBossterDefault() {
    if (Platform::SceneObject* num = numGo.Get()) num->SetActive(true);
    if (Platform::Image* image = imgItem.Get()) image->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    // Without a configured count, countUsed stays as it was, and the label is still redrawn from
    // it.
    if (const std::optional<std::int32_t> count = ScreenHooks::BoosterCount()) {
        countUsed = *count;
    } else {
        Platform::Log::Warning(GetSceneObject()->Name() + ": no game configuration, the booster keeps " +
                               std::to_string(countUsed) + " uses");
    }
    ShowCount();
}

void BoosterItem::OnUseBooster() {
    if (countUsed <= 0) return;
    // Once the level is won or lost nothing is there to boost: the press is not a use.
    if (!ScreenHooks::LevelPlaying()) return;
    Nimbra::Core::Runtime::EventManager::EventManager::Instance().Raise(UsedBoosterEvent(boosterType));
    // The cap applies after the subtraction: 8 becomes 7 and is cut to 5, while 3 simply becomes
    // 2.
    countUsed = std::clamp(countUsed - 1, 0, MaxShown);
    ShowCount();
    ScaleAnim();
}

void BoosterItem::ScaleAnim() {
    Platform::Transform* self = GetTransform();
    const Platform::Ref<BoosterItem> item(this);
    Platform::Tweens::Scale(self, Vector3(PressScale), PressTime)
        .SetEase(Platform::Ease::OutBack)
        .OnComplete([self, item] {
            Platform::Tweens::Scale(self, Vector3(1.0f), PressTime)
                .SetEase(Platform::Ease::InBack)
                .OnComplete([item] {
                    // The count is read when the shrink ends, not at the press, so a refill during
                    // the animation keeps the button white. The Ref is checked because the button
                    // may be gone by then.
                    if (BoosterItem* booster = item.Get(); booster != nullptr && booster->countUsed == 0)
                        booster->ShowExhausted();
                });
        });
}

void BoosterItem::ShowExhausted() {
    if (Platform::Image* image = imgItem.Get()) {
        // With no grey configured the image keeps its colour, but the label's object is hidden all
        // the same.
        if (const std::optional<Platform::Color> grey = ScreenHooks::BoosterGrey()) image->SetColor(*grey);
    }
    if (Platform::SceneObject* num = numGo.Get()) num->SetActive(false);
}

void BoosterItem::ShowCount() {
    if (Platform::Label* label = numTxt.Get()) label->SetText(std::to_string(countUsed));
}

void BoosterItem::VisitFields(Platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("boosterType", boosterType);
    visitor.Field("imgItem", imgItem);
    visitor.Field("countUsed", countUsed);
    visitor.Field("numGo", numGo);
    visitor.Field("numTxt", numTxt);
}

}  // namespace Trailblade
