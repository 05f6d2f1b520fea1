#pragma once

#include "TagWalk.h"

#include <QString>

class JobContext;

// Why a browse name cannot stand in a tag list file: Windows-1252 cannot hold it, or the tag
// list's reading would not give it back (blanks at either end, a line break, nothing, the
// header); empty when it can.
QString TagListRefusal(const QString& name);

// The tag list file's bytes for `tags`: its header line, one tag a line, CRLF, Windows-1252.
QByteArray TagListFileBytes(const std::vector<QString>& tags);

struct TagListRequest {
    QString from;        // a NodeId or a browse path; empty: the Objects folder
    QString tagPattern;  // "*" any characters, "?" one; empty: every tag
    QString pvName = QStringLiteral("PV");
};

struct TagListResult {
    TagWalkResult walk;
    std::vector<QString> tags;  // those of the walk that the pattern matches
};

// Walks the server below the request's node for tags (WalkForTags, with the tag list's rules on
// names). Throws OpcUaError when no tag is found.
TagListResult FindTagList(OpcClient& client, const TagListRequest& request, JobContext* job);

// Saves the tag list at `path` in one step (AtomicFile): a failure leaves no file.
void SaveTagList(const QString& path, const std::vector<QString>& tags);
