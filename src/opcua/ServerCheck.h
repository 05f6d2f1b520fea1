#pragma once

#include "OpcClient.h"
#include "tagfile/TagFileCheck.h"

#include <QString>

class JobContext;

// How an OPC item ID becomes a node on the server.
//  - "auto" (the default): the string NodeId that carries the item ID, in each of the server's
//    namespaces but 0 (ns=1;s=FIC101.PV), as gateways in front of older servers expose items;
//    for an item found so in none, the browse path rule below.
//  - "path": the item split at the separator (FIC101.PV.EUHI: FIC101 / PV / EUHI); the first
//    part is the tag object of that browse name found below the starting node, the rest a
//    browse path below it, as servers with numeric NodeIds are reached.
//  - any text holding "{item}": that NodeId with the item ID put in ("ns=2;s=Channel1.{item}").
struct ItemRule {
    QString itemTemplate = QStringLiteral("auto");
    QString from;  // the starting node of browse paths (a NodeId or a browse path); empty: Objects
};

// Whether a template is one of the forms above; false with the reason when not.
bool IsItemTemplate(const QString& itemTemplate, QString* why = nullptr);

// Looks up every OPC item of the first 12 parameters on the server, as the cell holds it (in a
// CSV TAG file qualified with the tag name and the separator first), and reads its value. Adds
// findings by cell: an item not on the server (error), one that cannot be read, with its status
// (warning), a range or limit item whose value is not a number (warning). Look-ups and reads go
// in batches; progress goes to `job`, which can cancel.
void CheckItemsOnServer(OpcClient& client, const ItemRule& rule, const TagFileCheckInput& input,
                        TagFileCheckReport& report, JobContext* job);
