// DOS's environment: the host's value, or the PC's own.
#include "pc/dos_environment.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Variable {
    const char* Name;
    const char* Value;
};
Variable Own[4] = {};

Variable* Find(const char* name) {
    for (Variable& v : Own)
        if (v.Name && std::strcmp(v.Name, name) == 0) return &v;
    return nullptr;
}

}  // namespace

const char* DosGetEnv(const char* name) {
    if (const char* host = std::getenv(name)) return host[0] ? host : nullptr;
    const Variable* v = Find(name);
    return v ? v->Value : nullptr;
}

void DosSetOwnEnv(const char* name, const char* value) {
    Variable* v = Find(name);
    for (Variable& free : Own)
        if (!v && !free.Name) v = &free;
    if (v) *v = {name, value};
}
