// Animator controller files (`anim/<name>.controller.json`) through the animation asset cache, with the
// shipped clips and one broken clip beside them. A refused file logs one error line, naming it (or the broken
// clip file it names, whose own line that is), and stays refused without a second line; an accepted one keeps
// every promise of the controller type and plays on a rig without stalling.

#include <cstddef>
#include <cstdint>

#include "fuzz/anim_checks.h"
#include "fuzz/fuzz_support.h"
#include "platform/anim/anim_assets.h"
#include "platform/assets/resources.h"

namespace {

constexpr const char* harness = "controller";
constexpr const char* brokenClip = "assets/anim/broken.clip.json: ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Platform::Resources::SetRoot(Fuzz::ScratchFolder::Of(harness).CopyShippedAssets("anim"));
        Fuzz::ScratchFolder::Of(harness).Write("assets/anim/broken.clip.json", R"({"duration": 0})");
        return true;
    }();
    (void)ready;
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::ScratchFolder::Of(harness).Write("assets/anim/fuzz.controller.json", text);
    Platform::AnimAssets::ClearCache();

    Platform::LogCapture capture;
    const std::shared_ptr<const Platform::AnimatorController> controller =
        Platform::AnimAssets::Controller("fuzz");
    if (controller == nullptr) {
        // A clip file the controller names that is broken gives the one line itself, as included templates
        // do.
        const bool clipLine = capture.Lines().size() == 1 && capture.Lines()[0].text.starts_with(brokenClip);
        Fuzz::ExpectOneError(harness, capture, clipLine ? brokenClip : "assets/anim/fuzz.controller.json: ");
        capture.Clear();
        FUZZ_CHECK(harness, Platform::AnimAssets::Controller("fuzz") == nullptr && capture.Lines().empty(),
                   "a refused controller was not remembered as refused");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    FUZZ_CHECK(harness, Platform::AnimAssets::Controller("fuzz") == controller,
               "an accepted controller was read twice");
    Fuzz::ExpectValidController(harness, *controller);
    Fuzz::Play(controller);
    return 0;
}
