/*
 * Makes components known to the component registry for the fuzz programs: the engine's groups, the
 * game's groups and FuzzProbe, a component of their own. FuzzProbe hands its members to a field
 * visitor one by one, each under a text name. The names of the ProbeKind values are defined here
 * as well.
 */
#include "fuzz/fuzz_components.h"

#include <span>

#include "platform/scene/component_registry.h"
#include "platform/scene/fields.h"

#include "core/pool/pool_components.h"
#include "core/process/process_rythmer.h"
#include "core/tick/tick_manager.h"
#include "core/tutorial/tutorial_components.h"
#include "platform/anim/anim_components.h"
#include "platform/camera/camera_components.h"
#include "platform/fx/fx_components.h"
#include "platform/headless/demo_components.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/sensors/sensor_components.h"
#include "platform/ui/ui_components.h"

// Stands ahead of VisitFields because a template specialization has to be declared before the
// first use that would instantiate it.
template <>
struct Platform::EnumNames<Fuzz::ProbeKind> {
    static std::span<const EnumName> Get() {
        // Static, because the returned span only points at the array and would dangle if the array
        // were local to the call.
        static const EnumName names[] = {{"Low", 0}, {"Mid", 1}, {"High", 2}};
        return names;
    }
};

namespace Fuzz {

void FuzzProbe::VisitFields(Platform::FieldVisitor& v) {
    // Without this call the visitor would not see the fields that Behaviour itself lists.
    Behaviour::VisitFields(v);
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("big", big);
    v.Field("speed", speed);
    v.Field("precise", precise);
    v.Field("label", label);
    v.Field("v2", v2);
    v.Field("v3", v3);
    v.Field("v4", v4);
    v.Field("turn", turn);
    v.Field("tint", tint);
    v.Field("kind", kind);
    v.Field("target", target);
    v.Field("peer", peer);
    v.Field("anchor", anchor);
    v.Field("weights", weights);
    v.Field("targets", targets);
    v.Field("grid", grid);
    v.Field("points", points);
    v.Field("record", record);
    v.Field("records", records);
}

// Registration is explicit, group by group, so a new component group needs its own line here to be
// covered by this call.
void RegisterAllComponents() {
    Platform::ComponentRegistry::Register<FuzzProbe>("FuzzProbe");
    Platform::RegisterAnimComponents();
    Platform::RegisterCameraComponents();
    Platform::RegisterFxComponents();
    Platform::RegisterDemoComponents();
    Platform::RegisterNavComponents();
    Platform::RegisterPhysicsComponents();
    Platform::RegisterRenderComponents();
    Platform::RegisterSensorComponents();
    Platform::RegisterUiComponents();
    Nimbra::Core::Runtime::Pool::RegisterPoolComponents();
    Nimbra::Core::Runtime::Process::RegisterProcessComponents();
    Nimbra::Core::Runtime::TickManager::RegisterTickComponents();
    Nimbra::Core::Runtime::Tutorial::RegisterTutorialComponents();
}

}  // namespace Fuzz
