#pragma once
// A source of the current local time. The game reads it through Clock so tests can put in their own.

#include "core/utils/date_time.h"

namespace Nimbra::Core::Runtime::Utils {

class IClock {
public:
    virtual ~IClock();
    virtual DateTime Now() const = 0;
};

}  // namespace Nimbra::Core::Runtime::Utils
