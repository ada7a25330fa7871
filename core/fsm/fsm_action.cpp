/*
 * Constructing an action lists it in its owner state, and the runtime type gives the dotted name
 * used in that state's messages.
 */
#include "core/fsm/fsm_action.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "core/fsm/fsm_state.h"
#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::FSM {

FSMAction::FSMAction(FSMState* ownerState) : owner(ownerState) {
    if (ownerState == nullptr) {
        Platform::Log::Error("An FSMAction needs an owner state");
        return;
    }
    // Only the base part exists yet, so a ToString call from AddAction would name FSMAction, not
    // the derived type.
    ownerState->AddAction(this);
}

std::string FSMAction::ToString() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free; if it fails, the mangled name is
    // used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    const std::string_view name = status == 0 && demangled ? demangled.get() : mangled;
    std::string text;
    text.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Both colons are consumed at once: A::B becomes A.B.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            text += '.';
            ++i;
        } else {
            text += name[i];
        }
    }
    return text;
}

}  // namespace Nimbra::Core::Runtime::FSM
