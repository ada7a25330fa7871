/*
 * Builds JSON templates on demand into objects of one engine, keeps their roots by name, and takes
 * back what a failed batch cached. Load answers from the cache first, then turns away bad names,
 * cycles, deep nesting and missing files before it opens a Batch, so these outcomes do not fail a
 * batch by themselves. While the loader builds, the name sits on the loading stack, where nested
 * loads, Peek and LoadingChain find it. The outermost Batch to close decides whether the names
 * gathered on the way stay cached.
 */
#include "platform/assets/template_store.h"

#include <algorithm>

#include "platform/assets/resources.h"
#include "platform/assets/template_loader.h"

namespace Platform {

TemplateStore::TemplateStore(Engine& owner) : engine(owner), rootVersion(Resources::RootVersion()) {}

void TemplateStore::ForgetIfRootChanged() {
    if (rootVersion == Resources::RootVersion()) return;
    rootVersion = Resources::RootVersion();
    if (loading.empty()) cache.clear();
}

// For a template still being built the result is null until the loader has reported its root.
SceneObject* TemplateStore::Peek(std::string_view name) const {
    for (const auto& [cachedName, root] : cache)
        if (cachedName == name && root) return root.Get();
    for (const Loading& entry : loading)
        if (entry.name == name) return entry.root.Get();
    return nullptr;
}

std::string TemplateStore::LoadingChain(std::string_view closing) const {
    std::string chain;
    for (const Loading& entry : loading) chain += entry.name + " -> ";
    return chain + std::string(closing);
}

const std::string* TemplateStore::NameOf(const Object* root) const {
    // A null root must stop here, or it could match a cached entry whose object has been
    // destroyed.
    if (root == nullptr) return nullptr;
    for (const auto& [name, cached] : cache)
        if (cached.Get() == root) return &name;
    return nullptr;
}

// The pointer is good only until Load pops that entry off the stack.
Ref<SceneObject>* TemplateStore::LoadingRoot() {
    return loading.empty() ? nullptr : &loading.back().root;
}

SceneObject* TemplateStore::Load(std::string_view name, Status& status) {
    ForgetIfRootChanged();
    for (const auto& [cachedName, root] : cache)
        if (cachedName == name && root) {
            status = Status::Loaded;
            return root.Get();
        }
    if (!Resources::IsValidName(name)) {
        status = Status::Refused;
        return nullptr;
    }
    for (const Loading& entry : loading)
        if (entry.name == name) {
            status = Status::Cycle;
            return nullptr;
        }
    // With 32 names on the stack the next one is refused. The cycle test comes first, so a name
    // already being built reports Cycle even at full depth.
    if (loading.size() >= maxNesting) {
        status = Status::TooDeep;
        return nullptr;
    }
    const std::string file = "templates/" + std::string(name) + ".json";
    std::filesystem::path path;
    switch (Resources::Find(file, path)) {
        case Resources::PathStatus::Missing:
            status = Status::Missing;
            return nullptr;
        case Resources::PathStatus::Refused:
            status = Status::Refused;
            return nullptr;
        case Resources::PathStatus::Found:
            break;
    }
    // From here on, a return that skips Succeed() marks the batch as failed.
    Batch batch(*this);
    std::string text;
    if (!Resources::ReadText(file, text)) {
        status = Status::Broken;
        return nullptr;
    }
    // "enemies/orc" gives the base name "orc"; a name without a slash is used whole.
    const std::size_t slash = name.rfind('/');
    const std::string baseName(slash == std::string_view::npos ? name : name.substr(slash + 1));
    // Pushed before the build starts, so that a nested load of the same name is caught as a cycle.
    loading.push_back({std::string(name), {}});
    SceneObject* root =
        TemplateLoader::Build(engine, text, Resources::Label(file), baseName, &loading.back().root);
    loading.pop_back();
    if (root == nullptr) {
        status = Status::Broken;
        return nullptr;
    }
    // Drop entries whose template was destroyed, then remember this one.
    cache.erase(std::remove_if(cache.begin(), cache.end(), [](const auto& e) { return !e.second; }),
                cache.end());
    cache.emplace_back(std::string(name), root);
    cachedByBatch.emplace_back(name);
    batch.Succeed();
    status = Status::Loaded;
    return root;
}

// The references are copied and the cache emptied before anything is destroyed, so code that runs
// during destruction cannot disturb the list being walked. A root that went down with an earlier
// one is skipped.
void TemplateStore::Clear() {
    std::vector<Ref<SceneObject>> roots;
    for (auto& entry : cache) roots.push_back(entry.second);
    cache.clear();
    for (const Ref<SceneObject>& root : roots)
        if (root) engine.DestroyImmediate(root.Get());
}

TemplateStore::Batch::Batch(TemplateStore& batchStore) : store(batchStore) {
    ++store.batchDepth;
}

// A failure is kept in the store until the outermost batch closes: at depth 2 a failed inner batch
// only lowers the depth to 1, and the step to 0 does the undoing.
TemplateStore::Batch::~Batch() {
    if (!ok) store.batchFailed = true;
    if (--store.batchDepth > 0) return;
    if (store.batchFailed) {
        // Names were added as loads finished, so an included template goes before the one that
        // included it.
        for (const std::string& name : store.cachedByBatch) {
            auto it = std::find_if(store.cache.begin(), store.cache.end(),
                                   [&](const auto& e) { return e.first == name; });
            if (it == store.cache.end()) continue;
            // Copied out first, because erasing the entry ends the life of the reference it holds.
            const Ref<SceneObject> root = it->second;
            store.cache.erase(it);
            if (root) store.engine.DestroyImmediate(root.Get());
        }
    }
    store.cachedByBatch.clear();
    store.batchFailed = false;
}

}  // namespace Platform
