/*
 * Owns the scene objects, drives their lifecycle hooks and runs the frame. Creating, cloning or
 * reparenting live objects ends in ActivateBatch, which finds the objects whose state changed and
 * calls their hooks through HookEnable and HookDisable; a new behaviour then goes through
 * pendingStart into the update list. Hooks may call back into the engine, so the update list gets
 * holes instead of erasures, flags are set before the hooks they guard, and destroyed objects lie
 * in a graveyard until Reclaim. Starts, due destructions and freeing depend on Frame being called
 * regularly.
 */
#include "platform/scene/engine.h"

#include <algorithm>
#include <cstring>

#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

using Remap = std::unordered_map<const Object*, Object*>;

// Where the two sides of a copy list different fields: empty when they agree in count, names and kinds. One
// type lists the same fields for every instance unless its VisitFields depends on state, which is a bug.
std::string Mismatch(const FieldList& from, const FieldList& to) {
    // Counts are compared first so that the loop below can index both lists. Three entries against
    // four gives "3 fields against 4".
    if (from.entries.size() != to.entries.size())
        return std::to_string(from.entries.size()) + " fields against " + std::to_string(to.entries.size());
    for (std::size_t i = 0; i < from.entries.size(); ++i) {
        const FieldList::Entry& a = from.entries[i];
        const FieldList::Entry& b = to.entries[i];
        if (a.field.kind != b.field.kind || std::strcmp(a.name, b.name) != 0)
            return "field " + std::to_string(i) + " is \"" + a.name + "\" (" + ToString(a.field.kind) +
                   ") against \"" + b.name + "\" (" + ToString(b.field.kind) + ")";
    }
    return {};
}

void CopyFields(const FieldList& from, const FieldList& to, const Remap& map, std::string& mismatch);

// `mismatch` keeps the first record whose two sides differ; that record is left as it was.
void CopyField(const FieldRef& from, const FieldRef& to, const Remap& map, std::string& mismatch) {
    // List elements arrive here without passing through Mismatch, so the kinds are compared again
    // before either side's storage is read as a type.
    if (from.kind != to.kind) return;
    switch (from.kind) {
        case FieldKind::Bool:
            to.As<bool>() = from.As<bool>();
            break;
        case FieldKind::Int32:
            to.As<std::int32_t>() = from.As<std::int32_t>();
            break;
        case FieldKind::Int64:
            to.As<std::int64_t>() = from.As<std::int64_t>();
            break;
        case FieldKind::Float:
            to.As<float>() = from.As<float>();
            break;
        case FieldKind::Double:
            to.As<double>() = from.As<double>();
            break;
        case FieldKind::String:
            to.As<std::string>() = from.As<std::string>();
            break;
        case FieldKind::Vec2:
            to.As<Vector2>() = from.As<Vector2>();
            break;
        case FieldKind::Vec3:
            to.As<Vector3>() = from.As<Vector3>();
            break;
        case FieldKind::Vec4:
            to.As<Vector4>() = from.As<Vector4>();
            break;
        case FieldKind::Quat:
            to.As<Quaternion>() = from.As<Quaternion>();
            break;
        case FieldKind::Rgba:
            to.As<Color>() = from.As<Color>();
            break;
        case FieldKind::Enum:
            to.Enum().Write(to.data, from.Enum().Read(from.data));
            break;
        case FieldKind::Asset:
            to.As<AssetRefBase>().CopyFrom(from.As<AssetRefBase>());
            break;
        case FieldKind::Reference: {
            Object* target = from.As<RefBase>().GetObject();
            // A reference to something inside the copied set is turned to its copy, and one that
            // points outside keeps its target. If A with child B is cloned, a field naming B names
            // the new B, while a field naming an unrelated C still names C.
            if (auto it = map.find(target); it != map.end()) target = it->second;
            // A target of a type the field cannot hold leaves the destination reference unchanged.
            if (to.RefType().accepts(target)) to.As<RefBase>().Reset(target);
            break;
        }
        case FieldKind::List: {
            const std::size_t n = from.List().size(from.data);
            // The destination takes the source's length first, longer or shorter, so that an
            // element exists at each index the loop asks for.
            to.List().resize(to.data, n);
            for (std::size_t i = 0; i < n; ++i)
                CopyField(from.List().element(from.data, i), to.List().element(to.data, i), map, mismatch);
            break;
        }
        case FieldKind::Record: {
            // A record has no storage type known here, so both sides list their members and are
            // compared and copied like a component's own fields. This recursion handles records
            // within records and within lists.
            FieldList a;
            FieldList b;
            from.VisitRecord(a);
            to.VisitRecord(b);
            CopyFields(a, b, map, mismatch);
            break;
        }
    }
}

void CopyFields(const FieldList& from, const FieldList& to, const Remap& map, std::string& mismatch) {
    // Entries are paired by position, so a difference anywhere in the two lists stops the copy of
    // this whole list before its first field is written. Only the first problem is kept, for the
    // single log line CloneForest writes per component.
    if (std::string problem = Mismatch(from, to); !problem.empty()) {
        if (mismatch.empty()) mismatch = std::move(problem);
        return;
    }
    for (std::size_t i = 0; i < from.entries.size(); ++i)
        CopyField(from.entries[i].field, to.entries[i].field, map, mismatch);
}

}  // namespace

// Both previous values are read in the initialisers, before the body installs this engine and its
// scheduler, so the destructor can put them back.
Engine::Engine() : previousScheduler(RoutineScheduler::Current()), previous(current) {
    current = this;
    RoutineScheduler::SetCurrent(&routines);
    Time::Reset();
}

Engine::~Engine() {
    // Tear down without hooks: the run is over. Objects go before the scheduler they may name.
    pendingStart.clear();
    updateList.clear();
    // From here on a component that asks its object for the engine gets null, so a call such as
    // SetEnabled during teardown cannot reach the lists that are being cleared.
    for (auto& object : objects) object->engine = nullptr;
    objects.clear();
    roots.clear();
    graveyard.clear();
    componentGraveyard.clear();
    while (!services.empty()) services.pop_back();
    systems.clear();
    // Steps back only while this engine is still the current one, so an engine installed later is
    // left in place. The scheduler is treated the same way.
    if (current == this) current = previous;
    if (RoutineScheduler::Current() == &routines) RoutineScheduler::SetCurrent(previousScheduler);
}

// Objects
// -------------------------------------------------------------------------------------------------------

SceneObject* Engine::NewObject(std::string name, bool dormant) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name), dormant));
    SceneObject* raw = object.get();
    // The object remembers its position in the owning list, which lets Unregister remove it
    // without a search.
    raw->ownerIndex = objects.size();
    objects.push_back(std::move(object));
    return raw;
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    SceneObject* object = NewObject(std::move(name), false);
    // A template cannot hold a live object, so a template given as parent is ignored and the
    // object becomes a root.
    if (parent != nullptr && !parent->GetSceneObject()->IsTemplate()) {
        object->transform->Attach(parent, -1);
    } else {
        roots.push_back(object);
    }
    // Sets the activation flag of the new object. Behaviours added later to an active object are
    // woken by OnComponentAttached instead.
    RefreshActivation(object);
    return object;
}

SceneObject* Engine::CreateTemplateObject(std::string name, Transform* parent) {
    TB_ASSERT_MSG(parent == nullptr || parent->GetSceneObject()->IsTemplate(),
                  "templates live apart from the scene");
    SceneObject* object = NewObject(std::move(name), true);
    // The test is repeated so that a wrong parent is not attached to even if the assertion does
    // not stop the program. A template without a parent is not added to the roots, which keeps it
    // out of Find and out of the unloading in LoadScene.
    if (parent != nullptr && parent->GetSceneObject()->IsTemplate()) object->transform->Attach(parent, -1);
    return object;
}

void Engine::OnComponentAttached(SceneObject* object, Component* component) {
    // On an inactive object nothing happens yet; ActivateBatch wakes the behaviour when the object
    // first becomes active.
    if (object->dormant || !object->activeInHierarchy) return;
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    if (behaviour == nullptr) return;
    // Set before the call, so that an activation started from within Awake does not call Awake a
    // second time.
    behaviour->awoken = true;
    behaviour->Awake();
    if (!behaviour->IsDestroyed() && behaviour->enabled && object->activeInHierarchy) HookEnable(behaviour);
}

// Activation
// ----------------------------------------------------------------------------------------------------

void Engine::CollectTransitions(SceneObject* object, bool parentActive, std::vector<SceneObject*>& on,
                                std::vector<SceneObject*>& off) {
    // An object counts as active only if it and its whole chain of parents are. With an inactive
    // parent, a child whose own flag is set still comes out inactive, and it enters a list only if
    // that differs from its stored state. Parents are added ahead of their children.
    const bool active = parentActive && object->activeSelf && !object->dormant && !object->IsDestroyed();
    if (active != object->activeInHierarchy) {
        object->activeInHierarchy = active;
        (active ? on : off).push_back(object);
    }
    for (Transform* child : object->transform->children)
        CollectTransitions(child->GetSceneObject(), active, on, off);
}

void Engine::RefreshActivation(SceneObject* root) {
    SceneObject* const batch[] = {root};
    ActivateBatch(batch);
}

void Engine::ActivateBatch(std::span<SceneObject* const> batchRoots) {
    // A hook may activate other objects and so enter this function again. Each nesting depth has
    // its own scratch lists: an Awake called from depth 0 that activates something works in entry
    // 1, and the lists the outer call is walking stay untouched.
    if (activationDepth == activationScratch.size())
        activationScratch.push_back(std::make_unique<ActivationScratch>());
    // The scratch is held by pointer, so this reference stays valid when a nested call makes the
    // outer vector grow.
    ActivationScratch& scratch = *activationScratch[activationDepth];
    ++activationDepth;
    std::vector<SceneObject*>& on = scratch.on;
    std::vector<SceneObject*>& off = scratch.off;
    std::vector<std::pair<int, Behaviour*>>& waking = scratch.waking;
    on.clear();
    off.clear();
    waking.clear();
    for (SceneObject* root : batchRoots) {
        // The parent's stored flag is enough here, because it already accounts for everything
        // above it.
        const Transform* parent = root->transform->parent;
        const bool parentActive = parent == nullptr || parent->GetSceneObject()->activeInHierarchy;
        CollectTransitions(root, parentActive, on, off);
    }
    // Flags first, hooks after: every hook sees the final activation state of the batch.
    for (SceneObject* object : off)
        for (std::size_t i = 0; i < object->components.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(object->components[i].get()))
                if (b->enabledHooked && !b->IsDestroyed() && !object->activeInHierarchy) HookDisable(b);

    // Behaviours are collected before any of them is woken, since an Awake may add components and
    // move the list being read. Those added to an active object get their hooks from
    // OnComponentAttached.
    for (SceneObject* object : on)
        for (const auto& c : object->components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                waking.emplace_back(ComponentRegistry::ExecutionOrder(*b), b);
    // Almost every batch is in wake order already; stable_sort would take a temporary buffer.
    const auto byOrder = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Stability matters: behaviours of equal order must keep their hierarchy order. Orders 0, -10,
    // 0 become -10, 0, 0, with the two zeros in their earlier sequence.
    if (!std::is_sorted(waking.begin(), waking.end(), byOrder))
        std::stable_sort(waking.begin(), waking.end(), byOrder);
    for (auto [order, b] : waking) {
        SceneObject* object = b->GetSceneObject();
        // An earlier hook in this loop may have destroyed or deactivated this one. The plain
        // pointer can still be read, because destroyed components wait in the graveyard until
        // Reclaim.
        if (b->IsDestroyed() || !object->activeInHierarchy) continue;
        if (!b->awoken) {
            b->awoken = true;
            b->Awake();
        }
        // All conditions are read again after Awake, which may have disabled, deactivated or
        // destroyed the behaviour, or already led to its enabling.
        if (!b->IsDestroyed() && b->enabled && !b->enabledHooked && object->activeInHierarchy) HookEnable(b);
    }
    --activationDepth;
}

// Puts a behaviour into service. One that has started before rejoins the update list at once,
// while a new one waits in pendingStart so that Start comes before its first Update. The flag is
// set ahead of OnEnable, so a behaviour that disables itself there is seen as hooked and gets its
// OnDisable.
void Engine::HookEnable(Behaviour* b) {
    b->enabledHooked = true;
    if (b->started) {
        b->updateSlot = static_cast<std::int32_t>(updateList.size());
        updateList.push_back(b);
    } else {
        pendingStart.push_back(b);
    }
    b->OnEnable();
}

void Engine::HookDisable(Behaviour* b) {
    b->enabledHooked = false;
    if (b->updateSlot >= 0) {
        // Leaves a hole, because Frame may be walking the list and other behaviours store their
        // positions in it. CompactUpdateList closes the holes at the end of the frame.
        updateList[static_cast<std::size_t>(b->updateSlot)] = nullptr;
        b->updateSlot = -1;
        updateHoles = true;
    }
    routines.StopAll(b);
    b->OnDisable();
}

void Engine::OnBehaviourEnabledChanged(Behaviour* b) {
    SceneObject* object = b->GetSceneObject();
    // A behaviour that is not awake yet needs nothing here: ActivateBatch reads its enabled flag
    // right after Awake.
    if (object->dormant || !object->activeInHierarchy || !b->awoken) return;
    if (b->enabled && !b->enabledHooked) HookEnable(b);
    if (!b->enabled && b->enabledHooked) HookDisable(b);
}

// Hierarchy
// -----------------------------------------------------------------------------------------------------

int Engine::RootIndex(const SceneObject* object) const {
    const auto it = std::find(roots.begin(), roots.end(), object);
    // An object that is not a root reads as 0, the same as the first root.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Engine::SetRootIndex(SceneObject* object, int index) {
    const auto it = std::find(roots.begin(), roots.end(), object);
    if (it == roots.end()) return;
    roots.erase(it);
    // The limit is taken after the removal, so the largest index means the end. With three roots,
    // index 5 is cut to 2, which places the object behind the other two.
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, object);
}

void Engine::Reparent(SceneObject* object, Transform* newParent, bool worldPositionStays) {
    Transform* t = object->transform;
    // Live objects and templates must not mix in one tree, since activation and the root list
    // depend on which kind an object is. A null parent is allowed for both.
    if (newParent != nullptr && newParent->GetSceneObject()->dormant != object->dormant) {
        Log::Error("Cannot parent '" + object->Name() + "' across a template and the scene");
        return;
    }
    // The world pose is worked out through the current parent, so it has to be read before the
    // object is detached.
    const Vector3 worldPosition = t->Position();
    const Quaternion worldRotation = t->Rotation();
    const Vector3 worldScale = t->LossyScale();

    if (t->parent != nullptr) {
        t->Detach();
    } else if (!object->dormant) {
        const auto root = std::find(roots.begin(), roots.end(), object);
        TB_ASSERT_MSG(root != roots.end(), "a live object without a parent is a root");
        if (root != roots.end()) roots.erase(root);
    }
    if (newParent != nullptr) {
        t->Attach(newParent, -1);
    } else if (!object->dormant) {
        roots.push_back(object);
    }
    t->dirty = false;
    t->MarkDirty();
    if (worldPositionStays) {
        t->SetPosition(worldPosition);
        t->SetRotation(worldRotation);
        const Vector3 parentScale = newParent != nullptr ? newParent->LossyScale() : Vector3(1.0f);
        // Divides by the size of the parent's scale and puts the sign back afterwards. World scale
        // 2 under a parent of -4 gives 2 / 4 * -1 = -0.5, and -0.5 * -4 is 2 again. The lower
        // bound avoids a division by zero; on an axis where the parent's scale is 0 the sign is 0
        // too, so the result is 0.
        t->SetLocalScale(worldScale / glm::max(glm::abs(parentScale), Vector3(1e-6f)) *
                         glm::sign(parentScale));
    }
    // The new chain of parents may be active where the old one was not, or the other way round, so
    // hooks may run before this returns.
    if (!object->dormant) RefreshActivation(object);
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (object == nullptr || object->dormant) return;
    // The mark goes on the root because LoadScene looks at roots only. It therefore keeps the
    // whole tree the object belongs to at the time of the call.
    object->transform->Root()->GetSceneObject()->keepAlive = true;
}

SceneObject* Engine::Find(std::string_view name) const {
    for (SceneObject* root : roots) {
        std::vector<Transform*> stack{root->transform};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            SceneObject* o = t->GetSceneObject();
            // Skipping an inactive object skips everything below it too, as its children are not
            // pushed.
            if (!o->activeInHierarchy) continue;
            if (o->Name() == name) return o;
            // Children are pushed last to first so that the first is taken next. The search is
            // depth first in sibling order, and the first match in that order wins.
            for (auto it = t->children.rbegin(); it != t->children.rend(); ++it) stack.push_back(*it);
        }
    }
    return nullptr;
}

// Cloning
// -------------------------------------------------------------------------------------------------------

SceneObject* Engine::CloneTree(const SceneObject* source, bool dormant, RemapTable& map,
                               std::vector<std::pair<Component*, Component*>>& pairs) {
    SceneObject* copy = NewObject(source->name, dormant);
    copy->tag = source->tag;
    copy->layer = source->layer;
    copy->activeSelf = source->activeSelf;
    // The object and its Transform are entered separately, since a field may refer to either.
    map[source] = copy;
    map[source->transform] = copy->transform;
    pairs.emplace_back(source->transform, copy->transform);
    // Starts at 1 because the copy came with its own Transform, which is paired with the source's
    // just above.
    for (std::size_t i = 1; i < source->components.size(); ++i) {
        Component* c = source->components[i].get();
        if (c->IsDestroyed()) continue;
        const ComponentType* type = ComponentRegistry::Of(*c);
        // A component left out here has no entry in the map, so a copied field that refers to it
        // goes on naming the original.
        if (type == nullptr) {
            Log::Error("Cannot copy component " + std::string(typeid(*c).name()) + " of '" + source->name +
                       "': its type is not registered");
            continue;
        }
        std::unique_ptr<Component> made = type->create();
        Component* raw = made.get();
        // Added straight to the list without OnComponentAttached, so that Awake does not run
        // before the fields are copied.
        raw->owner = copy;
        copy->components.push_back(std::move(made));
        map[c] = raw;
        pairs.emplace_back(c, raw);
    }
    for (const Transform* child : source->transform->children) {
        if (child->GetSceneObject()->IsDestroyed()) continue;
        SceneObject* childCopy = CloneTree(child->GetSceneObject(), dormant, map, pairs);
        childCopy->transform->Attach(copy->transform, -1);
    }
    return copy;
}

// Copies several trees in one go, in steps that must keep their order: build all objects and
// components, copy the fields, report them written, link and place the copies, then activate.
// Fields can only be copied once every tree is built, because a reference may name a component
// created later. All sources share one map, so a reference from one root to another in the same
// call leads to the copy. The pose applies to the first copy only.
std::vector<SceneObject*> Engine::CloneForest(std::span<const SceneObject* const> sources, Transform* parent,
                                              bool dormant, const Pose* pose) {
    RemapTable map;
    std::vector<std::pair<Component*, Component*>> pairs;
    std::vector<SceneObject*> made;
    for (const SceneObject* source : sources) {
        if (source == nullptr || source->IsDestroyed()) continue;
        made.push_back(CloneTree(source, dormant, map, pairs));
    }
    FieldList from;
    FieldList to;
    std::string mismatch;
    for (auto& [src, dst] : pairs) {
        from.entries.clear();
        to.entries.clear();
        mismatch.clear();
        src->VisitFields(from);
        dst->VisitFields(to);
        CopyFields(from, to, map, mismatch);
        if (!mismatch.empty())
            Log::Error("Cannot copy the fields of " + src->TypeName() + " on '" +
                       src->GetSceneObject()->Name() + "': the copy lists different fields (" + mismatch +
                       ")");
    }
    // Once every field of the tree is in place, so a hook may read the components its references name.
    for (auto& pair : pairs) pair.second->OnFieldsWritten();
    for (SceneObject* copy : made) {
        // A parent of the other kind is ignored: a live copy then becomes a root, and a template
        // copy stays without a parent.
        if (parent != nullptr && parent->GetSceneObject()->dormant == dormant) {
            copy->transform->Attach(parent, -1);
        } else if (!dormant) {
            roots.push_back(copy);
        }
        copy->transform->dirty = false;
        copy->transform->MarkDirty();
    }
    // Place the copy before its hooks run, so Awake and OnEnable see the final pose.
    if (pose != nullptr && !made.empty())
        made.front()->transform->SetPositionAndRotation(pose->position, pose->rotation);
    // Activates all copies as one batch, so wake order holds across the roots and not just within
    // each tree.
    if (!dormant) ActivateBatch(made);
    return made;
}

SceneObject* Engine::Instantiate(const SceneObject* original, Transform* parent) {
    if (original == nullptr || original->IsDestroyed()) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    const SceneObject* const sources[] = {original};
    // The source was checked above and CloneForest drops only null or destroyed ones, so there is
    // exactly one copy to take.
    return CloneForest(sources, parent, false, nullptr).front();
}

SceneObject* Engine::Instantiate(const SceneObject* original, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent) {
    if (original == nullptr || original->IsDestroyed()) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    const SceneObject* const sources[] = {original};
    const Pose pose{position, rotation};
    return CloneForest(sources, parent, false, &pose).front();
}

SceneObject* Engine::InstantiateTemplate(const SceneObject* original, Transform* parent) {
    if (original == nullptr || original->IsDestroyed()) return nullptr;
    const SceneObject* const sources[] = {original};
    // The copy is dormant too, so it is built and filled but none of its lifecycle hooks run.
    return CloneForest(sources, parent, true, nullptr).front();
}

std::vector<SceneObject*> Engine::LoadScene(std::span<SceneObject* const> sceneRoots) {
    // Unload: every root not kept alive goes at once (their hooks run now).
    std::vector<Ref<SceneObject>> unload;
    // Roots are gathered into Refs first, because each destruction edits the root list and a hook
    // may destroy another root on the list, which the test below then skips.
    for (SceneObject* root : roots)
        if (!root->keepAlive) unload.emplace_back(root);
    for (const Ref<SceneObject>& root : unload)
        if (root) DestroyObjectNow(root.Get());
    const std::vector<const SceneObject*> sources(sceneRoots.begin(), sceneRoots.end());
    return CloneForest(sources, nullptr, false, nullptr);
}

// Destruction
// ---------------------------------------------------------------------------------------------------

void Engine::Destroy(Object* target, float delay) {
    if (target == nullptr || target->IsDestroyed()) return;
    if (auto* object = dynamic_cast<SceneObject*>(target)) {
        if (delay <= 0.0f) {
            // Repeated requests without a delay queue an object once. A delayed request does not
            // set the flag, so a sooner one can still be queued after it; the entry left over
            // finds its target gone.
            if (object->destroyScheduled) return;
            object->destroyScheduled = true;
        }
    } else if (dynamic_cast<Transform*>(target) != nullptr) {
        Log::Error("Destroying the Transform of an object is not allowed; destroy the object instead");
        return;
    }
    // A negative delay counts as none. At time 10, a delay of 2.5 falls due at 12.5 and goes in
    // the first pass at or after that, while a delay of -1 is due at 10, in the next pass.
    pendingDestroy.push_back({RefBase(target), Time::Now() + std::max(0.0f, delay)});
}

// Runs the hooks and marks the target before returning, without waiting for the frame's
// destruction step. The memory itself stays until Reclaim, so code further up the stack can still
// finish.
void Engine::DestroyImmediate(Object* target) {
    if (target == nullptr || target->IsDestroyed()) return;
    if (auto* object = dynamic_cast<SceneObject*>(target)) {
        DestroyObjectNow(object);
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        if (dynamic_cast<Transform*>(component) != nullptr) {
            Log::Error("Destroying the Transform of an object is not allowed; destroy the object instead");
            return;
        }
        DestroyComponentNow(component);
    }
}

// Works in three passes over the subtree: OnDisable for all, OnDestroy for all, then marking and
// removal. A hook can thus still use the other objects of the subtree, which would already be
// marked if each object were finished in turn.
void Engine::DestroyObjectNow(SceneObject* object) {
    if (object->IsDestroyed()) return;
    // Gather the subtree first: hooks below may reshape it.
    std::vector<SceneObject*> subtree;
    std::vector<Transform*> stack{object->transform};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(t->GetSceneObject());
        for (auto it = t->children.rbegin(); it != t->children.rend(); ++it) stack.push_back(*it);
    }
    // A hook in one pass may destroy an object that is still to come; the Refs let the later
    // passes notice and skip it.
    std::vector<Ref<SceneObject>> refs(subtree.begin(), subtree.end());

    // Detach from the scene first, so hooks see the object as leaving and cannot reach it through its parent.
    Transform* t = object->transform;
    if (t->parent != nullptr) {
        t->Detach();
    } else if (!object->dormant) {
        if (auto it = std::find(roots.begin(), roots.end(), object); it != roots.end()) roots.erase(it);
    }
    // With the flag cleared, hooks can neither start routines on these objects nor enable their
    // behaviours again.
    for (SceneObject* o : subtree) o->activeInHierarchy = false;

    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (!refs[i]) continue;
        // Walks by index and reads the size each time, since a hook may add components and move
        // the list.
        for (std::size_t k = 0; k < subtree[i]->components.size(); ++k)
            if (auto* b = dynamic_cast<Behaviour*>(subtree[i]->components[k].get()))
                if (b->enabledHooked && !b->IsDestroyed()) HookDisable(b);
    }
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (!refs[i]) continue;
        for (std::size_t k = 0; k < subtree[i]->components.size(); ++k)
            if (auto* b = dynamic_cast<Behaviour*>(subtree[i]->components[k].get()))
                if (b->awoken && !b->IsDestroyed()) {
                    b->awoken = false;  // OnDestroy runs once
                    b->OnDestroy();
                }
    }
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (!refs[i]) continue;  // a hook destroyed it already
        SceneObject* o = subtree[i];
        for (auto& c : o->components) {
            routines.StopAll(c.get());
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->updateSlot >= 0) {
                    updateList[static_cast<std::size_t>(b->updateSlot)] = nullptr;
                    b->updateSlot = -1;
                    updateHoles = true;
                }
            }
            c->MarkDestroyed();
        }
        o->MarkDestroyed();
        Unregister(o);
    }
}

void Engine::Unregister(SceneObject* object) {
    const std::size_t index = object->ownerIndex;
    TB_ASSERT(index < objects.size() && objects[index].get() == object);
    // Ownership moves to the graveyard instead of ending here, because a hook of this very object
    // may be on the call stack.
    graveyard.push_back(std::move(objects[index]));
    // Fills the gap with the last object, so removal takes constant time but changes the order.
    // Removing A from A, B, C leaves C, B, and C's stored index becomes 0. The last object needs
    // no filling.
    if (index + 1 != objects.size()) {
        objects[index] = std::move(objects.back());
        objects[index]->ownerIndex = index;
    }
    objects.pop_back();
}

void Engine::DestroyComponentNow(Component* component) {
    SceneObject* object = component->GetSceneObject();
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->enabledHooked) HookDisable(b);
        // OnDisable above may have destroyed the component in a nested call, so its state is read
        // again.
        if (b->awoken && !b->IsDestroyed()) {
            b->awoken = false;
            b->OnDestroy();
        }
        if (b->updateSlot >= 0) {
            updateList[static_cast<std::size_t>(b->updateSlot)] = nullptr;
            b->updateSlot = -1;
            updateHoles = true;
        }
    }
    // If a hook destroyed the component, the nested call has already moved it to the graveyard and
    // there is nothing left to do.
    if (component->IsDestroyed()) return;
    routines.StopAll(component);
    component->MarkDestroyed();
    auto& list = object->components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == component) {
            componentGraveyard.push_back(std::move(*it));
            // Erasing keeps the order of the remaining components, which decides their wake order
            // among equals.
            list.erase(it);
            break;
        }
}

void Engine::RunDueDestructions() {
    const double now = Time::Now();
    // Index loop: OnDestroy hooks may schedule more; those due now go in this pass too.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pendingDestroy.size(); ++i) {
        // Taken by value, because a hook that schedules another destruction may make the list
        // reallocate.
        PendingDestroy entry = pendingDestroy[i];
        if (entry.due > now) {
            // Entries not yet due are packed to the front. At time 10 with due times 5, 20 and 7,
            // the 20 moves to position 0 and the list shrinks to one entry. The write position
            // never passes the read position, so no unread entry is lost.
            pendingDestroy[kept++] = entry;
            continue;
        }
        if (Object* target = entry.target.GetObject()) DestroyImmediate(target);
    }
    pendingDestroy.resize(kept);
}

void Engine::Reclaim() {
    // Frees the memory of destroyed objects and components. Plain pointers to them end their life
    // here, so it must not run while a hook or a loop still holds one.
    graveyard.clear();
    componentGraveyard.clear();
}

// The frame
// -----------------------------------------------------------------------------------------------------

void Engine::AddSystem(FrameStage at, FrameSystem* system) {
    systems.emplace_back(at, system);
}

void Engine::RemoveSystem(FrameSystem* system) {
    // The entry is emptied, not erased, so a system can be removed while RunSystems walks the
    // list. Frame drops the empty entries at its end.
    for (auto& entry : systems)
        if (entry.second == system) entry.second = nullptr;
}

void Engine::RunSystems(FrameStage at) {
    stage = at;
    // The size is read on each turn, so a system added during a step for the same stage still runs
    // in this pass.
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (systems[i].first == at && systems[i].second != nullptr) systems[i].second->Step(at);
}

void Engine::RunStarts() {
    // Index loop: behaviours enabled by a Start hook start in this pass too.
    for (std::size_t i = 0; i < pendingStart.size(); ++i) {
        Behaviour* b = pendingStart[i].Get();
        // A behaviour disabled before its Start is dropped here and queued again by its next
        // HookEnable. One that was switched off and on has two entries, and the second is skipped
        // because it has started by then.
        if (b == nullptr || b->started || !b->enabledHooked) continue;
        b->started = true;
        b->Start();
        // Start may have disabled the behaviour, which must then stay out of the list. It may also
        // have switched it off and on again, in which case HookEnable has already given it a slot
        // and a second entry would update it twice.
        if (!b->IsDestroyed() && b->enabledHooked && b->updateSlot < 0) {
            b->updateSlot = static_cast<std::int32_t>(updateList.size());
            updateList.push_back(b);
        }
    }
    pendingStart.clear();
}

void Engine::CompactUpdateList() {
    if (!updateHoles) return;
    std::size_t kept = 0;
    for (Behaviour* b : updateList) {
        if (b == nullptr) continue;
        // Each behaviour moved forward gets its new position, which HookDisable relies on to clear
        // the right entry. From A, hole, B the list becomes A, B, and B's slot changes from 2 to
        // 1.
        b->updateSlot = static_cast<std::int32_t>(kept);
        updateList[kept++] = b;
    }
    updateList.resize(kept);
    updateHoles = false;
}

void Engine::Frame(float unscaledDeltaTime) {
    Time::BeginFrame(unscaledDeltaTime);
    RunSystems(FrameStage::Input);
    // Comes before the update loop, so a behaviour that starts in this frame also gets its first
    // Update in it.
    RunStarts();

    const std::size_t updating = updateList.size();  // behaviours added during Update wait for the next frame
    for (std::size_t i = 0; i < updating; ++i)
        if (Behaviour* b = updateList[i]) b->Update();
    routines.ResumeFrameWaits();
    RunSystems(FrameStage::Animation);
    RunSystems(FrameStage::Navigation);
    RunSystems(FrameStage::Physics);
    RunSystems(FrameStage::Tweens);
    // Counted anew, so a behaviour that rejoined the list during Update gets LateUpdate in this
    // frame although its Update waits for the next.
    const std::size_t late = updateList.size();
    for (std::size_t i = 0; i < late; ++i)
        if (Behaviour* b = updateList[i]) b->LateUpdate();
    RunSystems(FrameStage::Camera);
    // Placed after the update steps and before drawing, so what they destroyed with no delay is
    // not drawn any more. Requests made while drawing or at the end of the frame wait for the next
    // frame's pass.
    RunDueDestructions();
    RunSystems(FrameStage::Draw);
    routines.ResumeEndOfFrame();
    stage = FrameStage::Count;

    // Holes and empty entries are removed only now, when none of the loops above depends on
    // positions in these lists.
    CompactUpdateList();
    systems.erase(
        std::remove_if(systems.begin(), systems.end(), [](const auto& e) { return e.second == nullptr; }),
        systems.end());
    Reclaim();
}

// Application
// ---------------------------------------------------------------------------------------------------

void Engine::NotifyApplicationPause(bool paused) {
    std::vector<Behaviour*> all;
    FindObjectsOfType(all);
    // Refs are taken before the first call, since one handler may destroy or disable a behaviour
    // that is still to be told.
    std::vector<Ref<Behaviour>> refs(all.begin(), all.end());
    for (const Ref<Behaviour>& b : refs)
        if (b && b->IsActiveAndEnabled()) b->OnApplicationPause(paused);
}

void Engine::NotifyApplicationQuit() {
    std::vector<Behaviour*> all;
    FindObjectsOfType(all);
    std::vector<Ref<Behaviour>> refs(all.begin(), all.end());
    for (const Ref<Behaviour>& b : refs)
        if (b && b->IsActiveAndEnabled()) b->OnApplicationQuit();
    // Set after the handlers have run, so they still see the request as not made unless it was
    // made earlier.
    quitRequested = true;
}

// Free functions
// ------------------------------------------------------------------------------------------------

void Destroy(Object* target, float delay) {
    // These shorthands act on the current engine and need one to exist.
    Engine::Current()->Destroy(target, delay);
}
void DestroyImmediate(Object* target) {
    Engine::Current()->DestroyImmediate(target);
}
SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
    return Engine::Current()->Instantiate(original, parent);
}
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return Engine::Current()->Instantiate(original, position, rotation, parent);
}
void DontDestroyOnLoad(SceneObject* object) {
    Engine::Current()->DontDestroyOnLoad(object);
}

}  // namespace Platform
