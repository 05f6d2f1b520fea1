// The plant's OPC UA server for the tests and the benchmark: control loops under area folders,
// generated from the options, on 127.0.0.1. Prints "ready PORT" once it listens; ends when its
// standard input closes (so a test that dies leaves no server behind) or on SIGTERM.
//
//   node plant.js --port N --pki FOLDER [--layout string|numeric] [--loops N] [--areas N]
//                 [--security none|encrypt|both] [--user NAME:PASSWORD] [--no-anonymous]
//                 [--decoys] [--exit-after-browses N] [--max-nodes-per-browse N]
//                 [--max-continuation-points N] [--max-references-per-node N]
//   node plant.js --port N --silent      a server that takes connections and never answers
//
// --ready-file PATH also writes "ready PORT" into PATH; --stop-file PATH ends the server when PATH
// appears: a Windows program under wine, which reads no output of a Linux program and cannot
// close its input, starts and stops it so. --max-seconds N ends it after N seconds in any case.
//
// --max-continuation-points N lets a session hold at most N continuation points of Browse (the
// server refuses further nodes with BadNoContinuationPoints) and adds the variable
// ns=1;s=ContinuationPointsHeld below Objects: how many all sessions hold. --max-references-per-node
// N gives at most N references to a node in one answer, whatever the client asks for.
//
// Layouts: "string" gives every node a string NodeId that carries its item ID (ns=1;s=FIC101.PV,
// as gateways in front of older servers do); "numeric" gives numeric NodeIds, so that items are
// reached only by browse path (Plant/Area1/FIC101/PV).
// Decoys: NOLOOP1 (an object without PV), Area1 organizing Plant again (a reference cycle),
// "FIC東1" (a name outside Windows-1252), " FIC900 " (a name the tag list would trim), FIC101
// also in Area2 (one tag in two areas); and items to find: FIC102 lacks OP.HILIM, FIC103's PV.EUHI
// is a text, FIC104's OP.LOLIM cannot be read.
"use strict";
const path = require("path");

function option(name, fallback) {
    const at = process.argv.indexOf("--" + name);
    return at < 0 ? fallback : process.argv[at + 1];
}
const flag = (name) => process.argv.includes("--" + name);

const port = Number(option("port", "4840"));
const fs = require("fs");
function announce() {
    process.stdout.write("ready " + port + "\n");
    const readyFile = option("ready-file", "");
    if (readyFile) fs.writeFileSync(readyFile, "ready " + port + "\n");
}
const stopFile = option("stop-file", "");
// Every way out takes the ready file away first, so that whoever waits on it knows.
function quit() {
    const readyFile = option("ready-file", "");
    if (readyFile && fs.existsSync(readyFile)) fs.unlinkSync(readyFile);
    process.exit(0);
}
if (stopFile) {
    setInterval(() => {
        if (!fs.existsSync(stopFile)) return;
        fs.unlinkSync(stopFile);
        quit();
    }, 200);
}
const maxSeconds = Number(option("max-seconds", "0"));
if (maxSeconds > 0) setTimeout(quit, maxSeconds * 1000).unref();
if (flag("silent")) {
    const sockets = [];
    const silent = require("net").createServer((socket) => sockets.push(socket));
    silent.listen(port, "127.0.0.1", announce);
    if (!stopFile) {
        process.stdin.on("end", () => process.exit(0));
        process.stdin.resume();
    }
    process.on("SIGTERM", () => process.exit(0));
    return;
}
const opcua = require("node-opcua");
const pki = path.resolve(option("pki", "pki"));
const layout = option("layout", "string");
const loops = Number(option("loops", "20"));
const areas = Number(option("areas", "2"));
const security = option("security", "both");
const user = option("user", "");
const exitAfterBrowses = Number(option("exit-after-browses", "0"));
const maxNodesPerBrowse = Number(option("max-nodes-per-browse", "0"));
const maxContinuationPoints = Number(option("max-continuation-points", "100"));
const maxReferencesPerNode = Number(option("max-references-per-node", "0"));

const modes = [];
const policies = [];
if (security !== "encrypt") {
    modes.push(opcua.MessageSecurityMode.None);
    policies.push(opcua.SecurityPolicy.None);
}
if (security !== "none") {
    modes.push(opcua.MessageSecurityMode.SignAndEncrypt);
    policies.push(opcua.SecurityPolicy.Basic256Sha256);
}

const [userName, password] = user ? [user.slice(0, user.indexOf(":")), user.slice(user.indexOf(":") + 1)] : ["", ""];

async function main() {
    const serverCertificateManager = new opcua.OPCUACertificateManager({
        rootFolder: path.join(pki, "server"),
        automaticallyAcceptUnknownCertificate: true,
    });
    const userCertificateManager = new opcua.OPCUACertificateManager({
        rootFolder: path.join(pki, "user"),
        automaticallyAcceptUnknownCertificate: true,
    });
    const server = new opcua.OPCUAServer({
        port,
        hostname: "127.0.0.1",
        alternateHostname: ["127.0.0.1"],
        resourcePath: "/plant",
        securityModes: modes,
        securityPolicies: policies,
        allowAnonymous: !flag("no-anonymous"),
        userManager: { isValidUser: (name, pass) => userName !== "" && name === userName && pass === password },
        serverCertificateManager,
        userCertificateManager,
        disableDiscovery: true,
        serverCapabilities: {
            maxBrowseContinuationPoints: maxContinuationPoints,
            operationLimits: maxNodesPerBrowse > 0 ? { maxNodesPerBrowse } : {},
        },
    });
    await server.initialize();
    const ns = server.engine.addressSpace.getOwnNamespace();
    const id = (text) => (layout === "string" ? "s=" + text : undefined);

    const plant = ns.addFolder("ObjectsFolder", { browseName: "Plant", nodeId: id("Plant") });
    const areaFolders = [];
    for (let a = 1; a <= areas; ++a)
        areaFolders.push(ns.addFolder(plant, { browseName: "Area" + a, nodeId: id("Area" + a) }));

    const number = (value) => ({ dataType: opcua.DataType.Double, value });
    function variable(parent, tag, item, name, value, extra) {
        return ns.addVariable(
            Object.assign(
                {
                    componentOf: parent,
                    browseName: name,
                    nodeId: id(tag + "." + item),
                    dataType: value.dataType === opcua.DataType.Double ? "Double" : "String",
                    value,
                },
                extra || {},
            ),
        );
    }
    function addLoop(area, tag, leave) {
        const loop = ns.addObject({ organizedBy: area, browseName: tag, nodeId: id(tag) });
        const pv = variable(loop, tag, "PV", "PV", number(50));
        variable(pv, tag, "PV.EUHI", "EUHI", leave.euhiText ? { dataType: opcua.DataType.String, value: "high" } : number(100));
        variable(pv, tag, "PV.EULO", "EULO", number(0));
        variable(loop, tag, "SP", "SP", number(50));
        const op = variable(loop, tag, "OP", "OP", number(40));
        if (!leave.hilim) variable(op, tag, "OP.HILIM", "HILIM", number(100));
        variable(op, tag, "OP.LOLIM", "LOLIM", number(0),
                 leave.lolimUnreadable ? { accessLevel: opcua.makeAccessLevelFlag("CurrentWrite"),
                                           userAccessLevel: opcua.makeAccessLevelFlag("CurrentWrite") } : {});
        variable(loop, tag, "MODE", "MODE", { dataType: opcua.DataType.String, value: "AUTO" });
        for (const item of ["K", "TI", "TD"]) variable(loop, tag, item, item, number(1));
        variable(loop, tag, "DESC", "DESC", { dataType: opcua.DataType.String, value: tag + " loop" });
        return loop;
    }
    const loopNodes = [];
    for (let i = 0; i < loops; ++i) {
        const tag = "FIC" + (101 + i);
        loopNodes.push(addLoop(areaFolders[i % areas], tag, {
            hilim: flag("decoys") && tag === "FIC102",
            euhiText: flag("decoys") && tag === "FIC103",
            lolimUnreadable: flag("decoys") && tag === "FIC104",
        }));
    }
    if (flag("decoys")) {
        const noLoop = ns.addObject({ organizedBy: areaFolders[0], browseName: "NOLOOP1", nodeId: id("NOLOOP1") });
        variable(noLoop, "NOLOOP1", "SP", "SP", number(1));
        areaFolders[0].addReference({ referenceType: "Organizes", nodeId: plant.nodeId });
        addLoop(areaFolders[0], "FIC\u67711", {});
        addLoop(areaFolders[0], " FIC900 ", {});
        areaFolders[areas > 1 ? 1 : 0].addReference({ referenceType: "Organizes", nodeId: loopNodes[0].nodeId });
    }

    if (process.argv.includes("--max-continuation-points")) {
        const held = () =>
            Object.values(server.engine._sessions).reduce(
                (sum, session) => sum + (session.continuationPointManager ? session.continuationPointManager._map.size : 0),
                0,
            );
        ns.addVariable({
            organizedBy: "ObjectsFolder",
            browseName: "ContinuationPointsHeld",
            nodeId: "s=ContinuationPointsHeld",
            dataType: "Double",
            value: { get: () => new opcua.Variant({ dataType: opcua.DataType.Double, value: held() }) },
        });
    }

    // A listener of requests makes the server decode every request in full: only when one is needed.
    let browses = 0;
    if (exitAfterBrowses > 0 || maxReferencesPerNode > 0) {
        server.on("request", (request) => {
            if (request.schema.name !== "BrowseRequest") return;
            if (maxReferencesPerNode > 0) {
                const asked = request.requestedMaxReferencesPerNode;
                request.requestedMaxReferencesPerNode = asked > 0 ? Math.min(asked, maxReferencesPerNode) : maxReferencesPerNode;
            }
            if (exitAfterBrowses > 0 && ++browses >= exitAfterBrowses) quit();
        });
    }
    await server.start();
    announce();
    const stop = async () => {
        await server.shutdown(0);
        quit();
    };
    // Under wine the input is no pipe of the test's: the stop file ends the server there.
    if (!stopFile) {
        process.stdin.on("end", stop);
        process.stdin.on("close", stop);
        process.stdin.resume();
    }
    process.on("SIGTERM", stop);
}

main().catch((error) => {
    process.stderr.write(String(error && error.stack ? error.stack : error) + "\n");
    process.exit(3);
});
