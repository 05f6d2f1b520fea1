#include "Numbers.h"

#include "CLocale.h"
#include "Exception.h"

#include <QLocale>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace {

// 0 until the separator is first asked for; then the character in force.
std::atomic<char> g_decimalSeparator{0};

char SystemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    // Codes 33 to 126 are the printable ASCII characters without the space, so a blank or a
    // control character is not taken as a separator.
    if (point.size() == 1 && point[0].unicode() > 32 && point[0].unicode() < 127)
        return static_cast<char>(point[0].unicode());
    // A separator that is no single ASCII character cannot be held as one 8-bit character.
    return '.';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The general form needs the number's significant digits (rounded to 15, or as many as it needs):
// the digits without trailing zeros and the decimal exponent of the first digit.
struct RoundedDecimal {
    std::string digits;
    int exponent = 0;  // value = d.ddd x 10^exponent
};

// The digits of `magnitude` in scientific form: with `precision` digits after the first, or
// (none given) the fewest that read back as the number.
RoundedDecimal DecimalDigits(double magnitude, std::optional<int> precision)
{
    char buffer[64];
    const auto result =
        precision ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, *precision)
                  : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    RoundedDecimal rounded;
    for (char c : text.substr(0, e))
        if (IsDigit(c)) rounded.digits.push_back(c);
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
    std::string_view exponent = text.substr(e + 1);
    if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), rounded.exponent);
    return rounded;
}

// Must stay one more than the number of decimals RoundTo15Digits asks for, as one digit stands
// before the point.
constexpr int kGeneralPrecision = 15;
// The smallest decimal exponent still written in fixed notation (magnitudes from 0.00001).
constexpr int kSmallestFixedExponent = -5;

}  // namespace

char DecimalSeparator()
{
    char separator = g_decimalSeparator.load();
    if (separator == 0) {
        separator = SystemDecimalSeparator();
        char expected = 0;
        // If another thread stored a separator in the meantime, the exchange fails and puts that
        // value into expected. A concurrent SetDecimalSeparator is thus not overwritten by the
        // system's default.
        if (!g_decimalSeparator.compare_exchange_strong(expected, separator)) separator = expected;
    }
    return separator;
}

void SetDecimalSeparator(char separator) { g_decimalSeparator.store(separator); }

namespace {

// The general form of the digits `precision` gives (see DecimalDigits).
AnsiString GeneralForm(double value, std::optional<int> precision)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";  // also -0

    const RoundedDecimal rounded = DecimalDigits(std::fabs(value), precision);
    const std::string& digits = rounded.digits;
    const int exponent = rounded.exponent;
    const char separator = DecimalSeparator();

    AnsiString text;
    if (value < 0) text.push_back('-');
    if (exponent < kGeneralPrecision && exponent >= kSmallestFixedExponent) {
        if (exponent >= 0) {
            const size_t integerDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                text += digits;
                text.append(integerDigits - digits.size(), '0');
            } else {
                text.append(digits, 0, integerDigits);
                text.push_back(separator);
                text.append(digits, integerDigits);
            }
        } else {
            text.push_back('0');
            text.push_back(separator);
            text.append(static_cast<size_t>(-exponent - 1), '0');
            text += digits;
        }
    } else {
        text.push_back(digits[0]);
        if (digits.size() > 1) {
            text.push_back(separator);
            text.append(digits, 1);
        }
        text.push_back('E');
        text += std::to_string(exponent);
    }
    return text;
}

}  // namespace

AnsiString FloatToStr(double value) { return GeneralForm(value, kGeneralPrecision - 1); }

AnsiString ExactFloatToStr(double value) { return GeneralForm(value, std::nullopt); }

std::optional<double> DoubleAtTheEdgeOfTheRange(const char* cText)
{
    // Read at extended precision, whose range reaches far beyond a double's.
    const long double value = CTextToLongDouble(cText);
    if (std::isnan(value)) return std::nullopt;
    const long double magnitude = std::fabs(value);
    constexpr long double kLargestDoubleIn15Digits = 1.79769313486232E+308L;
    if (magnitude > std::numeric_limits<double>::max() && magnitude <= kLargestDoubleIn15Digits)
        return std::copysign(std::numeric_limits<double>::max(), static_cast<double>(value));
    if (magnitude < std::numeric_limits<double>::min()) return static_cast<double>(value);
    return std::nullopt;
}

std::optional<double> TextToFloat(std::string_view text)
{
    const char separator = DecimalSeparator();
    size_t i = 0;
    const size_t n = text.size();
    auto skipSpaces = [&] {
        while (i < n && text[i] == ' ') ++i;
    };

    // The normalised ASCII form read in the "C" locale: sign, digits "." digits "e" exponent.
    std::string normal;
    skipSpaces();
    if (i < n && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);

    const size_t integerStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    const std::string_view integerDigits = text.substr(integerStart, i - integerStart);
    bool hasSeparator = false;
    std::string_view fractionDigits;
    if (i < n && text[i] == separator) {
        hasSeparator = true;
        const size_t fractionStart = ++i;
        while (i < n && IsDigit(text[i])) ++i;
        fractionDigits = text.substr(fractionStart, i - fractionStart);
    }
    // A separator alone is enough for a mantissa, since a missing part is filled with "0": with
    // '.' in force, ".5" becomes "0.5" and "." reads as 0.
    if (integerDigits.empty() && !hasSeparator) return std::nullopt;
    normal += integerDigits.empty() ? std::string_view("0") : integerDigits;
    normal.push_back('.');
    normal += fractionDigits.empty() ? std::string_view("0") : fractionDigits;

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        // The exponent reaches 4999 at most, from 499 and one more digit, so the int cannot
        // overflow. Without digits it stays 0, and "1E" reads as 1.
        int exponent = 0;
        // Digits are taken only while the exponent stays below 500; a further digit is left
        // over and makes the text non-numeric.
        while (i < n && IsDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
        normal.push_back('e');
        normal += std::to_string(negative ? -exponent : exponent);
    }

    skipSpaces();
    if (i != n) return std::nullopt;

    const long double extended = CTextToLongDouble(normal.c_str());
    // Where long double has the 80-bit range, 1E4950 is infinite already and counts as
    // non-numeric, while 1E400 is finite here and overflows only in the cast to double, which
    // throws.
    if (std::isinf(extended)) return std::nullopt;
    const double result = static_cast<double>(extended);
    if (std::isinf(result)) throw EOverflow();
    return result;
}

std::optional<double> ParseCellNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto at = [&](qsizetype k) { return text[k].unicode(); };
    auto isDigitAt = [&](qsizetype k) { return k < n && at(k) >= u'0' && at(k) <= u'9'; };
    auto skipSpaces = [&] {
        while (i < n && at(i) == u' ') ++i;
    };

    std::string normal;
    skipSpaces();
    if (i < n && (at(i) == u'+' || at(i) == u'-')) normal.push_back(static_cast<char>(at(i++)));
    bool anyDigit = false;
    while (isDigitAt(i)) {
        normal.push_back(static_cast<char>(at(i++)));
        anyDigit = true;
    }
    if (i < n && at(i) == u'.') {
        normal.push_back('.');
        ++i;
        while (isDigitAt(i)) {
            normal.push_back(static_cast<char>(at(i++)));
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < n && (at(i) == u'E' || at(i) == u'e')) {
        normal.push_back('e');
        ++i;
        if (i < n && (at(i) == u'+' || at(i) == u'-')) normal.push_back(static_cast<char>(at(i++)));
        if (!isDigitAt(i)) return std::nullopt;
        while (isDigitAt(i)) normal.push_back(static_cast<char>(at(i++)));
    }
    skipSpaces();
    if (i != n) return std::nullopt;

    const double value = CTextToDouble(normal.c_str());
    if (std::isinf(value)) return DoubleAtTheEdgeOfTheRange(normal.c_str());
    return value == 0 ? 0.0 : value;  // a spreadsheet has no negative zero: "-0" is 0
}
