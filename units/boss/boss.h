#pragma once
// The dragon: it stands where the level puts it and, while its range sensor sees heroes, runs one attack
// cycle after another: three fireballs thrown at the squad in list order (a squad of fewer than three gets
// the spare ones on its last hero), a 2 s pause, a fire breath at a random hero whose damage lands 0.2 s
// after the breath starts on every hero inside the breath's trigger volume, a 2 s pause, and again. The
// clips' events pace it (BossAttackEvent). The cycle ends by itself only at the check after a volley: the
// squad gone, out of range, or the target dead.
//
// Hit points come from the game configuration and show on the top panel's bar after every hit; the bar
// appears when heroes come into range or the lead comes within 3.5 units. The hit that takes it to 0 stops
// every routine, plays the death effect, raises one BossDieEvent and removes it at once; later hits do
// nothing. At game over it dances and attacks no more.

#include <string>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/ref.h"
#include "platform/sensors/range_sensor.h"
#include "platform/sensors/trigger_sensor.h"
#include "units/enemy/enemy.h"

namespace Trailblade {

class BossAttackEvent;
class Hero;

class Boss : public Enemy {
public:
    static constexpr int Volley = 3;                // fireballs per cycle
    static constexpr float Pause = 2.0f;            // seconds after the volley and after the breath
    static constexpr float FireSpreadDelay = 0.2f;  // seconds from the breath's start to its damage
    static constexpr float TurnTime = 0.3f;         // seconds of the turn towards a target
    static constexpr float BarDistance = 3.5f;      // world units from the lead that show the bar
    static constexpr float FireballSpeed = 3.5f;    // world units per second (FireballDragon)

    Boss();
    ~Boss() override;

    // Hooks and fields.
    void Start() override;
    void Update() override;  // OnAttack
    void OnDestroy() override;
    void VisitFields(Platform::FieldVisitor& v) override;
    // The parts every enemy needs, both sensors, posFire, the BossAttackEvent on the animator's object, and
    // a controller whose attack clips fire the events the cycle waits for.
    bool CheckSetup(std::string& problem) const override;

    void SetInfo() override;
    void SetDie() override;

    // The cycle's steps.
    void OnAttack();
    void GetDistance();
    // The i-th fireball's target; false (the cycle and every routine stopped) when the squad is empty.
    bool OnAtkFireball(int i);
    void SetRotate(const Platform::Transform* node);
    void StopCrtAtk();
    bool CheckHeroOutDetected();

    // The clips' events (through BossAttackEvent).
    void OnAttackFireball();
    void OnAttackFireballComplete();
    void OnAttackFireSpread();
    void OnAttackFireSpreadComplete();
    void OnAttackFireSpreadCompleteAnimation() { IsFireSpreadComplete = true; }

    bool IsFrozen() const { return frozen; }

    // Template data.
    Platform::Ref<Platform::TriggerSensor> FOVSensorTrigger;  // the area the fire breath reaches
    Platform::Ref<Platform::RangeSensor> rangeSensor;         // heroes near enough to be attacked
    Platform::Ref<Platform::Transform> posFire;               // the mouth: fireballs start here

    // Run time.
    Platform::Ref<BossAttackEvent> bossAtkEvent;  // on the animator's object
    Platform::RoutineHandle crtAtk;               // the running cycle (the soldier's handle stays unused)
    std::vector<Platform::Ref<Platform::SceneObject>> heros;  // what rangeSensor saw at the last step
    bool IsFireballComplete = false;
    bool IsFireSpreadComplete = false;
    Platform::Vector3 targetPos{0.0f};  // where the current fireball is aimed

protected:
    void OnHpChanged() override;

private:
    Platform::Routine IeAttack();
    Platform::Routine IeTakeDamageFireSpread();
    void GameOverFreeze(const GameOverEvent& e);
    void ShowBar() const;

    std::vector<Platform::Ref<Hero>> burnt;  // the heroes one breath reaches, while it deals its damage
    bool frozen = false;                     // game over: no more cycles
    bool died = false;
    bool listeningOver = false;  // GameOverEvent, for the freeze
};

}  // namespace Trailblade
