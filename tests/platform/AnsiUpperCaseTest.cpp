#include "platform/AnsiUpperCase.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// The upper case of every Windows-1252 character, as a byte of that code page: the pairs of
// small and capital letters that the code page holds, every other character unchanged.
unsigned char ExpectedUpper(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z') return byte - 0x20;
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return byte - 0x20;  // à..þ, not the division sign
    static const std::map<unsigned char, unsigned char> others = {
        {0x9A, 0x8A},  // š Š
        {0x9C, 0x8C},  // œ Œ
        {0x9E, 0x8E},  // ž Ž
        {0xFF, 0x9F},  // ÿ Ÿ
    };
    const auto other = others.find(byte);
    return other == others.end() ? byte : other->second;
}

TEST(AnsiUpperCaseTest, EveryWindows1252CharacterBecomesItsCapitalInTheCodePageOrStays)
{
    for (int code = 0; code < 256; ++code) {
        const std::string byte(1, static_cast<char>(code));
        const QString upper = AnsiUpperCase(FromAnsi(byte));
        ASSERT_EQ(upper.size(), 1) << "byte " << code;
        EXPECT_EQ(ToAnsi(upper), std::string(1, static_cast<char>(ExpectedUpper(static_cast<unsigned char>(code)))))
            << "byte " << code << " became U+" << std::hex << int{upper[0].unicode()};
    }
}

}  // namespace
