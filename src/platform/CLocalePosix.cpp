/*
 * Passes one shared "C" locale to each conversion, so the locale in force does not matter and
 * stays as it is; only the guard class switches it.
 */
#include "CLocale.h"

#include <locale.h>
#include <stdlib.h>

namespace {
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
}  // namespace

double CTextToDouble(const char* text) { return strtod_l(text, nullptr, CLocale()); }

long double CTextToLongDouble(const char* text) { return strtold_l(text, nullptr, CLocale()); }

struct CLocaleForThisThread::Previous {
    locale_t locale;
};

CLocaleForThisThread::CLocaleForThisThread() : previous_(new Previous{uselocale(CLocale())}) {}

// uselocale acts on the calling thread, so the object must go on the thread that made it, and
// nested ones in reverse order.
CLocaleForThisThread::~CLocaleForThisThread() { uselocale(previous_->locale); }
