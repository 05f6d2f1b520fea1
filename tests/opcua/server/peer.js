// The peer of the benchmark: the same work done with node-opcua's client, as a user would write
// it, batching as the library allows (many nodes to one Browse, continuation points followed, one
// Read per MaxNodesPerRead). Prints what it found; the benchmark times it.
//
//   node peer.js browse URL           walks from Objects, prints the number of tags (objects holding PV)
//   node peer.js check URL TAGLIST    reads the 12 items of every listed tag, prints the numbers of
//                                     missing, unreadable and good items
"use strict";
const opcua = require("node-opcua");
const fs = require("fs");

const ITEMS = ["PV", "SP", "OP", "MODE", "PV.EUHI", "PV.EULO", "OP.HILIM", "OP.LOLIM", "K", "TI", "TD", "DESC"];

async function main() {
    const [mode, url, list] = process.argv.slice(2);
    const client = opcua.OPCUAClient.create({ endpointMustExist: false, connectionStrategy: { maxRetry: 0 } });
    await client.connect(url);
    const session = await client.createSession();
    const batch = 1000;
    if (mode === "browse") {
        const seen = new Set(["ns=0;i=85"]);
        let level = ["ns=0;i=85"];
        let tags = 0;
        while (level.length > 0) {
            const next = [];
            for (let i = 0; i < level.length; i += batch) {
                const nodes = level.slice(i, i + batch).map((nodeId) => ({
                    nodeId, referenceTypeId: "HierarchicalReferences", includeSubtypes: true,
                    browseDirection: opcua.BrowseDirection.Forward, nodeClassMask: 3, resultMask: 63,
                }));
                let results = await session.browse(nodes);
                let pending = results.map((r, k) => [k, r]);
                const refs = results.map((r) => [...(r.references || [])]);
                while (pending.some(([, r]) => r.continuationPoint && r.continuationPoint.length)) {
                    const open = pending.filter(([, r]) => r.continuationPoint && r.continuationPoint.length);
                    const more = await session.browseNext(open.map(([, r]) => r.continuationPoint), false);
                    pending = open.map(([k], j) => [k, more[j]]);
                    pending.forEach(([k, r]) => refs[k].push(...(r.references || [])));
                }
                for (const list of refs) {
                    if (list.some((ref) => ref.browseName.name === "PV")) ++tags;
                    for (const ref of list) {
                        const id = ref.nodeId.toString();
                        if (ref.nodeClass === opcua.NodeClass.Object && !seen.has(id)) {
                            seen.add(id);
                            next.push(id);
                        }
                    }
                }
            }
            level = next;
        }
        process.stdout.write("result: " + tags + " tags\n");
    } else {
        const names = fs.readFileSync(list, "latin1").split(/\r?\n/).slice(1).filter((t) => t.trim());
        const ids = [];
        for (const tag of names) for (const item of ITEMS) ids.push("ns=1;s=" + tag + "." + item);
        let missing = 0, unreadable = 0, good = 0;
        for (let i = 0; i < ids.length; i += batch) {
            const values = await session.read(ids.slice(i, i + batch).map((nodeId) => ({ nodeId, attributeId: 13 })));
            for (const v of values) {
                if (v.statusCode.name === "BadNodeIdUnknown") ++missing;
                else if (v.statusCode.value !== 0) ++unreadable;
                else ++good;
            }
        }
        process.stdout.write(`result: ${missing} missing, ${unreadable} unreadable, ${good} good\n`);
    }
    await session.close();
    await client.disconnect();
}
main().catch((e) => { process.stderr.write(String(e) + "\n"); process.exit(1); });
