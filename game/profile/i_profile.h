#pragma once
// Something kept in the preference store between runs.

namespace Trailblade {

class IProfile {
public:
    virtual ~IProfile() = default;
    virtual void Save() = 0;
    virtual void Load() = 0;
};

}  // namespace Trailblade
