// Animation clip files (`anim/<name>.clip.json`) through the animation asset cache. A refused file logs one
// error line naming it and stays refused without a second line; an accepted one keeps every promise of the
// clip type and plays on a rig, looping or not, without stalling.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/anim_checks.h"
#include "fuzz/fuzz_support.h"
#include "platform/anim/anim_assets.h"
#include "platform/assets/resources.h"

namespace {

constexpr const char* harness = "clip";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Platform::Resources::SetRoot(Fuzz::ScratchFolder::Of(harness).Path() / "assets");
        return true;
    }();
    (void)ready;
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::ScratchFolder::Of(harness).Write("assets/anim/fuzz.clip.json", text);
    Platform::AnimAssets::ClearCache();

    Platform::LogCapture capture;
    const std::shared_ptr<const Platform::AnimationClip> clip = Platform::AnimAssets::Clip("fuzz");
    if (clip == nullptr) {
        Fuzz::ExpectOneError(harness, capture, "assets/anim/fuzz.clip.json: ");
        capture.Clear();
        FUZZ_CHECK(harness, Platform::AnimAssets::Clip("fuzz") == nullptr && capture.Lines().empty(),
                   "a refused clip was not remembered as refused");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    FUZZ_CHECK(harness, clip->name == "fuzz", "an accepted clip lost its name");
    FUZZ_CHECK(harness, Platform::AnimAssets::Clip("fuzz") == clip, "an accepted clip was read twice");
    Fuzz::ExpectValidClip(harness, *clip);

    // One state playing the clip at a high speed, so that a short clip passes many times in one step.
    auto controller = std::make_shared<Platform::AnimatorController>();
    Platform::AnimatorState state;
    state.name = "Clip";
    state.nameHash = Platform::AnimatorHash(state.name);
    state.clip = clip;
    state.speed = 1000.0f;
    controller->states.push_back(state);
    controller->maxCurves = clip->curves.size();
    Fuzz::Play(controller);
    return 0;
}
