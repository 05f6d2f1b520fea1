#include "ExistingTagFile.h"

#include "automation/Guards.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "platform/Exception.h"
#include "platform/UserInterface.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString MessageOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Exception*>(&e)) return error->Message();
    return QString::fromLocal8Bit(e.what());
}

// The used range's values as a grid: a one-cell range gives its value alone.
std::shared_ptr<const VariantArray> AsGrid(const Variant& values)
{
    if (values.Type() == VarType::Array) {
        // Shares the array the range gave.
        return std::shared_ptr<const VariantArray>(std::make_shared<Variant>(values), &values.AsArray());
    }
    auto grid = std::make_shared<VariantArray>(1, 1);
    grid->At(1, 1) = values;
    return grid;
}

bool HoldsTag(const Variant& cell) { return cell.Type() == VarType::String && cell.AsString() == QLatin1String("TAG"); }
}  // namespace

bool IsCommaSeparatedText(const QString& path)
{
    // Opening a pipe would block until something writes to it: the application refuses it.
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray start = file.read(8);
    static const QByteArray compoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    static const QByteArray zipPackage("PK\x03\x04", 4);
    return !start.startsWith(compoundFile) && !start.startsWith(zipPackage);
}

std::optional<ExistingTagFile> ReadExistingTagFile(const QString& path, UserInterface& ui)
{
    SpreadsheetHandles& h = Handles();
    ui.SetStatusText(QStringLiteral("Reading TAG File: \"") + QFileInfo(path).fileName() + QStringLiteral("\""));
    ui.ProcessMessages();

    ExistingTagFile existing;
    try {
        existing.commaSeparated = IsCommaSeparatedText(path);
        h.App = CreateApplication("Excel.Application");
        PutProperty(h.App, "Visible", false);
        h.Books = GetProperty(h.App, "Workbooks");
        h.OpenedBook = CallMethod(h.Books, "Open", {Variant(path)});
        h.Sheets = GetProperty(h.OpenedBook, "Worksheets");
        h.Sheet = GetProperty(h.Sheets, "Item", {int32_t{1}});
        h.DataRange = GetProperty(h.Sheet, "UsedRange");
        existing.grid = AsGrid(GetProperty(h.DataRange, "Value"));
        CallMethod(h.OpenedBook, "Close");
        QuitAndReleaseAll();
    } catch (const std::exception& e) {
        CloseQuitAndReleaseAll();
        // The reader's message names the file; one from elsewhere gets the path after it.
        QString message = MessageOf(e);
        if (!message.contains(path)) message += QLatin1Char('\n') + path;
        ui.SetCursor(ScreenCursor::Default);
        ui.ErrorDialog(message);
        ui.SetStatusText(QString());
        return std::nullopt;
    }

    if (!HoldsTag(existing.grid->At(1, 1))) {
        ui.SetCursor(ScreenCursor::Default);
        ui.ErrorDialog(QStringLiteral("Not a TAG file:\n") + path + QStringLiteral("\nIts first cell must hold TAG."));
        ui.SetStatusText(QString());
        return std::nullopt;
    }
    ui.SetStatusText(QString());
    return existing;
}
