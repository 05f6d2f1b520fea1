#pragma once

#include "opcua/ConnectionSettings.h"
#include "opcua/ServerCheck.h"
#include "tagfile/CheckTagFileCommand.h"

#include <QString>
#include <cstdio>
#include <functional>
#include <optional>

// What the command line says of the plant's server, as given.
struct ServerOptions {
    QString url;
    QString security;  // None, Sign or SignAndEncrypt; empty: None
    QString policy;
    QString user;
    QString passwordFile;
    QString timeout;  // seconds
    QString trust;    // a thumbprint
    QString from;
    QString items;
    QString tags;
    QString pvItem = QStringLiteral("PV");  // the browse name that makes an object a tag
};

// The connection settings of the options, the password asked on the terminal (no echo) or read
// from --password-file or TAGFILEGEN_OPC_PASSWORD; nothing, with the reason in `error`, when an
// option is wrong or a password is needed and cannot be had.
std::optional<ConnectionSettings> SettingsOf(const ServerOptions& options, QString& error);

// --browse: walks the server for tags and writes the tag list OUTPUT; the exit status.
int BrowseToTagList(const ConnectionSettings& settings, const ServerOptions& options, const QString& output, FILE* out,
                    FILE* err, bool errIsTerminal);

// The further check of --check --server: the items looked up on the server, as a job.
std::function<void(const TagFileCheckInput&, TagFileCheckReport&)> ServerItemCheck(const ConnectionSettings& settings,
                                                                                   const ItemRule& rule, FILE* err,
                                                                                   bool errIsTerminal);
