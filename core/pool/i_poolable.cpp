/*
 * Defines the virtual destructor of IPoolable out of line.
 */
#include "core/pool/i_poolable.h"

namespace Nimbra::Core::Runtime::Pool {

IPoolable::~IPoolable() = default;

}  // namespace Nimbra::Core::Runtime::Pool
