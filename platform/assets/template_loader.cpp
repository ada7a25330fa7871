/*
 * Turns the JSON text of one template or scene file into dormant objects. A Builder works in two
 * passes: BuildTemplate or BuildScene creates objects, adds components and reads fields while the
 * reader queues references, then Resolve points those at ids or other templates and tells the
 * components their fields are written. A template instance is loaded through the TemplateStore,
 * copied, and edited by its overrides. A failure is recorded in the reader and travels up as false
 * or null; Abandon then destroys what was made and logs at most one line.
 */
#include "platform/assets/template_loader.h"
#include "platform/assets/json_text.h"

#include <exception>
#include <initializer_list>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/assets/field_reader.h"
#include "platform/assets/resources.h"
#include "platform/assets/template_store.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"

namespace Platform {
namespace {

using Json = nlohmann::json;
using Keys = std::initializer_list<const char*>;

constexpr Keys objectKeys = {"name", "id", "tag", "layer", "active", "transform", "components", "children"};
// "keepAlive" is accepted on the direct entries of a scene's "objects" list. On a child or a
// template's root it is an unknown key.
constexpr Keys sceneObjectKeys = {"name",      "id",         "tag",      "layer",    "active",
                                  "transform", "components", "children", "keepAlive"};
// An instance takes no "name" or "components" of its own; such changes go under "overrides".
constexpr Keys instanceKeys = {"template", "id", "overrides"};
constexpr Keys sceneInstanceKeys = {"template", "id", "overrides", "keepAlive"};
// Same names as for an object, but "children" is here an object keyed by child path instead of an
// array.
constexpr Keys overrideKeys = {"name", "id", "tag", "layer", "active", "transform", "components", "children"};
constexpr Keys componentKeys = {"type", "id", "fields"};
constexpr Keys sceneKeys = {"name", "objects"};

// Builds the place named in error lines: Index("", "objects", 1) gives "/objects/1", and a caller
// may append "/keepAlive".
std::string Index(const std::string& pointer, std::string_view key, std::size_t i) {
    return pointer + "/" + std::string(key) + "/" + std::to_string(i);
}

// The key comes from the file and may itself contain a slash, as child paths do, so it goes
// through JsonText::Token before joining the pointer.
std::string Member(const std::string& pointer, std::string_view key) {
    return pointer + "/" + JsonText::Token(key);
}

// One file being built: its objects, its ids, the references waiting for the end of the file.
class Builder {
public:
    Builder(Engine& buildEngine, std::string_view fileLabel, Ref<SceneObject>* loadingRootOut)
        : engine(buildEngine),
          store(buildEngine.Service<TemplateStore>()),
          file(fileLabel),
          loadingRoot(loadingRootOut) {}

    bool Parse(std::string_view text, Json& doc);
    SceneObject* BuildTemplate(const Json& doc, std::string_view defaultName);
    bool BuildScene(const Json& doc, TemplateLoader::Scene& out);
    bool Resolve();
    // The text kept in internal makes Abandon report the exception instead of the reader's
    // problem.
    void InternalError(const char* what) {
        internal = what;
        reader.Fail("", "a file the loader can read", "an internal error");
    }
    // Destroys what the file made and logs its one line (unless a file it includes already logged its own).
    void Abandon();

private:
    // Problems found here and problems found by the field reader share one place, the reader, so
    // Abandon has a single source for its line.
    bool Fail(std::string pointer, std::string expected, std::string found) {
        return reader.Fail(std::move(pointer), std::move(expected), std::move(found));
    }
    bool CheckKeys(const Json& object, const std::string& pointer, Keys allowed, const char* what);
    bool RegisterId(const Json& value, const std::string& pointer, Object* target);
    bool ReadIdentity(SceneObject* object, const Json& j, const std::string& pointer);
    bool ReadComponents(SceneObject* object, const Json& list, const std::string& pointer, bool overriding);
    SceneObject* BuildEntry(const Json& j, const std::string& pointer, Transform* parent, bool sceneRoot,
                            bool* keepAlive, std::string_view defaultName);
    SceneObject* BuildObject(const Json& j, const std::string& pointer, Transform* parent, bool sceneRoot,
                             bool* keepAlive, std::string_view defaultName);
    SceneObject* BuildInstance(const Json& j, const std::string& pointer, Transform* parent, bool sceneRoot,
                               bool* keepAlive);
    bool ReadKeepAlive(const Json& j, const std::string& pointer, bool* keepAlive);
    bool ApplyOverrides(SceneObject* object, const Json& j, const std::string& pointer);
    SceneObject* LoadNamed(const std::string& name, const std::string& pointer);
    void Adopt(SceneObject* object, Transform* parent);

    Engine& engine;
    TemplateStore& store;
    std::string file;
    // May be null. Otherwise it is the caller's reference, set to the first root as soon as that
    // exists and reset if the build is abandoned.
    Ref<SceneObject>* loadingRoot;
    FieldReader reader;
    // Covers this file alone: ids inside an included template belong to that file's own Builder
    // and cannot be referred to from here.
    std::unordered_map<std::string, Object*> ids;
    std::vector<Ref<SceneObject>> made;  // the file's roots; children go with them
    bool alreadyLogged = false;
    std::string internal;
};

// On failure nothing has been built yet, and both callers return without calling Abandon.
bool Builder::Parse(std::string_view text, Json& doc) {
    std::string error;
    if (JsonText::Parse(text, doc, error)) return true;
    Log::Error(file + ": " + error);
    alreadyLogged = true;  // logged: Abandon stays quiet
    return false;
}

// Roots are held as Refs, so one that was destroyed in the meantime is skipped. Cleanup comes
// before the early returns because it is needed even when the line has already been logged.
void Builder::Abandon() {
    for (const Ref<SceneObject>& root : made)
        if (root) engine.DestroyImmediate(root.Get());
    made.clear();
    if (loadingRoot != nullptr) loadingRoot->Reset();
    if (alreadyLogged) return;
    if (internal.empty() && reader.GetProblem().logged) return;  // a broken asset file logged its line
    if (!internal.empty()) {
        Log::Error(file + ": cannot be loaded: " + internal);
    } else {
        Log::Error(reader.GetProblem().Line(file));
    }
}

// The JSON library keeps object keys sorted, so with several unknown keys the alphabetically first
// is reported, not the first in the file. The message lists the allowed keys, which makes a typo
// such as "object" for "objects" easy to spot.
bool Builder::CheckKeys(const Json& object, const std::string& pointer, Keys allowed, const char* what) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* key : allowed) known = known || it.key() == key;
        if (known) continue;
        std::string list;
        for (const char* key : allowed) list += (list.empty() ? "" : ", ") + std::string(key);
        return Fail(Member(pointer, it.key()), std::string("a key of ") + what + " (" + list + ")",
                    JsonText::Quote(it.key()));
    }
    return true;
}

// Objects and components share one set of ids. An id used twice fails instead of replacing the
// earlier target, since a reference could then mean either.
bool Builder::RegisterId(const Json& value, const std::string& pointer, Object* target) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        return Fail(pointer, "an id string", JsonText::Describe(value));
    const auto& id = value.get_ref<const std::string&>();
    if (!ids.emplace(id, target).second)
        return Fail(pointer, "an id not used before in this file", JsonText::Quote(id));
    return true;
}

// Shared by new objects and overrides. A missing key leaves the object's value alone, so an
// override changes just what it mentions.
bool Builder::ReadIdentity(SceneObject* object, const Json& j, const std::string& pointer) {
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) return Fail(pointer + "/tag", "a string", JsonText::Describe(*it));
        object->SetTag(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // Stays -1 for a wrong type or an integer out of range, and the check below turns that
        // into an error. For example 31 passes, 32 does not, and 3.0 is refused because it is not
        // stored as an integer.
        int layer = -1;
        if (it->is_string()) {
            layer = Layers::NameToLayer(it->get_ref<const std::string&>());
        } else if (it->is_number_integer()) {
            // Compared at 64 bits before narrowing; a cast to int first could fold a huge number
            // into the valid range.
            const auto v = it->get<std::int64_t>();
            if (v >= 0 && v < Layers::Count) layer = static_cast<int>(v);
        }
        if (layer < 0)
            return Fail(pointer + "/layer", "a layer name or an integer from 0 to 31",
                        JsonText::Describe(*it));
        object->SetLayer(layer);
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) return Fail(pointer + "/active", "a boolean", JsonText::Describe(*it));
        object->SetActive(it->get<bool>());
    }
    if (auto it = j.find("transform"); it != j.end())
        if (!reader.ReadFields(*object->GetTransform(), *it, pointer + "/transform")) return false;
    return true;
}

// With overriding false each entry adds a component; with overriding true it edits one that is
// already there and adds nothing. Entries are handled in array order and the first bad one stops
// the read.
bool Builder::ReadComponents(SceneObject* object, const Json& list, const std::string& pointer,
                             bool overriding) {
    const std::string listPointer = pointer + "/components";
    if (!list.is_array()) return Fail(listPointer, "an array of components", JsonText::Describe(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const std::string at = Index(pointer, "components", i);
        if (!entry.is_object()) return Fail(at, "a component object", JsonText::Describe(entry));
        if (!CheckKeys(entry, at, componentKeys, "a component")) return false;
        const auto type = entry.find("type");
        if (type == entry.end()) return Fail(at, "a component with a \"type\"", JsonText::Describe(entry));
        if (!type->is_string()) return Fail(at + "/type", "a component type name", JsonText::Describe(*type));
        const ComponentType* registered = ComponentRegistry::Find(type->get_ref<const std::string&>());
        if (registered == nullptr)
            return Fail(at + "/type", "a registered component type", JsonText::Describe(*type));
        Component* component = nullptr;
        // The exact type must match, so a component of a derived class is not picked. If the
        // instance has two of the same type, the second cannot be reached from here.
        if (overriding) {
            // An override edits the first component of that type the instance already has.
            for (const auto& c : object->Components())
                if (!c->IsDestroyed() && std::type_index(typeid(*c)) == registered->type) {
                    component = c.get();
                    break;
                }
            if (component == nullptr)
                return Fail(at + "/type", "a component type present on " + JsonText::Quote(object->Name()),
                            JsonText::Describe(*type));
        } else {
            // An object already has its Transform when it is created, so its values are set
            // through the "transform" key.
            if (registered->type == std::type_index(typeid(Transform)))
                return Fail(at + "/type", "a component type other than Transform (use \"transform\")",
                            JsonText::Describe(*type));
            component = object->AddComponent(*registered);
        }
        // The id is registered before the fields are read, but the order does not matter to
        // references, which are looked up in Resolve.
        if (auto id = entry.find("id"); id != entry.end())
            if (!RegisterId(*id, at + "/id", component)) return false;
        if (auto fields = entry.find("fields"); fields != entry.end())
            if (!reader.ReadFields(*component, *fields, at + "/fields")) return false;
    }
    return true;
}

// Has to be called right after an object is created and before any step that can fail, otherwise
// Abandon would not know about the root.
void Builder::Adopt(SceneObject* object, Transform* parent) {
    if (parent != nullptr) return;  // children are destroyed with their root
    made.emplace_back(object);
    // Published before the root's components and children are built, so the caller can already see
    // the unfinished root while nested files load.
    if (loadingRoot != nullptr && made.size() == 1) loadingRoot->Reset(object);
}

// keepAlive must not be null when the key is present. Both callers ask for it on scene roots
// alone, and BuildScene passes a real pointer for those.
bool Builder::ReadKeepAlive(const Json& j, const std::string& pointer, bool* keepAlive) {
    const auto it = j.find("keepAlive");
    if (it == j.end()) return true;
    if (!it->is_boolean()) return Fail(pointer + "/keepAlive", "a boolean", JsonText::Describe(*it));
    *keepAlive = it->get<bool>();
    return true;
}

// A "template" key decides the kind of entry. An object with both "template" and "components" is
// therefore treated as an instance, and CheckKeys then refuses "components". The default name is
// not passed on, since a copy has its template's name.
SceneObject* Builder::BuildEntry(const Json& j, const std::string& pointer, Transform* parent, bool sceneRoot,
                                 bool* keepAlive, std::string_view defaultName) {
    if (!j.is_object()) {
        Fail(pointer, "an object", JsonText::Describe(j));
        return nullptr;
    }
    if (j.contains("template")) return BuildInstance(j, pointer, parent, sceneRoot, keepAlive);
    return BuildObject(j, pointer, parent, sceneRoot, keepAlive, defaultName);
}

// Returning null leaves the partly built object in place; it is reachable from a root in made, so
// Abandon removes it. Children recurse through BuildEntry, which lets an instance stand anywhere
// in the tree.
SceneObject* Builder::BuildObject(const Json& j, const std::string& pointer, Transform* parent,
                                  bool sceneRoot, bool* keepAlive, std::string_view defaultName) {
    if (!CheckKeys(j, pointer, sceneRoot ? sceneObjectKeys : objectKeys, "an object")) return nullptr;
    std::string name(defaultName);
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            Fail(pointer + "/name", "a string", JsonText::Describe(*it));
            return nullptr;
        }
        name = it->get<std::string>();
    }
    // The name is needed at creation, which is why it is read before the other keys. Without one,
    // a template root takes the caller's default and scene entries and children are called
    // "Object".
    SceneObject* object = engine.CreateTemplateObject(std::move(name), parent);
    Adopt(object, parent);
    if (auto it = j.find("id"); it != j.end())
        if (!RegisterId(*it, pointer + "/id", object)) return nullptr;
    if (!ReadIdentity(object, j, pointer)) return nullptr;
    if (sceneRoot && !ReadKeepAlive(j, pointer, keepAlive)) return nullptr;
    if (auto it = j.find("components"); it != j.end())
        if (!ReadComponents(object, *it, pointer, false)) return nullptr;
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            Fail(pointer + "/children", "an array of objects", JsonText::Describe(*it));
            return nullptr;
        }
        for (std::size_t i = 0; i < it->size(); ++i)
            if (BuildEntry((*it)[i], Index(pointer, "children", i), object->GetTransform(), false, nullptr,
                           "Object") == nullptr)
                return nullptr;
    }
    return object;
}

// Turns each outcome of the store into a problem at the place that named the template, so the line
// points into the including file. The root it returns belongs to the store and must not be changed
// by the caller.
SceneObject* Builder::LoadNamed(const std::string& name, const std::string& pointer) {
    const std::string quoted = JsonText::Quote(name);
    if (!Resources::IsValidName(name)) {
        Fail(pointer, "a template name inside the asset folder", quoted);
        return nullptr;
    }
    TemplateStore::Status status = TemplateStore::Status::Loaded;
    SceneObject* root = store.Load(name, status);
    switch (status) {
        case TemplateStore::Status::Loaded:
            return root;
        case TemplateStore::Status::Missing:
            Fail(pointer, "the name of a template in assets/templates", quoted);
            break;
        case TemplateStore::Status::Refused:
            Fail(pointer, "a template name inside the asset folder", quoted);
            break;
        // Two files that include each other end here; the message adds the chain of files being
        // loaded to show where the loop closes.
        case TemplateStore::Status::Cycle:
            Fail(pointer, "a template that does not include itself",
                 quoted + " (" + store.LoadingChain(name) + ")");
            break;
        case TemplateStore::Status::TooDeep:
            Fail(pointer,
                 "a template included at most " + std::to_string(TemplateStore::maxNesting) + " files deep",
                 quoted);
            break;
        // The flag is set so that one broken file gives one line, however many files include it.
        // Fail is still called to mark this build as failed.
        case TemplateStore::Status::Broken:
            alreadyLogged = true;  // the included file logged its own line
            Fail(pointer, "a valid template", quoted);
            break;
    }
    return nullptr;
}

// Overrides come last, after the copy exists and its id is known, because they edit what the
// template provided.
SceneObject* Builder::BuildInstance(const Json& j, const std::string& pointer, Transform* parent,
                                    bool sceneRoot, bool* keepAlive) {
    if (!CheckKeys(j, pointer, sceneRoot ? sceneInstanceKeys : instanceKeys, "a template instance"))
        return nullptr;
    const Json& name = j["template"];
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        Fail(pointer + "/template", "a template name", JsonText::Describe(name));
        return nullptr;
    }
    SceneObject* source = LoadNamed(name.get<std::string>(), pointer + "/template");
    if (source == nullptr) return nullptr;
    // The store hands out the same root for later uses of the name, so edits go to a copy.
    SceneObject* copy = engine.InstantiateTemplate(source, parent);
    Adopt(copy, parent);
    if (auto it = j.find("id"); it != j.end())
        if (!RegisterId(*it, pointer + "/id", copy)) return nullptr;
    if (sceneRoot && !ReadKeepAlive(j, pointer, keepAlive)) return nullptr;
    if (auto it = j.find("overrides"); it != j.end())
        if (!ApplyOverrides(copy, *it, pointer + "/overrides")) return nullptr;
    return copy;
}

// Calls itself for children, with the child as the new object and a longer pointer. Ids may be
// given here as well, which is how a child inside an instance becomes a target for references in
// this file.
bool Builder::ApplyOverrides(SceneObject* object, const Json& j, const std::string& pointer) {
    if (!j.is_object()) return Fail(pointer, "an object of overrides", JsonText::Describe(j));
    if (!CheckKeys(j, pointer, overrideKeys, "overrides")) return false;
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return Fail(pointer + "/name", "a string", JsonText::Describe(*it));
        object->SetName(it->get<std::string>());
    }
    // An instance may have one id beside "template" and another here, and both then lead to the
    // same object. Repeating the same id fails as a duplicate.
    if (auto it = j.find("id"); it != j.end())
        if (!RegisterId(*it, pointer + "/id", object)) return false;
    if (!ReadIdentity(object, j, pointer)) return false;
    if (auto it = j.find("components"); it != j.end())
        if (!ReadComponents(object, *it, pointer, true)) return false;
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_object())
            return Fail(pointer + "/children", "an object of child paths", JsonText::Describe(*it));
        // Paths are visited in sorted order and looked up by current names. If "Arm" is renamed to
        // "Wing", the later key "Arm/Hand" is searched after the rename and must say "Wing/Hand".
        for (auto child = it->begin(); child != it->end(); ++child) {
            const std::string at = Member(pointer + "/children", child.key());
            const std::string& path = child.key();
            // Names, not file paths: only empty parts are malformed.
            const bool wellFormed = !path.empty() && path.front() != '/' && path.back() != '/' &&
                                    path.find("//") == std::string::npos;
            Transform* found = wellFormed ? object->GetTransform()->Find(path) : nullptr;
            if (found == nullptr)
                return Fail(at, "a path to a child of " + JsonText::Quote(object->Name()),
                            JsonText::Quote(path));
            // Overrides of a child are relative to that child, so "Arm" with a nested "Hand"
            // reaches the same object as "Arm/Hand".
            if (!ApplyOverrides(found->GetSceneObject(), child.value(), at)) return false;
        }
    }
    return true;
}

// The empty pointer stands for the whole document, so a bad name is reported at "/name".
SceneObject* Builder::BuildTemplate(const Json& doc, std::string_view defaultName) {
    return BuildEntry(doc, "", nullptr, false, nullptr, defaultName);
}

bool Builder::BuildScene(const Json& doc, TemplateLoader::Scene& out) {
    if (!doc.is_object()) return Fail("", "a scene object", JsonText::Describe(doc));
    if (!CheckKeys(doc, "", sceneKeys, "a scene")) return false;
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) return Fail("/name", "a string", JsonText::Describe(*it));
        out.name = it->get<std::string>();
    }
    const auto objects = doc.find("objects");
    // A scene without "objects" is valid and yields no roots.
    if (objects == doc.end()) return true;
    if (!objects->is_array()) return Fail("/objects", "an array of objects", JsonText::Describe(*objects));
    for (std::size_t i = 0; i < objects->size(); ++i) {
        bool keepAlive = false;
        SceneObject* root =
            BuildEntry((*objects)[i], Index("", "objects", i), nullptr, true, &keepAlive, "Object");
        if (root == nullptr) return false;
        // The index is taken before the root is appended, so it is that root's own position. With
        // roots Manager, Level and Pet, of which the first and last are kept, the list becomes 0
        // and 2.
        if (keepAlive) out.keepAlive.push_back(out.roots.size());
        out.roots.push_back(root);
    }
    return true;
}

// Runs once the whole file has been read, so a reference may name an id that appears further down.
// The queued values point into the parsed document, which must still be alive here.
bool Builder::Resolve() {
    // In the order they were read, so that a later value for the same field wins.
    for (const FieldReader::PendingReference& pending : reader.references) {
        Component* component = pending.component.Get();
        FieldRef field{FieldKind::Reference, nullptr};
        // The component may have been destroyed since its fields were read; its references are
        // then dropped.
        if (component == nullptr) continue;
        FieldList fields;
        // The field is located afresh from the component's current fields, not through an address
        // kept since the read.
        component->VisitFields(fields);
        if (!FieldReader::Locate(fields, pending, field)) continue;
        const Json& value = *pending.value;
        Object* target = nullptr;
        if (!value.is_null()) {
            // Relies on the reader having queued nothing but null or an object with one string
            // entry. A null skips this block and clears the field.
            const auto entry = value.begin();
            const auto& name = entry.value().get_ref<const std::string&>();
            const std::string at = pending.pointer + "/" + entry.key();
            if (entry.key() == "ref") {
                const auto id = ids.find(name);
                if (id == ids.end()) return Fail(at, "an id defined in this file", JsonText::Quote(name));
                // An id may name an object while the field wants a component, or the reverse; Fit
                // picks what the field can hold, or gives null.
                target = FieldReader::Fit(field, id->second);
                if (target == nullptr) {
                    auto* named = dynamic_cast<Component*>(id->second);
                    const std::string what =
                        named != nullptr ? named->TypeName() : "an object with no fitting component";
                    return Fail(at, "the id of an object or component that fits this field",
                                JsonText::Quote(name) + " (" + what + ")");
                }
            } else {
                // Points at the template's own root and makes no copy, unlike an instance. A name
                // the store can already answer needs no load.
                SceneObject* root = store.Peek(name);
                if (root == nullptr) root = LoadNamed(name, at);
                if (root == nullptr) return false;
                target = FieldReader::Fit(field, root);
                if (target == nullptr)
                    return Fail(at, "a template whose root fits this field", JsonText::Quote(name));
            }
        }
        field.As<RefBase>().Reset(target);
    }
    // Every field of the file is in place: components refresh what they derive from them, once each.
    std::unordered_set<const Component*> refreshed;
    // Waits until the references are set, since a component may derive state from them. A
    // component whose fields were written more than once is listed repeatedly, and the set keeps
    // its refresh to one.
    for (const Ref<Component>& written : reader.written)
        if (Component* component = written.Get(); component != nullptr && refreshed.insert(component).second)
            component->OnFieldsWritten();
    return true;
}

}  // namespace

// The batch is declared before the builder and is still open while Abandon destroys objects.
// Succeed is reached after Resolve has passed; every other way out leaves the batch without it.
SceneObject* TemplateLoader::Build(Engine& engine, std::string_view text, std::string_view file,
                                   std::string_view defaultName, Ref<SceneObject>* loadingRoot) {
    TemplateStore::Batch batch(engine.Service<TemplateStore>());
    Builder builder(engine, file, loadingRoot);
    try {
        // Declared outside the two passes because the queued references point into it.
        Json doc;
        if (!builder.Parse(text, doc)) return nullptr;
        SceneObject* root = builder.BuildTemplate(doc, defaultName);
        // A root alone is not success: a reference to an unknown id fails here, after the objects
        // are complete, and they are then destroyed.
        if (root != nullptr && builder.Resolve()) {
            batch.Succeed();
            return root;
        }
    } catch (const std::exception& e) {
        builder.InternalError(e.what());
    }
    builder.Abandon();
    return nullptr;
}

SceneObject* TemplateLoader::LoadTemplate(Engine& engine, std::string_view text, std::string_view file,
                                          std::string_view defaultName) {
    return Build(engine, text, file, defaultName, nullptr);
}

// On success the caller owns the dormant roots in out and has to destroy them. On failure out is
// empty.
bool TemplateLoader::LoadScene(Engine& engine, std::string_view text, std::string_view file, Scene& out) {
    out = {};
    TemplateStore::Batch batch(engine.Service<TemplateStore>());
    Builder builder(engine, file, nullptr);
    try {
        Json doc;
        if (!builder.Parse(text, doc)) return false;
        if (builder.BuildScene(doc, out) && builder.Resolve()) {
            batch.Succeed();
            return true;
        }
    } catch (const std::exception& e) {
        builder.InternalError(e.what());
    }
    // Emptied along with the abandoned objects, as the roots are plain pointers and would
    // otherwise dangle.
    out = {};
    builder.Abandon();
    return false;
}

}  // namespace Platform
