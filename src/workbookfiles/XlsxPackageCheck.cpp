#include "XlsxPackageCheck.h"

#include "GsfHandles.h"

#include <string>

namespace {

GsfInput* Child(GsfInfile* zip, const char* folder1, const char* folder2, const char* name)
{
    return folder2 ? gsf_infile_child_by_vname(zip, folder1, folder2, name, nullptr)
                   : gsf_infile_child_by_vname(zip, folder1, name, nullptr);
}

// Reads the whole part (which checks that it inflates) and returns its last bytes.
std::optional<std::string> Tail(GsfInput* part, const WhileBusy& whileBusy)
{
    std::string tail;
    guint8 buffer[64 * 1024];
    gsf_off_t left = gsf_input_size(part);
    while (left > 0) {
        const auto chunk = static_cast<size_t>(std::min<gsf_off_t>(left, sizeof buffer));
        if (!gsf_input_read(part, chunk, buffer)) return std::nullopt;
        left -= static_cast<gsf_off_t>(chunk);
        tail.append(reinterpret_cast<const char*>(buffer), chunk);
        if (tail.size() > 256) tail.erase(0, tail.size() - 256);
        if (whileBusy) whileBusy();
    }
    return tail;
}

bool EndsWith(std::string text, std::string_view end)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text.size() >= end.size() && std::string_view(text).substr(text.size() - end.size()) == end;
}

}  // namespace

std::optional<QString> FindXlsxDamage(const QByteArray& fileName, size_t sheetCount, const WhileBusy& whileBusy)
{
    InitGsf();

    GError* error = nullptr;
    GsfPtr<GsfInput> file(gsf_input_stdio_new(fileName.constData(), &error));
    GsfPtr<GsfInfile> zip(file ? gsf_infile_zip_new(file.get(), &error) : nullptr);
    if (!zip)
        return QStringLiteral("the file written is not a readable zip package (%1).")
            .arg(TakeGsfError(error, fileName));
    GsfPtr<GsfInput> workbook(Child(zip.get(), "xl", nullptr, "workbook.xml"));
    if (!workbook || !Tail(workbook.get(), whileBusy))
        return QStringLiteral("the file written has no readable workbook part.");
    for (size_t i = 1; i <= sheetCount; ++i) {
        const std::string name = "sheet" + std::to_string(i) + ".xml";
        GsfPtr<GsfInput> sheet(Child(zip.get(), "xl", "worksheets", name.c_str()));
        const auto tail = sheet ? Tail(sheet.get(), whileBusy) : std::nullopt;
        if (!tail || !EndsWith(*tail, "</worksheet>"))
            return QStringLiteral("the file written has an incomplete worksheet %1 (the disk may be full).").arg(i);
    }
    return std::nullopt;
}
