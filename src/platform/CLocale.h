#pragma once

#include <locale.h>

// The "C" locale, for the C library's number functions: the process locale follows the
// user's environment, which may write a decimal comma.
locale_t CLocale();

// Makes the calling thread use the "C" locale until it goes, for a library that writes
// numbers with printf.
class CLocaleForThisThread {
public:
    CLocaleForThisThread() : previous_(uselocale(CLocale())) {}
    ~CLocaleForThisThread() { uselocale(previous_); }
    CLocaleForThisThread(const CLocaleForThisThread&) = delete;
    CLocaleForThisThread& operator=(const CLocaleForThisThread&) = delete;

private:
    locale_t previous_;
};
