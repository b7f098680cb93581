// Finding a named resource of the program's module, and the one rule by which names match.
#include "platform/resource_types.h"

// In ASCII only: the names are ASCII, and a rule that folded other letters would let the backends
// disagree on which names are the same.
bool SameResourceName(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

namespace {

template <typename T> const T* FindByName(const T* entries, size_t count, const char* name) {
    if (entries == nullptr) return nullptr;
    for (size_t i = 0; i < count; ++i)
        if (SameResourceName(entries[i].name, name)) return &entries[i];
    return nullptr;
}

} // namespace

const MenuTemplate* FindMenuTemplate(InstanceHandle instance, const char* name) {
    return instance == nullptr ? nullptr : FindByName(instance->menus, instance->menuCount, name);
}

const AcceleratorTemplate* FindAcceleratorTemplate(InstanceHandle instance, const char* name) {
    return instance == nullptr ? nullptr
                               : FindByName(instance->accelerators, instance->acceleratorCount, name);
}

const DialogTemplate* FindDialogTemplate(InstanceHandle instance, const char* name) {
    return instance == nullptr ? nullptr : FindByName(instance->dialogs, instance->dialogCount, name);
}
