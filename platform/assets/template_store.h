#pragma once
// The templates one engine has loaded, by name (`Resources::Load` and the template loader go through it).
// Entries are references, so a template destroyed by hand is simply loaded again; the store dies with its
// engine, after the engine's objects.
//
// Loads nest (a template includes others) and group into batches: when the outermost load of a batch fails,
// every template the batch cached is destroyed again, so a failed load leaves no object behind.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/engine.h"

namespace Platform {

class TemplateStore final : public EngineService {
public:
    enum class Status {
        Loaded,
        Missing,  // no such file (nothing logged)
        Refused,  // a name leaving the asset folder (nothing logged: callers word it)
        Cycle,    // the template is being built further up this load (nothing logged)
        TooDeep,  // maxNesting files are being built already (nothing logged)
        Broken,   // the file is malformed; its one error line is logged
    };

    // Templates including templates are built recursively: a chain of files longer than this is refused
    // before it can exhaust the stack. Real chains are a handful of files.
    static constexpr std::size_t maxNesting = 32;

    explicit TemplateStore(Engine& owner);

    // The root of the named template (`templates/<name>.json`), loaded on first use.
    SceneObject* Load(std::string_view name, Status& status);
    // A cached template, or the root of one being built further up this load (a template may name itself).
    SceneObject* Peek(std::string_view name) const;
    // The names being built, outermost first ("a -> b -> a" in cycle messages).
    std::string LoadingChain(std::string_view closing) const;
    // The name of a cached template root, or null.
    const std::string* NameOf(const Object* root) const;
    // Destroys every cached template.
    void Clear();

    // One batch of loads; nest freely. Call Succeed() when the load the batch wraps worked.
    class Batch {
    public:
        explicit Batch(TemplateStore& batchStore);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Succeed() { ok = true; }

    private:
        TemplateStore& store;
        bool ok = false;
    };

    // The loader reports the root of the template on top of the loading stack as soon as it exists.
    Ref<SceneObject>* LoadingRoot();

private:
    struct Loading {
        std::string name;
        Ref<SceneObject> root;
    };
    void ForgetIfRootChanged();

    Engine& engine;
    std::vector<std::pair<std::string, Ref<SceneObject>>> cache;
    std::deque<Loading> loading;  // a deque: roots are written through pointers while the stack grows
    std::vector<std::string> cachedByBatch;
    int batchDepth = 0;
    bool batchFailed = false;
    std::uint64_t rootVersion = 0;
};

}  // namespace Platform
