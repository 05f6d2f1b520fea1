#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

// Debian's libxlsxwriter writes a number cell as printf's "%.16G": 16 significant digits, where a
// double may need 17. 123456789012345678 is written 1.234567890123457E+17, and 0.30000000000000004
// (a sum that a spreadsheet saved) 0.3: the file holds another number than the workbook. Built with
// its dtoa option, as the Windows version's library is, it writes the shortest text that reads
// back as the number, and nothing changes.

// Whether a finite number written as "%.16G" writes it (in the "C" locale) reads back as the same
// number, read as the .xlsx reader reads it. A negative zero reads back as zero, which counts as
// the same: a spreadsheet has no negative zero. A number whose text reads as beyond the largest
// double (the largest doubles themselves) does not read back.
bool ReadsBackFromSixteenDigits(double value);

// ReadsBackFromSixteenDigits for a writer that asks it for every number cell of a big sheet: a TAG
// file repeats each default along its row, and an update's kept values repeat too, so the
// answers for the last numbers asked are kept.
class SixteenDigitCheck {
public:
    bool ReadsBack(double value)
    {
        const auto bits = std::bit_cast<uint64_t>(value);
        Answer& answer = answers_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kPlaceBits)];
        if (answer.bits != bits) answer = {bits, ReadsBackFromSixteenDigits(value)};
        return answer.readsBack;
    }

private:
    static constexpr int kPlaceBits = 6;
    struct Answer {
        // A NaN's bits to start with: no finite number has them, so no place answers before it
        // was asked.
        uint64_t bits = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
        bool readsBack = true;
    };
    std::array<Answer, size_t{1} << kPlaceBits> answers_{};
};
