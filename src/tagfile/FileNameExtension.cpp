/*
 * Finds a file name's extension and tells from it whether the name calls for a workbook.
 */
#include "FileNameExtension.h"

QString LowerCaseExtension(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the name starts at 0.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Covers a name without a dot (-1) and a dot in a folder's name: in "a.b/TAG" the dot is at 1
    // and the name starts at 4.
    if (dot < nameStart) return {};
    QString extension = path.mid(dot);
    for (QChar& c : extension)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return extension;
}

bool IsWorkbookTagFileName(const QString& path)
{
    const QString extension = LowerCaseExtension(path);
    return extension == QLatin1String(".xlr") || extension == QLatin1String(".xls") ||
           extension == QLatin1String(".xlsx");
}
