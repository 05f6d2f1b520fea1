/*
 * Counts cells a message has to name and turns the counts into the text that a command shows. Both
 * named forms of Add keep a place only while fewer than kShown are held but count each call, so
 * Count() may exceed the size of Shown(). ChangedCellsText joins three parts built by PartText,
 * which gives nothing for an empty list and works out the "more" line from that difference.
 */
#include "ReportedCells.h"

namespace {
QString PartText(const QString& heading, const ReportedCells& cells)
{
    if (cells.Count() == 0) return {};
    QString text = QStringLiteral("\n\n%1: %2 %3")
                       .arg(heading)
                       .arg(cells.Count())
                       .arg(cells.Count() == 1 ? QStringLiteral("cell") : QStringLiteral("cells"));
    for (const QString& cell : cells.Shown()) text += QLatin1Char('\n') + cell;
    const auto more = cells.Count() - static_cast<int>(cells.Shown().size());
    if (more > 0) text += QStringLiteral("\n... and %1 more").arg(more);
    return text;
}
}  // namespace

void ReportedCells::Add(int row, int column, const QString& what)
{
    if (shown_.size() < kShown) shown_ << CellName(row, column) + QStringLiteral(" (") + what + QLatin1Char(')');
    ++count_;
}

void ReportedCells::Add(const QString& shown)
{
    if (shown_.size() < kShown) shown_ << shown;
    ++count_;
}

QString CellName(int row, int column)
{
    QString letters;
    // Column letters have no zero digit, hence the step down by one before each division. Column
    // 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A": "AB".
    for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

QString ChangedCellsText(const ReportedCells& questionMarks, const ReportedCells& errorsAsText,
                         const ReportedCells& roundedNumbers)
{
    return PartText(QStringLiteral("Written with \"?\" for characters that Windows-1252 cannot hold"), questionMarks) +
           PartText(QStringLiteral("Error values written as text, since .xlsx files are written without error values"),
                    errorsAsText) +
           PartText(QStringLiteral("Numbers changed by rounding to 16 significant digits, the most this system's .xlsx "
                                   "writer keeps"),
                    roundedNumbers);
}
