// Procedure instances (counted, so tests find leaks) and modules linked into the program,
// loaded by name.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"

// Keeps the registered module definitions and hands out counted handles to them by name.
// LoadLibrary finds a definition through findmodule and creates a program instance on the first
// load; later loads share that handle, and FreeLibrary drops the instance when its count reaches
// zero. loadcount is the sum of those counts, so two loads of one module make it 2.
struct Loaded {
    const MODULEDEF* def;
    HINSTANCE handle;
    int count;
};

static std::vector<const MODULEDEF*> registered;
static std::vector<Loaded> loaded;
static std::vector<FARPROC> instances;
static int loadcount;

void modulereset(void) {
    registered.clear();
    loaded.clear();
    instances.clear();
    loadcount = 0;
}

BOOL registermodule(const MODULEDEF* m) {
    if (!m || !m->name) return FALSE;
    for (auto& r : registered)
        if (streqi(r->name, m->name)) {
            // A name already present gets its definition replaced in place, so findmodule meets
            // one entry per name. The pointer itself is stored, so the MODULEDEF must outlive its
            // registration.
            r = m;
            return TRUE;
        }
    registered.push_back(m);
    return TRUE;
}

// "NAME", "NAME.DRV", "name.drv" (and a path before it) all name the module NAME.
static std::string modulebase(LPCSTR name) {
    std::string s = name;
    size_t slash = s.find_last_of("/\\:");
    if (slash != std::string::npos) s = s.substr(slash + 1);
    // The path is already gone here, so a dot in a directory name cannot cut the string:
    // LIB.X/NAME gives NAME.
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.resize(dot);
    return s;
}

const MODULEDEF* findmodule(LPCSTR name) {
    if (!name) return nullptr;
    std::string b = modulebase(name);
    for (auto* r : registered)
        if (streqi(r->name, b)) return r;
    return nullptr;
}

HINSTANCE LoadLibrary(LPCSTR name) {
    const MODULEDEF* m = findmodule(name);
    if (!m) return nullptr;
    loadcount++;
    for (auto& l : loaded)
        if (l.def == m) {
            l.count++;
            return l.handle;
        }
    HINSTANCE h = CreateProgramInstance(m->name, m->resources);
    loaded.push_back(Loaded{m, h, 1});
    return h;
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR entry) {
    if (!entry) return nullptr;
    for (auto& l : loaded)
        if (l.handle == module)
            for (int i = 0; i < l.def->nexports; i++)
                if (lstrcmpi(l.def->exports[i].name, entry) == 0) return l.def->exports[i].proc;
    return nullptr;
}

void FreeLibrary(HINSTANCE module) {
    for (auto it = loaded.begin(); it != loaded.end(); ++it)
        if (it->handle == module) {
            loadcount--;
            if (--it->count == 0) {
                // The record is found through its handle, so it has to be deleted before the
                // handle is dropped.
                delete (InstRec*)handleget(core.instances, module);
                handledrop(core.instances, module);
                loaded.erase(it);
            }
            // erase has invalidated the iterator, so the loop must not go on.
            return;
        }
}

int moduleloadcount(void) { return loadcount; }

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    if (!proc) return nullptr;
    // The same address is handed back and recorded once per call, so two calls need two calls of
    // FreeProcInstance to bring the count down again.
    instances.push_back(proc);
    return proc;
}

void FreeProcInstance(FARPROC proc) {
    auto it = std::find(instances.begin(), instances.end(), proc);
    if (it != instances.end()) instances.erase(it);
}

int procinstancecount(void) { return (int)instances.size(); }
