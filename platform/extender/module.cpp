// Filter modules through dlopen and dlsym.
#include "platform/extender/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

namespace {

// Slot n holds handle MODULE_LAST_ERROR + 1 + n.
std::vector<void *> &Slots() {
    static std::vector<void *> slots;
    return slots;
}

// LoadModule clears this text on entry, so after a successful load it is empty; ModuleEntry and
// FreeModule leave it alone.
std::string &LastError() {
    static std::string text;
    return text;
}

// With 64 slots the handles run from 33 to 96.
constexpr size_t kMaxSlots = 64;
constexpr size_t kMaxNameLength = 78;

void *Lookup(uint16_t handle) {
    if (handle <= MODULE_LAST_ERROR) return nullptr;
    // Handle 35 gives slot 2. A freed slot holds null, so a stale handle gives the same result as
    // one past the end.
    size_t n = size_t(handle - MODULE_LAST_ERROR - 1);
    return n < Slots().size() ? Slots()[n] : nullptr;
}

} // namespace

bool ModuleNameAcceptable(const char *fileName) {
    if (!fileName) return false;
    size_t length = std::strlen(fileName);
    // Five characters are the shortest possible name: one letter plus the four of ".dll".
    if (length < 5 || length > kMaxNameLength || fileName[0] == '.') return false;
    for (size_t i = 0; i < length; ++i) {
        char c = fileName[i];
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    }
    const char *ext = fileName + length - 4;
    return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'd' &&
           std::tolower(static_cast<unsigned char>(ext[2])) == 'l' &&
           std::tolower(static_cast<unsigned char>(ext[3])) == 'l';
}

uint16_t LoadModule(const std::string &folder, const char *fileName) {
    LastError().clear();
    if (!ModuleNameAcceptable(fileName)) {
        LastError() = "refused name";
        return MODULE_NAME_REFUSED;
    }
    std::string base = folder.empty() ? std::string(".") : folder;
    std::string path = base + "/" + fileName;
    struct stat st {};
    // The exact spelling is tried first; the folder is scanned only when that fails.
    if (stat(path.c_str(), &st) != 0) {
        // Module names are DOS names: any case finds the file.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end;
             it.increment(ec))
            if (strcasecmp(it->path().filename().c_str(), fileName) == 0) {
                path = it->path().string();
                break;
            }
    }
    // Checked again because the scan may have changed the path; this also turns away directories.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        LastError() = "not found";
        return MODULE_NOT_FOUND;
    }
    std::vector<void *> &slots = Slots();
    size_t free = 0;
    // The lowest freed slot is reused, so an old handle number can later name another module. The
    // limit is tested before dlopen, so a refusal leaves nothing to close.
    while (free < slots.size() && slots[free])
        ++free;
    if (free >= kMaxSlots) {
        LastError() = "too many modules";
        return MODULE_TOO_MANY;
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // module's symbols from resolving references in modules loaded afterwards.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char *why = dlerror();
        LastError() = why ? why : "not loadable";
        return MODULE_BAD_FORMAT;
    }
    if (free == slots.size()) slots.push_back(nullptr);
    slots[free] = module;
    return uint16_t(MODULE_LAST_ERROR + 1 + free);
}

void *ModuleEntry(uint16_t handle, const char *name) {
    void *module = Lookup(handle);
    if (!module || !name) return nullptr;
    // Drops any pending loader error, so a later dlerror tells about this lookup.
    dlerror();
    return dlsym(module, name);
}

void FreeModule(uint16_t handle) {
    void *module = Lookup(handle);
    if (!module) return;
    dlclose(module);
    // The slot is emptied, not erased: erasing would shift the handles of the modules behind it. A
    // second free of the handle then does nothing.
    Slots()[size_t(handle - MODULE_LAST_ERROR - 1)] = nullptr;
}

int LoadedModuleCount() {
    int n = 0;
    for (void *m : Slots())
        if (m) ++n;
    return n;
}

const std::string &ModuleLoadError() {
    return LastError();
}
