#pragma once

// GLib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")
#include <memory>
#include <mutex>

// Owning pointers for libgsf's objects, and the library's one-time start-up.

struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GsfPtr = std::unique_ptr<T, GObjectUnref>;

inline void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}
