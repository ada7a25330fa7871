// Input scripts and replays (the same file form, platform/input/input_script.h). A refused file logs one
// error line naming it and the JSON pointer; an accepted one holds events in frame order inside its length,
// and reads back equal after being written, both as text and through a replay file on disk.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "platform/input/input_script.h"

namespace {

constexpr const char* harness = "input_script";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    Platform::LogCapture capture;
    const std::optional<Platform::InputScript> script = Platform::InputScript::FromJson(text, "fuzz.json");
    if (!script) {
        Fuzz::ExpectOneError(harness, capture, "Input script fuzz.json: ", "not valid JSON");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    std::int64_t previous = 0;
    for (const Platform::InputEvent& e : script->Events()) {
        FUZZ_CHECK(harness, e.frame >= previous && e.frame < script->FrameCount(),
                   "an event lies out of order");
        FUZZ_CHECK(harness, e.finger >= 0, "an accepted finger is negative");
        FUZZ_CHECK(harness,
                   std::isfinite(e.position.x) && std::isfinite(e.position.y) &&
                       std::isfinite(e.worldPosition.x) && std::isfinite(e.worldPosition.y) &&
                       std::isfinite(e.worldPosition.z),
                   "an accepted position is not finite");
        previous = e.frame;
    }

    const std::string written = script->ToJson();
    const std::optional<Platform::InputScript> back =
        Platform::InputScript::FromJson(written, "written.json");
    FUZZ_CHECK(harness, back.has_value(), "a written script does not read back:" + Fuzz::Dump(capture));
    FUZZ_CHECK(harness, *back == *script, "a written script reads back different");
    FUZZ_CHECK(harness, back->ToJson() == written, "a script is written differently the second time");

    const std::filesystem::path replay = Fuzz::ScratchFolder::Of(harness).Path() / "replay.json";
    FUZZ_CHECK(harness, script->Save(replay), "a replay could not be saved:" + Fuzz::Dump(capture));
    const std::optional<Platform::InputScript> loaded = Platform::InputScript::Load(replay);
    FUZZ_CHECK(harness, loaded.has_value() && *loaded == *script, "a saved replay loads back different");
    Fuzz::ExpectNoError(harness, capture);
    return 0;
}
