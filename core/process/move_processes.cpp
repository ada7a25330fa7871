#include <algorithm>
#include <cmath>

#include "core/process/linear_interpolate_process.h"
#include "core/process/tranform_interpolate_process.h"
#include "core/process/transform_move_x_process.h"

namespace Nimbra::Core::Runtime::Process {

// LinearInterpolateProcess
// ----------------------------------------------------------------------------------------

LinearInterpolateProcess::LinearInterpolateProcess(float from, float to, float unitsPerSecond, float _epsilon)
    : start(from), end(to), speed(unitsPerSecond), epsilon(_epsilon), current(from) {}

void LinearInterpolateProcess::Update(float dt) {
    if (std::abs(current - end) > epsilon) {
        current += speed * dt;
        TimedUpdate();
    } else {
        SetState(ProcessState::TERMINATED);
    }
}

void LinearInterpolateProcess::OnTerminate() {
    current = end;
    TimedUpdate();
}

// TransformMoveXProcess
// -------------------------------------------------------------------------------------------

TransformMoveXProcess::TransformMoveXProcess(Platform::Transform* target, float from, float to,
                                             float unitsPerSecond)
    : LinearInterpolateProcess(from, to, unitsPerSecond, 0.2f), transform(target) {
    if (target != nullptr) curPos = target->Position();
}

void TransformMoveXProcess::SetInfo(float _start, float _end) {
    start = _start;
    end = _end;
    current = _start;
    speed = _start > _end ? -std::abs(speed) : std::abs(speed);
}

void TransformMoveXProcess::Reset() {
    if (Platform::Transform* target = transform.Get()) start = current = target->Position().x;
}

void TransformMoveXProcess::TimedUpdate() {
    curPos.x = current;
    if (Platform::Transform* target = transform.Get()) target->SetPosition(curPos);
}

// TranformInterpolateProcess
// --------------------------------------------------------------------------------------

void TranformInterpolateProcess::SetInfo(Platform::Transform* _transform,
                                         const Platform::Vector3& _startPosition,
                                         const Platform::Vector3& _endPosition, float _speed) {
    movetransform = _transform;
    startPos = _startPosition;
    endPos = _endPosition;
    speed = _speed;
    journeyLength = glm::distance(_startPosition, _endPosition);
    timer = 0.0f;
}

void TranformInterpolateProcess::Update(float dt) {
    timer += dt;
    distCovered = timer * speed;
    fracJourney = journeyLength > 0.0f ? distCovered / journeyLength : 1.0f;  // no way to go: arrived
    if (Platform::Transform* target = movetransform.Get())
        target->SetPosition(glm::mix(startPos, endPos, std::clamp(fracJourney, 0.0f, 1.0f)));
    if (fracJourney >= 1.0f) SetState(ProcessState::TERMINATED);
}

}  // namespace Nimbra::Core::Runtime::Process
