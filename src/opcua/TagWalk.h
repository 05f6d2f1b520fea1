#pragma once

#include "OpcClient.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class JobContext;

// A tag the walk found: the object's browse name and node.
struct FoundTag {
    QString name;
    NodeIdText node;
};

struct TagWalkResult {
    std::vector<FoundTag> tags;  // in the order the walk met them, each name once
    QStringList leftOut;         // "NAME: why", for names the rule below refused
    QStringList duplicates;      // names met more than once (listed once)
    long long nodesBrowsed = 0;
};

// Why a tag name cannot go into a tag list; empty when it can.
using TagNameRefusal = std::function<QString(const QString& name)>;

// Walks the address space below `start` along forward hierarchical references, level by level,
// many nodes to a request, each node once (the walk ends on reference cycles). A tag is an
// object that holds a node whose browse name is `pvName` (the PV item of the default values);
// the walk goes on below tags and folders alike. Progress goes to `job`, which can cancel.
TagWalkResult WalkForTags(OpcClient& client, const NodeIdText& start, const QString& pvName,
                          const TagNameRefusal& refusal, JobContext* job);
