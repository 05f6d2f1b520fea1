#pragma once

#include "ConnectionSettings.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A node's identity in the text form OPC UA tools write ("ns=2;s=FIC101.PV", "i=85").
using NodeIdText = QString;

enum class NodeKind { Object, Variable, Other };

// One forward hierarchical reference found by Browse.
struct NodeReference {
    NodeIdText target;
    QString browseName;  // without its namespace
    NodeKind kind = NodeKind::Other;
};

// Browse names below a start node.
struct BrowsePath {
    NodeIdText start;
    QStringList names;
};

// One node's value as Read gave it.
struct NodeValue {
    uint32_t status = 0;  // 0: good
    QString statusName;   // "BadNodeIdUnknown"
    bool isNumber = false;
    QString text;  // the value as text, for messages
};

// A session with one OPC UA server, the one adapter over the C library: every call blocks until
// the server answers or the time-out passes, so it runs off the GUI thread (OpcJob). Requests go
// in batches within the server's stated operation limits. Every failure throws OpcUaError naming
// the URL and the cause; a server certificate outside the trust list throws UntrustedServerError.
// `cancel`, when given, is looked at between requests (OpcUaCancelled).
class OpcClient {
public:
    OpcClient(const ConnectionSettings& settings, const std::atomic<bool>* cancel = nullptr);
    ~OpcClient();
    OpcClient(const OpcClient&) = delete;
    OpcClient& operator=(const OpcClient&) = delete;

    const QString& Url() const;

    // Told, after each request of a Browse, how many of its nodes have all their references in.
    using BrowseProgress = std::function<void(size_t nodesDone)>;

    // The forward hierarchical references of each node (objects and variables), at most
    // ConnectionSettings::referencesPerNode to a node in one answer, continuation points followed
    // (and released when the Browse ends early, by a cancel or a failure); a node the server
    // does not know gives an empty list. Nodes the server refuses for want of continuation points
    // are browsed again once the points in hand are followed.
    std::vector<std::vector<NodeReference>> Browse(const std::vector<NodeIdText>& nodes,
                                                   const BrowseProgress& progress = {});

    // The node each browse path leads to; nothing where it leads nowhere. A name "N:NAME" is in
    // namespace N, a bare one in the start node's.
    std::vector<std::optional<NodeIdText>> Translate(const std::vector<BrowsePath>& paths);

    // The Value attribute of each node.
    std::vector<NodeValue> Read(const std::vector<NodeIdText>& nodes);

    // The node that `text` names: a NodeId ("ns=2;s=Plant", "i=85") or a browse path of browse
    // names from the root ("Objects/Plant/Area1"); throws OpcUaError when there is none.
    NodeIdText Resolve(const QString& text);

    // The server's namespace indexes other than 0 (its own and those of others).
    std::vector<int> Namespaces() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The standard text of a node id with namespace `ns` and string identifier `identifier`.
NodeIdText StringNodeId(int ns, const QString& identifier);
