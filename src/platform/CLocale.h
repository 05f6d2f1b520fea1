#pragma once

#include <memory>

// Numbers read in the "C" locale, whatever the user's regional settings: the process locale may
// follow them and write a decimal comma. `text` is in the "C" form ("-12.5e3"), read as strtod
// and strtold read it: correctly rounded, an infinity where the value is too large, zero or a
// subnormal where it is too small.
double CTextToDouble(const char* text);
long double CTextToLongDouble(const char* text);

// Makes the calling thread use the "C" locale until it goes, for a library that writes
// numbers with printf.
class CLocaleForThisThread {
public:
    CLocaleForThisThread();
    ~CLocaleForThisThread();
    CLocaleForThisThread(const CLocaleForThisThread&) = delete;
    CLocaleForThisThread& operator=(const CLocaleForThisThread&) = delete;

private:
    struct Previous;
    std::unique_ptr<Previous> previous_;
};
