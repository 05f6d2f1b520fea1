/*
 * Makes a tag list file from the tags found on a server. FindTagList walks the server with
 * TagListRefusal as the rule on names, then narrows the result by the pattern; SaveTagList writes
 * the names it is given. The bytes are made without a further check, so names from elsewhere
 * should pass TagListRefusal first.
 */
#include "TagListFromServer.h"

#include "OpcUaError.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "tagedit/TagPattern.h"
#include "tagfile/TagList.h"

QString TagListRefusal(const QString& name)
{
    if (!AnsiHoldsAll(name)) return QStringLiteral("Windows-1252 cannot hold the name");
    if (name.trimmed().isEmpty()) return QStringLiteral("the name is blank");
    if (name.trimmed() != name) return QStringLiteral("the name has blanks at an end, which a tag list drops");
    for (QChar c : name) {
        // Blanks at the ends are ruled out by now, so this catches control characters inside: a
        // line feed in the middle of a name would make two lines of one tag.
        if (c.unicode() < 0x20) return QStringLiteral("the name holds a control character");
    }
    if (name == QLatin1String(kTagListHeader)) return QStringLiteral("the name is the tag list's header line");
    return {};
}

QByteArray TagListFileBytes(const std::vector<QString>& tags)
{
    QByteArray bytes(kTagListHeader);
    bytes += "\r\n";
    for (const QString& tag : tags) {
        const AnsiString ansi = ToAnsi(tag);
        bytes.append(ansi.data(), static_cast<qsizetype>(ansi.size()));
        bytes += "\r\n";
    }
    return bytes;
}

TagListResult FindTagList(OpcClient& client, const TagListRequest& request, JobContext* job)
{
    const QString fromText = request.from.isEmpty() ? QStringLiteral("i=85") : request.from;
    const NodeIdText from = client.Resolve(fromText);
    TagListResult result;
    result.walk = WalkForTags(client, from, request.pvName, TagListRefusal, job);
    for (const FoundTag& tag : result.walk.tags) {
        // The pattern narrows only result.tags; result.walk keeps every tag, with its duplicates
        // and left-out names.
        if (request.tagPattern.isEmpty() || MatchesTagPattern(tag.name, request.tagPattern))
            result.tags.push_back(tag.name);
    }
    // Also reached when the walk found tags but the pattern matched none, hence the pattern in the
    // message.
    if (result.tags.empty()) {
        throw OpcUaError(
            QStringLiteral("The OPC UA server at \"%1\" holds no tag below %2%3 (a tag is an object holding %4)")
                .arg(client.Url(), request.from.isEmpty() ? QStringLiteral("the Objects folder") : request.from,
                     request.tagPattern.isEmpty() ? QString()
                                                  : QStringLiteral(" that matches \"%1\"").arg(request.tagPattern),
                     request.pvName));
    }
    return result;
}

void SaveTagList(const QString& path, const std::vector<QString>& tags)
{
    AtomicFile file(path);
    file.Write(TagListFileBytes(tags));
    file.Commit();
}
