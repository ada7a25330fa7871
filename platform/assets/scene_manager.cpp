/*
 * Replaces the running scene of the current engine with one read from a file. LoadScene finishes
 * everything that can fail, from checking the name to building a dormant forest, before it hands
 * that forest to the engine, so a failed load changes nothing that is running. The scene's name is
 * kept in a service of the engine, where ActiveSceneName reads it.
 */
#include "platform/assets/scene_manager.h"
#include "platform/assets/json_text.h"

#include "platform/assets/field_reader.h"
#include "platform/assets/resources.h"
#include "platform/assets/template_loader.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

// Held by the engine, so two engines each remember their own scene.
struct ActiveScene final : EngineService {
    explicit ActiveScene(Engine&) {}
    std::string name;
};

}  // namespace

bool SceneManager::LoadScene(std::string_view name) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("SceneManager: no engine to load scene \"" + std::string(name) + "\" into");
        return false;
    }
    const std::string file = "scenes/" + std::string(name) + ".json";
    // The bare name is tested: "../ok" is refused here, while a well-formed name without a file
    // gets the other message below.
    if (!Resources::IsValidName(name)) {
        Log::Error("SceneManager: refused scene name " + JsonText::Quote(name) +
                   ": scene names are relative paths inside the asset folder");
        return false;
    }
    std::filesystem::path path;
    if (Resources::Find(file, path) != Resources::PathStatus::Found) {
        Log::Error("SceneManager: no scene named " + JsonText::Quote(name) + " (" + Resources::Label(file) +
                   ")");
        return false;
    }
    std::string text;
    if (!Resources::ReadText(file, text)) return false;

    TemplateLoader::Scene scene;
    if (!TemplateLoader::LoadScene(*engine, text, Resources::Label(file), scene)) return false;

    // The engine runs copies, and scene.roots still holds the dormant originals, which have to be
    // destroyed below.
    const std::vector<SceneObject*> live = engine->LoadScene(scene.roots);
    // Copies come back in the forest's order; a hook of the new scene may already have destroyed some.
    if (live.size() == scene.roots.size())
        for (std::size_t index : scene.keepAlive)
            if (!live[index]->IsDestroyed()) engine->DontDestroyOnLoad(live[index]);
    for (SceneObject* root : scene.roots) engine->DestroyImmediate(root);
    // Set last, so hooks that run during the engine's load still see the previous name.
    engine->Service<ActiveScene>().name = scene.name.empty() ? std::string(name) : scene.name;
    return true;
}

std::string SceneManager::ActiveSceneName() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return {};
    // Before the first load there is no such service, and the name is empty.
    const ActiveScene* scene = engine->FindService<ActiveScene>();
    return scene != nullptr ? scene->name : std::string();
}

}  // namespace Platform
