/*
 * Passes the agent's arrival on to its owner's callback, and does nothing while none is set, since
 * calling an empty std::function throws.
 */
#include "units/ai/path_finder.h"

namespace Trailblade {

void PathFinder::OnTargetReached() {
    if (_OnTargetReached) _OnTargetReached();
}

}  // namespace Trailblade
