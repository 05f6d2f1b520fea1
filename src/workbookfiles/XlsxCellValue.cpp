/*
 * Turns the text of one worksheet cell into a cell of the model. StoreXlsxCell settles blanks and
 * texts itself and passes the other types to ValueOf, which parses strictly: characters left over
 * after a number, or an index beyond the shared string table, refuse the cell. A refusal travels
 * back as the end of a sentence, and StoreXlsxCell puts the cell's address before it. Nothing is
 * kept between calls.
 */
#include "XlsxCellValue.h"

#include "XlsxText.h"
#include "platform/Numbers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The whole text must be a number; spaces around it and one leading plus, which from_chars does
// not take, are removed first.
std::optional<double> ParseNumber(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+')) text = text.mid(1);
    char buffer[64];
    // At most 63 characters pass, which leaves room for the closing zero written below.
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buffer)) return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Checked before the narrowing, which would keep the low byte only and turn U+0131 into
        // the digit 1.
        if (text[i].unicode() > 0x7F) return std::nullopt;
        buffer[i] = static_cast<char>(text[i].unicode());
    }
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + text.size(), value);
    // Tested before the range error, because from_chars also moves its end past a number out of
    // range: 1e999x is refused here, 1e999 goes on.
    if (end != buffer + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // A writer that keeps 16 significant digits writes the largest double beyond it.
        buffer[text.size()] = '\0';
        return DoubleAtTheEdgeOfTheRange(buffer);
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

// An ISO 8601 date, time or both as a serial number of the 1900 date system.
std::optional<double> ParseIsoDate(QStringView text)
{
    const QString value = text.trimmed().toString();
    QDateTime moment = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        if (date.isValid()) moment = QDateTime(date, QTime(0, 0));
    }
    if (!moment.isValid()) {
        const QTime time = QTime::fromString(value, Qt::ISODateWithMs);
        if (!time.isValid()) return std::nullopt;
        // A time alone is a fraction of a day: 18:00 is 64800000 / 86400000 = 0.75.
        return time.msecsSinceStartOfDay() / 86400000.0;
    }
    const QDate date = moment.date();
    // Days since 30 December 1899, so 1 March 1900 gives 61. Earlier dates lose one below: 28
    // February goes from 60 to 59, 1 January from 2 to 1, and no date gives 60.
    double serial = static_cast<double>(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
    // The 1900 date system counts a 29 February 1900 that never was.
    if (date < QDate(1900, 3, 1)) serial -= 1;
    return serial + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

// The cell's value as a refusal shows it: at most 40 characters.
QString Shown(const QString& value) { return value.size() > 40 ? value.left(40) + QStringLiteral("...") : value; }

// The value of a cell that is not a text, or the end of its refusal ("holds ...").
struct ValueOrRefusal {
    Cell cell;
    QString refusal;
};

ValueOrRefusal ValueOf(XlsxCellType type, const QString& value, const std::vector<uint32_t>& sharedStrings)
{
    switch (type) {
    case XlsxCellType::Number: {
        const auto number = ParseNumber(value);
        if (!number) return {{}, QStringLiteral(" holds \"%1\", which is not a number").arg(Shown(value))};
        // A spreadsheet has no negative zero: "-0" is 0.
        return {std::isfinite(*number) ? Cell::Number(*number == 0 ? 0.0 : *number) : Cell::Error(CellError::Num), {}};
    }
    case XlsxCellType::SharedString: {
        bool ok = false;
        const qulonglong index = QStringView(value).trimmed().toULongLong(&ok);
        // With three strings in the table, 2 is the last index accepted; an empty or negative text
        // fails the conversion.
        if (!ok || index >= sharedStrings.size())
            return {{},
                    QStringLiteral(" refers to shared string %1, but the table holds %2")
                        .arg(Shown(value))
                        .arg(sharedStrings.size())};
        return {Cell::Text(sharedStrings[index]), {}};
    }
    case XlsxCellType::Boolean: {
        const QStringView text = QStringView(value).trimmed();
        if (text == u"1" || text == u"true") return {Cell::Boolean(true), {}};
        if (text == u"0" || text == u"false") return {Cell::Boolean(false), {}};
        return {{}, QStringLiteral(" holds \"%1\", which is not a truth value").arg(Shown(value))};
    }
    case XlsxCellType::Error: {
        const auto error = ParseXlsxError(QStringView(value).trimmed());
        if (!error) return {{}, QStringLiteral(" holds \"%1\", which is not an error value").arg(Shown(value))};
        return {Cell::Error(*error), {}};
    }
    case XlsxCellType::Date: {
        const auto serial = ParseIsoDate(value);
        if (!serial) return {{}, QStringLiteral(" holds \"%1\", which is not a date").arg(Shown(value))};
        return {Cell::Number(*serial), {}};
    }
    // StoreXlsxCell deals with both text types before it calls ValueOf, so only Unknown reaches
    // the refusal from there.
    case XlsxCellType::FormulaText:
    case XlsxCellType::InlineString:
    case XlsxCellType::Unknown: break;
    }
    return {{}, QStringLiteral(" has a type that does not exist")};
}

}  // namespace

// Zero is refused before the subtraction, which would wrap round; 3 gives row 2, and the cap makes
// 2^40 - 1 the largest result.
std::optional<uint64_t> XlsxRowOf(QStringView number)
{
    bool ok = false;
    const qulonglong value = number.toULongLong(&ok);
    if (!ok || value == 0) return std::nullopt;
    return std::min<qulonglong>(value, qulonglong{1} << 40) - 1;
}

XlsxCellType XlsxCellTypeOf(QAnyStringView type)
{
    if (type.isEmpty() || type == QLatin1StringView("n")) return XlsxCellType::Number;
    if (type == QLatin1StringView("s")) return XlsxCellType::SharedString;
    if (type == QLatin1StringView("b")) return XlsxCellType::Boolean;
    if (type == QLatin1StringView("e")) return XlsxCellType::Error;
    if (type == QLatin1StringView("d")) return XlsxCellType::Date;
    if (type == QLatin1StringView("str")) return XlsxCellType::FormulaText;
    if (type == QLatin1StringView("inlineStr")) return XlsxCellType::InlineString;
    return XlsxCellType::Unknown;
}

std::optional<QString> StoreXlsxCell(Worksheet& sheet, uint32_t row, uint32_t column, XlsxCellContent& content,
                                     const std::vector<uint32_t>& sharedStrings)
{
    const XlsxCellType type = content.type;
    const bool text = type == XlsxCellType::InlineString || type == XlsxCellType::FormulaText;
    // A formatted blank, or a formula without its result; an empty text stays a text.
    if (!content.hasValue || (content.value.isEmpty() && !text)) {
        // A blank leaves before its type is looked at, so an unknown type without a value is not
        // refused.
        if (content.hasFormula) sheet.Set(row, column, Cell::FormulaWithoutResult());
        return std::nullopt;
    }
    if (text) {
        // An inline string's escapes were decoded with its <t> elements; a formula's text result
        // is a <v>, whose escapes are decoded here.
        if (type == XlsxCellType::FormulaText) DecodeXlsxEscapes(content.value);
        sheet.SetText(row, column, content.value);
        return std::nullopt;
    }
    const ValueOrRefusal read = ValueOf(type, content.value, sharedStrings);
    // Returns before the sheet is touched; row 2 and column 2, counted from 0, are named C3.
    if (!read.refusal.isEmpty())
        return QStringLiteral("cell %1%2").arg(ColumnLetters(column)).arg(row + 1) + read.refusal;
    sheet.Set(row, column, read.cell);
    return std::nullopt;
}
