#pragma once

// For sanitised programs that open GL contexts (the desktop tests and
// benchmark): Mesa's drivers keep some memory until the process ends, and
// once SDL has unloaded them LeakSanitizer can no longer tell whose it was.
// PinLoadedLibraries() keeps every library loaded so far in memory until
// exit (call it once a context exists), and the suppressions below then
// name the drivers; ZV_GL_LEAK_SUPPRESSIONS() defines them, once per program.

#include <dlfcn.h>
#include <link.h>

namespace zvtest {

inline void PinLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace zvtest

#define ZV_GL_LEAK_SUPPRESSIONS()                                                                    \
    extern "C" const char* __lsan_default_suppressions()                                             \
    {                                                                                                \
        return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n"       \
               "leak:libLLVM\nleak:libglapi.so\nleak:libX11.so\nleak:libxcb.so\nleak:libdbus-1.so\n"; \
    }
