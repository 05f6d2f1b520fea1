/*
 * Finds tags by walking the server's objects breadth first, one Browse call for each level. An
 * object counts as a tag when one of its references has the browse name pvName. Each node is
 * queued only the first time it is met, so the walk ends even where references form a cycle. Tags
 * are unique by name in the result; repeated and refused names are listed apart.
 */
#include "TagWalk.h"

#include "OpcJob.h"

#include <QHash>
#include <QSet>

TagWalkResult WalkForTags(OpcClient& client, const NodeIdText& start, const QString& pvName,
                          const TagNameRefusal& refusal, JobContext* job)
{
    TagWalkResult result;
    struct Pending {
        NodeIdText node;
        QString name;
    };
    std::vector<Pending> level{{start, QString()}};
    // Counts the references met to each object. The start node begins at 1, so a reference back to
    // it is not followed.
    QHash<NodeIdText, int> sightings{{start, 1}};
    QHash<QString, int> tagIndex;  // tag name -> place in result.tags
    QSet<QString> duplicated;
    QSet<QString> refused;
    // Distinct nodes queued so far, the start included. It serves as the progress total and grows
    // as the walk goes deeper.
    long long met = 1;
    while (!level.empty()) {
        std::vector<NodeIdText> nodes;
        nodes.reserve(level.size());
        for (const Pending& p : level) nodes.push_back(p.node);
        // A level of many nodes takes many requests: each tells how far it came.
        const auto within = [&](size_t done) {
            if (job == nullptr) return;
            job->Report({result.nodesBrowsed + static_cast<long long>(done), met,
                         QStringLiteral("Browsed %1 nodes, %2 tags found")
                             .arg(result.nodesBrowsed + static_cast<long long>(done))
                             .arg(result.tags.size())});
        };
        const std::vector<std::vector<NodeReference>> children = client.Browse(nodes, within);
        result.nodesBrowsed += static_cast<long long>(nodes.size());
        std::vector<Pending> next;
        for (size_t i = 0; i < level.size(); ++i) {
            bool isTag = false;
            for (const NodeReference& ref : children[i]) {
                // Tested before the filter on kind, because the item that marks a tag may be a
                // variable, which is itself never queued.
                if (ref.browseName == pvName) isTag = true;
                if (ref.kind != NodeKind::Object) continue;
                // A node met again along another reference: a cycle, or a tag reached from two folders.
                if (++sightings[ref.target] > 1) continue;
                next.push_back({ref.target, ref.browseName});
                ++met;
            }
            // The start node has an empty name here, so it is never a tag, even when it holds
            // pvName.
            if (!isTag || level[i].name.isEmpty()) continue;
            const QString& name = level[i].name;
            if (const QString why = refusal ? refusal(name) : QString(); !why.isEmpty()) {
                if (!refused.contains(name)) {
                    refused.insert(name);
                    result.leftOut << QStringLiteral("\"%1\": %2").arg(name, why);
                }
                continue;
            }
            // Another node of the same name: the first one met stays the tag, and the name is
            // listed as a duplicate once, however often it returns.
            if (tagIndex.contains(name)) {
                if (!duplicated.contains(name)) {
                    duplicated.insert(name);
                    result.duplicates << name;
                }
                continue;
            }
            tagIndex.insert(name, static_cast<int>(result.tags.size()));
            result.tags.push_back({name, level[i].node});
        }
        if (job != nullptr) {
            job->Report(
                {result.nodesBrowsed, met,
                 QStringLiteral("Browsed %1 nodes, %2 tags found").arg(result.nodesBrowsed).arg(result.tags.size())});
        }
        level = std::move(next);
    }
    // This has to wait for the end of the walk, as a second reference to a tag may turn up levels
    // after the tag was recorded. A tag object reached from two folders has 2 sightings and is
    // listed here.
    for (const FoundTag& tag : result.tags) {
        if (sightings.value(tag.node) > 1 && !duplicated.contains(tag.name)) {
            duplicated.insert(tag.name);
            result.duplicates << tag.name;
        }
    }
    return result;
}
