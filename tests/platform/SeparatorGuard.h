#pragma once

#include "platform/Numbers.h"

// Sets the process-wide decimal separator for the length of a test and restores the one
// that was in force before.
class SeparatorGuard {
public:
    explicit SeparatorGuard(char separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorGuard() { SetDecimalSeparator(saved_); }
    SeparatorGuard(const SeparatorGuard&) = delete;
    SeparatorGuard& operator=(const SeparatorGuard&) = delete;

private:
    char saved_;
};
