#include "TagList.h"

#include "platform/Trim.h"
#include "platform/UserInterface.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The lines of the text: a line ends at CR LF, a lone CR or a lone LF; a line end at the very
// end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

}  // namespace

TagListProblem ParseTagList(std::string_view bytes, TagList& tags)
{
    tags.clear();
    // The text ends at the first NUL byte.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    const std::vector<std::string_view> lines = SplitLines(text);
    // A file without any line is no tag list either.
    if (lines.empty() || Trim(lines.front()) != kTagListHeader) return TagListProblem::Invalid;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view tag = Trim(lines[i]);
        if (!tag.empty()) tags.emplace_back(tag);
    }
    return tags.empty() ? TagListProblem::Empty : TagListProblem::None;
}

std::optional<TagList> ReadTagList(const QString& path, UserInterface& ui)
{
    QFile file(path);
    QByteArray bytes;
    bool read = !QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly);
    if (read) {
        bytes = file.readAll();
        read = file.error() == QFileDevice::NoError;
    }
    if (!read) {
        ui.ErrorDialog(QStringLiteral("Error reading file\n") + path);
        return std::nullopt;
    }

    TagList tags;
    switch (ParseTagList(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), tags)) {
    case TagListProblem::Invalid:
        ui.ErrorDialog(QStringLiteral("Invalid Tarvelo OPCTags List File:\n") + path);
        return std::nullopt;
    case TagListProblem::Empty:
        ui.ErrorDialog(QStringLiteral("Tarvelo OPCTags List is empty:\n") + path);
        return std::nullopt;
    case TagListProblem::None: break;
    }
    return tags;
}
