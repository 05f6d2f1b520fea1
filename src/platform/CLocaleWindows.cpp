#include "CLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The C runtime reads numbers with the decimal point of its locale (of the thread's, where the
// thread has one), and has no reader that takes a locale for long double. A "C" text has a full
// stop; it is handed over with the locale's point in its place.
template <class Read>
auto WithLocalePoint(const char* text, Read read)
{
    const char* point = std::localeconv()->decimal_point;
    if (point[0] == '.' && point[1] == '\0') return read(text);
    std::string local(text);
    if (const size_t dot = local.find('.'); dot != std::string::npos) local.replace(dot, 1, point);
    return read(local.c_str());
}
}  // namespace

// MinGW's own readers (gdtoa): correctly rounded, and long double in its full 64-bit precision,
// which the system's C runtime does not give.
double CTextToDouble(const char* text)
{
    return WithLocalePoint(text, [](const char* t) { return __mingw_strtod(t, nullptr); });
}

long double CTextToLongDouble(const char* text)
{
    return WithLocalePoint(text, [](const char* t) { return __mingw_strtold(t, nullptr); });
}

// The runtime's locale is the process's unless a thread asks for one of its own.
struct CLocaleForThisThread::Previous {
    int threadLocale;
    std::string name;
};

CLocaleForThisThread::CLocaleForThisThread()
    : previous_(new Previous{_configthreadlocale(_ENABLE_PER_THREAD_LOCALE), std::string()})
{
    const char* name = std::setlocale(LC_ALL, nullptr);
    previous_->name = name ? name : "C";
    std::setlocale(LC_ALL, "C");
}

CLocaleForThisThread::~CLocaleForThisThread()
{
    std::setlocale(LC_ALL, previous_->name.c_str());
    _configthreadlocale(previous_->threadLocale);
}
