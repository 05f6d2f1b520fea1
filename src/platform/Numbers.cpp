#include "Numbers.h"

#include <stdexcept>

// Placeholder until the number module lands.
char DecimalSeparator() { return '.'; }
void SetDecimalSeparator(char) {}
AnsiString FloatToStr(double) { throw std::logic_error("FloatToStr: not yet"); }
std::optional<double> TextToFloat(std::string_view) { throw std::logic_error("TextToFloat: not yet"); }
std::optional<double> ParseCellNumber(QStringView) { throw std::logic_error("ParseCellNumber: not yet"); }
