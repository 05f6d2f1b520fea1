/*
 * Runs the tool from a command line: it parses the options, refuses combinations that make no
 * sense, and hands the work to one command that browses, checks, sets values, creates or updates.
 * Browsing is settled and returns first, so the tests after it need not consider it. The other
 * modes share one terminal interface and one default values workbook path, and their exceptions
 * end in one place. The order of the tests matters, since later ones rely on what earlier ones
 * have refused.
 */
#include "BatchTool.h"

#include "ServerOptions.h"
#include "TerminalCheckReport.h"
#include "TerminalUserInterface.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "defaults/DefaultValuesWorkbookLocation.h"
#include "opcua/TrustList.h"
#include "platform/ConsoleText.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/ShownPath.h"
#include "tagedit/SetValuesCommand.h"
#include "tagfile/CheckTagFileCommand.h"
#include "tagfile/CreateTagFileCommand.h"
#include "tagfile/FileNameExtension.h"
#include "tagfile/TagNameSeparator.h"
#include "tagfile/UpdateTagFileCommand.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <optional>
#include <utility>
#include <vector>

namespace {
// The exit statuses are what a calling script sees: failure stands for a command that ran without
// succeeding, usage for a command line that was refused before its command started.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// The flush after each line makes it appear at once, also when the stream is a pipe or a file, and
// keeps lines sent to out and err in the order they were printed when both go to one place.
void PrintLine(FILE* stream, const QString& text)
{
    WriteText(stream, text);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString Usage(const QCommandLineParser& parser)
{
    // Qt's first line names the program by its path; users type its name.
    QString help = parser.helpText();
    // The newline itself is kept, so Qt's description and option list start on a new line below
    // the synopsis put in front of them.
    help.remove(0, help.indexOf(QLatin1Char('\n')));
    return QStringLiteral(
               "Usage: tagfilegen [--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT\n"
               "       tagfilegen --update EXISTING [--dry-run] [--no-backup] [--separator SEP] [--defaults WORKBOOK] "
               "TAGLIST OUTPUT\n"
               "       tagfilegen --check TAGFILE [--csv] [--edits] [--separator SEP] [--defaults WORKBOOK] "
               "[TAGLIST]\n"
               "       tagfilegen --set PARAMETER=VALUE [--set ...] [--tags PATTERN] [--dry-run] [--no-backup] "
               "[--separator SEP] [--defaults WORKBOOK] TAGFILE [OUTPUT]\n"
               "       tagfilegen --browse URL [--from NODE] [--tags PATTERN] [SERVER OPTIONS] OUTPUT.ini\n"
               "       tagfilegen --check TAGFILE --server URL [--from NODE] [--items TEMPLATE] [SERVER OPTIONS] "
               "[--csv] [--separator SEP] [--defaults WORKBOOK] [TAGLIST]\n"
               "SERVER OPTIONS: [--security MODE] [--policy POLICY] [--user NAME [--password-file FILE]] "
               "[--timeout SECONDS] [--trust-server THUMBPRINT]") +
           help;
}

// What an option that takes a value needs, as its usage error names it.
struct ValueOption {
    // A reference, so the option must outlive this entry; the entries are made and used within one
    // loop while the options are locals of the same function.
    const QCommandLineOption& option;
    // Completes the sentence "--check needs ...". It is read as Latin-1, so keep it to plain
    // ASCII.
    const char* needs;
};

// Whether an argument is the spelling of one of the options (long, with or without a value
// after "=", or short): given where an option's value belongs, it is wrong usage, not a value.
bool IsOptionSpelling(const QString& argument, const QList<QCommandLineOption>& options)
{
    for (const QCommandLineOption& option : options) {
        for (const QString& name : option.names()) {
            // A name of one letter is spelt with one dash and a longer one with two: "s" gives
            // "-s", "separator" gives "--separator".
            const QString spelled = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            // The "=" keeps longer words apart: "--csv" and "--csv=x" match the option csv, while
            // "--csvfile" does not and stays usable as a value. A short name matches only when it
            // is the whole argument.
            if (argument == spelled || (name.size() > 1 && argument.startsWith(spelled + QLatin1Char('='))))
                return true;
        }
    }
    return false;
}

// Any outcome other than Succeeded gives 1, so an outcome added to the enumeration counts as a
// failure unless this line is changed.
int ExitStatus(CommandOutcome outcome) { return outcome == CommandOutcome::Succeeded ? kSuccess : kFailure; }

// A --set value split at its first "=": the parameter as column A names it, and the value as
// it would be typed into the cells (empty: the cells are emptied). Nothing without a "=" or
// without a parameter before it.
std::optional<ParameterValue> SplitSetValue(const QString& text)
{
    const qsizetype at = text.indexOf(u'=');
    // -1 means there is no "=", 0 that nothing stands before it. Later "=" signs belong to the
    // value: "A=b=c" gives the parameter "A" and the value "b=c", and "A=" gives an empty value.
    if (at <= 0) return std::nullopt;
    return ParameterValue{text.left(at), text.mid(at + 1)};
}

// Returns the usage status so that a caller can report and leave in one statement.
int UsageError(FILE* err, const QString& text)
{
    PrintLine(err, QStringLiteral("tagfilegen: ") + text);
    PrintLine(err, QStringLiteral("Try 'tagfilegen --help' for more information."));
    return kUsage;
}
}  // namespace

// Returns the exit status instead of ending the process, and writes its messages to the streams it
// is given, so it can be called from other code with streams of its own.
int RunBatchTool(const QStringList& arguments, FILE* out, FILE* err, bool errIsTerminal)
{
    QCommandLineParser parser;
    // The %1 near the end of the text is filled with the folder of trusted certificates. Any other
    // percent sign followed by a digit in this text would be taken for a place to fill as well.
    parser.setApplicationDescription(
        QStringLiteral("Makes a TAG file from a tag list file (*.ini) and the default values workbook.\n"
                       "The kind of TAG file follows OUTPUT's extension: .xls, .xlr and .xlsx give a workbook,\n"
                       "any other name a comma-separated text file.\n"
                       "With --update, the values of the tags still listed are taken from the existing TAG file\n"
                       "EXISTING (.xlsx, .xls, .xlr or .csv) as they are; new tags get the default values.\n"
                       "OUTPUT may be EXISTING itself: it is replaced only once the new file is complete.\n"
                       "With --check, the TAG file TAGFILE is held to the rules of the default values and the\n"
                       "layout of a TAG file, and to the tag list TAGLIST when given; each finding is printed on a\n"
                       "line of its own (cell, tag, parameter, value, what is wrong), then the counts. The exit\n"
                       "status is 0 without errors (warnings allowed), 1 with errors or when a file cannot be\n"
                       "read, 2 on wrong usage.\n"
                       "With --set, each PARAMETER=VALUE puts VALUE into the row of PARAMETER (as column A of the\n"
                       "TAG file TAGFILE names it) for every tag, or for the tags that PATTERN matches (\"*\" any\n"
                       "characters, \"?\" one), typed as in a spreadsheet (a number, TRUE or FALSE, a text; a\n"
                       "leading ' keeps a text). A value that the check would call an error is refused with its\n"
                       "reason and nothing is written. The result replaces TAGFILE, or goes to OUTPUT when given.\n"
                       "With --browse, the plant's OPC UA server at URL (opc.tcp://HOST:PORT[/PATH]) is walked from\n"
                       "NODE along its hierarchical references for tags, which are written to the tag list OUTPUT.\n"
                       "A tag is an object that holds a node whose browse name is the PV item of the default values\n"
                       "workbook (its first part before a \".\"; \"PV\" without a workbook); its browse name is the\n"
                       "tag name. Names that Windows-1252 cannot hold or that a tag\n"
                       "list would change are left out and named, a tag found twice is listed once and named.\n"
                       "With --check and --server, every OPC item of the first 12 parameters (in a CSV TAG file\n"
                       "qualified with the tag name and the separator) is looked up on the server and read: an\n"
                       "item not on the server is an error, one that cannot be read or a range or limit item that\n"
                       "is not a number a warning. --items says how an item becomes a node: \"auto\" (the default)\n"
                       "tries the string NodeId that carries the item (ns=N;s=FIC101.PV) in each namespace of the\n"
                       "server but 0, then the browse path \"path\" gives; \"path\" splits the item at the\n"
                       "separator and follows FIC101/PV/EUHI from the object FIC101 found below NODE; a NodeId\n"
                       "holding {item}, such as \"ns=2;s=Channel1.{item}\", is that node.\n"
                       "The server's certificate must be in the trust list (%1);\n"
                       "an unknown one is refused with its thumbprint, which --trust-server accepts. A password is\n"
                       "never taken on the command line: it is read from --password-file FILE, from the variable\n"
                       "TAGFILEGEN_OPC_PASSWORD, or asked on the terminal. Ctrl+C cancels a walk or a check.")
            .arg(DefaultTrustedFolderAsNamed()));
    // Help and version are plain options here, which the code answers itself after parsing,
    // because parse() does not act on them.
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows this help and exits."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Shows the version and exits."));
    // The last argument, the value's name, is what makes an option take a value. Options without
    // one, such as --dry-run, are mere switches.
    const QCommandLineOption separatorOption(
        QStringList{QStringLiteral("s"), QStringLiteral("separator")},
        QStringLiteral("The tag name separator (default \".\"); letters are made upper case."), QStringLiteral("SEP"));
    const QCommandLineOption defaultsOption(QStringList{QStringLiteral("d"), QStringLiteral("defaults")},
                                            QStringLiteral("The default values workbook (default: %1).")
                                                .arg(DefaultValuesPlacesText(ProgramFolderShownPath())),
                                            QStringLiteral("WORKBOOK"));
    const QCommandLineOption updateOption(
        QStringList{QStringLiteral("u"), QStringLiteral("update")},
        QStringLiteral("Updates the existing TAG file EXISTING for the tags of TAGLIST: kept tags keep their values."),
        QStringLiteral("EXISTING"));
    const QCommandLineOption dryRunOption(
        QStringLiteral("dry-run"),
        QStringLiteral("With --update or --set: reads everything and tells what would be written; writes nothing."));
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Checks the TAG file TAGFILE (.xlsx, .xls, .xlr or .csv) against the default values and, when "
                       "given, the tag list TAGLIST; writes nothing."),
        QStringLiteral("TAGFILE"));
    const QCommandLineOption csvOption(
        QStringLiteral("csv"),
        QStringLiteral("With --check: prints the findings as comma-separated text (a header row, then one finding a "
                       "row) for a spreadsheet."));
    const QCommandLineOption editsOption(
        QStringLiteral("edits"),
        QStringLiteral("With --check: adds an info finding for every value that differs from what a new TAG file "
                       "would hold."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(separatorOption);
    parser.addOption(defaultsOption);
    parser.addOption(updateOption);
    const QCommandLineOption noBackupOption(
        QStringLiteral("no-backup"),
        QStringLiteral("With --update or --set: keeps no backup of the file that OUTPUT replaces (by default it is "
                       "kept beside it, \".bak\" before its extension)."));
    // May be repeated, so it is read with values(), which gives every occurrence; value() would
    // give just the last one.
    const QCommandLineOption setOption(
        QStringLiteral("set"),
        QStringLiteral("Puts VALUE into the row of PARAMETER of the TAG file TAGFILE, for every tag or those of "
                       "--tags; may be given more than once (a later value of one parameter wins)."),
        QStringLiteral("PARAMETER=VALUE"));
    const QCommandLineOption tagsOption(
        QStringLiteral("tags"),
        QStringLiteral("With --set or --browse: only the tags whose names match PATTERN (\"*\" any characters, "
                       "\"?\" one; letter case counts)."),
        QStringLiteral("PATTERN"));
    const QCommandLineOption browseOption(
        QStringLiteral("browse"),
        QStringLiteral("Walks the OPC UA server at URL for tags and writes them to the tag list OUTPUT.ini."),
        QStringLiteral("URL"));
    const QCommandLineOption serverOption(
        QStringLiteral("server"),
        QStringLiteral("With --check: looks up and reads every OPC item of the TAG file on the OPC UA server at URL."),
        QStringLiteral("URL"));
    const QCommandLineOption fromOption(
        QStringLiteral("from"),
        QStringLiteral("With --browse or --server: where the walk starts, a NodeId (ns=2;s=Plant) or a browse path "
                       "(Objects/Plant/Area1); default the Objects folder."),
        QStringLiteral("NODE"));
    const QCommandLineOption itemsOption(
        QStringLiteral("items"),
        QStringLiteral("With --server: how an item becomes a node: auto (default), path, or a NodeId holding {item}."),
        QStringLiteral("TEMPLATE"));
    const QCommandLineOption securityOption(
        QStringLiteral("security"), QStringLiteral("The security mode: None (default), Sign or SignAndEncrypt."),
        QStringLiteral("MODE"));
    const QCommandLineOption policyOption(
        QStringLiteral("policy"),
        QStringLiteral("The security policy (Basic256Sha256, Aes128_Sha256_RsaOaep, Aes256_Sha256_RsaPss); default "
                       "the strongest the server offers."),
        QStringLiteral("POLICY"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("The user name of the session; default anonymous."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption passwordFileOption(
        QStringLiteral("password-file"), QStringLiteral("With --user: the file whose first line is the password."),
        QStringLiteral("FILE"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("timeout"),
        QStringLiteral("Seconds to wait for the connection and for each answer of the server (default 30)."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption trustOption(
        QStringLiteral("trust-server"),
        QStringLiteral("Trusts the server certificate with this SHA-1 thumbprint (as a refusal shows it) from now on."),
        QStringLiteral("THUMBPRINT"));
    parser.addOption(browseOption);
    parser.addOption(serverOption);
    parser.addOption(fromOption);
    parser.addOption(itemsOption);
    parser.addOption(securityOption);
    parser.addOption(policyOption);
    parser.addOption(userOption);
    parser.addOption(passwordFileOption);
    parser.addOption(timeoutOption);
    parser.addOption(trustOption);
    parser.addOption(dryRunOption);
    parser.addOption(noBackupOption);
    parser.addOption(checkOption);
    parser.addOption(csvOption);
    parser.addOption(editsOption);
    parser.addOption(setOption);
    parser.addOption(tagsOption);
    // These declarations only feed the help text. The parser does not check how many positional
    // arguments came, so each mode counts them itself further down.
    parser.addPositionalArgument(QStringLiteral("TAGLIST"), QStringLiteral("The tag list file (*.ini)."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The TAG file to write."));
    parser.addPositionalArgument(QStringLiteral("TAGFILE"), QStringLiteral("With --set: the TAG file to change."));

    // parse() reports a failure to the caller, where process() would print the error and exit the
    // process itself.
    if (!parser.parse(arguments)) return UsageError(err, parser.errorText());
    // The parser takes the argument after an option that needs a value whatever it is, so that
    // "--check --csv FILE" would check a file named "--csv".
    const QList<QCommandLineOption> allOptions = {
        helpOption,     versionOption,      separatorOption, defaultsOption, updateOption,   dryRunOption,
        noBackupOption, checkOption,        csvOption,       editsOption,    setOption,      tagsOption,
        browseOption,   serverOption,       fromOption,      itemsOption,    securityOption, policyOption,
        userOption,     passwordFileOption, timeoutOption,   trustOption};
    // Lists every option that takes a value. A new one needs an entry both here and in allOptions,
    // or a forgotten value would silently swallow the option after it. This runs before --help is
    // looked at, because in "--check --help" the parser has taken "--help" as the file name.
    for (const ValueOption& valueOption :
         {ValueOption{checkOption, "the TAG file to check"},
          ValueOption{updateOption, "the existing TAG file to update"},
          ValueOption{defaultsOption, "the default values workbook"},
          ValueOption{separatorOption, "the tag name separator"}, ValueOption{setOption, "PARAMETER=VALUE"},
          ValueOption{tagsOption, "a pattern of tag names"}, ValueOption{browseOption, "the server's URL"},
          ValueOption{serverOption, "the server's URL"}, ValueOption{fromOption, "a node"},
          ValueOption{itemsOption, "a template"}, ValueOption{securityOption, "a security mode"},
          ValueOption{policyOption, "a security policy"}, ValueOption{userOption, "a user name"},
          ValueOption{passwordFileOption, "a file"}, ValueOption{timeoutOption, "seconds"},
          ValueOption{trustOption, "a thumbprint"}}) {
        // All values are tested, as --set can come several times; an option that was not given has
        // none. For "--check --csv" the message reads: --check needs the TAG file to check, not
        // "--csv". The long name is the last one of an option, since the short one is declared
        // first. The three texts are filled in by a single arg call, so a "%1" typed by the user
        // is not replaced in turn.
        for (const QString& value : parser.values(valueOption.option)) {
            if (IsOptionSpelling(value, allOptions))
                return UsageError(
                    err, QStringLiteral("--%1 needs %2, not \"%3\"")
                             .arg(valueOption.option.names().constLast(), QLatin1String(valueOption.needs), value));
        }
    }
    // Answered before the tests of combinations and counts, so asking for help works beside an
    // otherwise incomplete command line. It goes to out with status 0, as it was asked for.
    if (parser.isSet(helpOption)) {
        // Trimmed because PrintLine adds the closing newline itself.
        PrintLine(out, Usage(parser).trimmed());
        return kSuccess;
    }
    if (parser.isSet(versionOption)) {
        // TFG_VERSION must expand to a string literal, as QStringLiteral takes nothing else.
        PrintLine(out, QStringLiteral("tagfilegen %1").arg(QStringLiteral(TFG_VERSION)));
        return kSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    const bool check = parser.isSet(checkOption);
    const bool update = parser.isSet(updateOption);
    const bool set = parser.isSet(setOption);
    // Keeps the pairs in the order of the command line, with repeated parameters left in, so that
    // the command can tell which value came later.
    std::vector<ParameterValue> values;
    for (const QString& value : parser.values(setOption)) {
        const std::optional<ParameterValue> split = SplitSetValue(value);
        if (!split) return UsageError(err, QStringLiteral("--set needs PARAMETER=VALUE, not \"%1\"").arg(value));
        values.push_back(*split);
    }
    const bool browse = parser.isSet(browseOption);
    const bool server = parser.isSet(serverOption);
    // The values are matched to the fields by position, and nearly all are plain texts, so a
    // swapped pair would still compile: keep this order in step with ServerOptions. An option that
    // was not given arrives as an empty text. If both URLs are given the browse one is taken here,
    // but that combination is refused below.
    ServerOptions serverOptions{parser.value(browse ? browseOption : serverOption),
                                parser.value(securityOption),
                                parser.value(policyOption),
                                parser.value(userOption),
                                parser.value(passwordFileOption),
                                parser.value(timeoutOption),
                                parser.value(trustOption),
                                parser.value(fromOption),
                                parser.value(itemsOption),
                                parser.value(tagsOption)};
    // --tags is missing from this list on purpose, because --set takes it too; it has its own test
    // further down. Pointers are used so that the options are not copied.
    if (!browse && !server) {
        for (const QCommandLineOption* option : {&fromOption, &securityOption, &policyOption, &userOption,
                                                 &passwordFileOption, &timeoutOption, &trustOption, &itemsOption}) {
            if (parser.isSet(*option))
                return UsageError(err,
                                  QStringLiteral("--%1 needs --browse or --server").arg(option->names().constLast()));
        }
    }
    // This branch ends in a return on every path. What follows can therefore take it that --browse
    // was not given.
    if (browse) {
        if (server || check || update || set || parser.isSet(dryRunOption) || parser.isSet(noBackupOption) ||
            parser.isSet(csvOption) || parser.isSet(editsOption) || parser.isSet(itemsOption))
            return UsageError(err,
                              QStringLiteral("--browse goes with --from, --tags, --defaults and the server options "
                                             "only"));
        // The single positional argument is the file to write, unlike in the create and update
        // modes, where the tag list comes first and is read.
        if (positional.size() != 1) return UsageError(err, QStringLiteral("expected OUTPUT.ini after --browse URL"));
        if (LowerCaseExtension(positional[0]) != QLatin1String(".ini"))
            return UsageError(err, QStringLiteral("the tag list file must end in \".ini\": ") + positional[0]);
        // SettingsOf gives nothing when the options do not make valid settings and leaves the
        // reason in why, which then becomes the usage error.
        QString why;
        const std::optional<ConnectionSettings> settings = SettingsOf(serverOptions, why);
        if (!settings) return UsageError(err, why);
        // The tag rule's PV item is the default values workbook's, when there is one.
        QString pvItem = QStringLiteral("PV");
        // Browsing has no tag list or TAG file to name, so both paths are empty. This interface
        // serves to find the program folder and to take the workbook reader's messages; the last
        // argument says that err is no terminal.
        TerminalUserInterface quiet(QString(), QString(), ".", out, err, false);
        const QString workbook = parser.isSet(defaultsOption) ? AbsoluteShownPath(parser.value(defaultsOption))
                                                              : DefaultValuesWorkbookToRead(quiet.ProgramFolder());
        // Without a file at that path the item stays "PV". A workbook that exists but cannot be
        // read ends the run, since going on with "PV" could look for the wrong item.
        if (QFileInfo(workbook).isFile()) {
            if (!ReadDefaultValuesWorkbook(workbook, quiet)) return kFailure;
            // Looked at only after the read has succeeded, as the table is process-wide and the
            // read is what fills it. Its texts are ANSI, hence the conversion. The first default
            // value is the PV item, and the part before its first "." counts: "PV.VALUE" gives
            // "PV", and a text without a "." is taken whole.
            const QString item = FromAnsi(TheDefaultParameterTable().DefaultValues[0]).trimmed();
            if (!item.isEmpty()) pvItem = item.section(u'.', 0, 0);
        }
        // Set this late because the item is known only once the workbook has been read; the
        // connection settings above were made without it.
        serverOptions.pvItem = pvItem;
        return BrowseToTagList(*settings, serverOptions, AbsoluteShownPath(positional[0]), out, err, errIsTerminal);
    }
    if (server && !check) return UsageError(err, QStringLiteral("--server needs --check"));
    // An --items without --server has been refused above, so the template tested here belongs to a
    // server check.
    if (parser.isSet(itemsOption) && !IsItemTemplate(parser.value(itemsOption)))
        return UsageError(err, QStringLiteral("--items needs auto, path or a NodeId holding {item}, not \"%1\"")
                                   .arg(parser.value(itemsOption)));
    // Stays empty without --server, and later decides whether the check also looks the items up on
    // the server.
    std::optional<ConnectionSettings> serverSettings;
    if (server) {
        QString why;
        serverSettings = SettingsOf(serverOptions, why);
        if (!serverSettings) return UsageError(err, why);
    }
    // With browsing already dealt with, --set is the one mode left that takes a pattern.
    if (parser.isSet(tagsOption) && !set) return UsageError(err, QStringLiteral("--tags needs --set or --browse"));
    if (set && (update || check)) return UsageError(err, QStringLiteral("--set cannot go with --update or --check"));
    if (!check && (parser.isSet(csvOption) || parser.isSet(editsOption)))
        return UsageError(err, QStringLiteral("--csv and --edits need --check"));
    // The tag list is optional for a check, so its extension is tested here only when it was
    // given; the general test further down leaves this mode out.
    if (check) {
        if (update || parser.isSet(dryRunOption))
            return UsageError(err, QStringLiteral("--check cannot go with --update or --dry-run"));
        if (positional.size() > 1) return UsageError(err, QStringLiteral("expected at most TAGLIST after --check"));
        if (!positional.isEmpty() && LowerCaseExtension(positional[0]) != QLatin1String(".ini"))
            return UsageError(err, QStringLiteral("the tag list file must end in \".ini\": ") + positional[0]);
    }
    // One file is changed in place, two are source and result.
    if (set && (positional.isEmpty() || positional.size() > 2))
        return UsageError(err, QStringLiteral("expected TAGFILE and at most OUTPUT with --set"));
    // Creating and updating both need exactly a tag list and an output; the existing file of an
    // update is the value of --update, not a positional argument.
    if (!check && !set && positional.size() != 2) return UsageError(err, QStringLiteral("expected TAGLIST and OUTPUT"));
    // With --set the first file is the TAG file to change, and the output defaults to it.
    const QString tagList = set ? QString() : positional.value(0);
    const QString tagFile = set ? positional.value(0) : QString();
    // "--set A=1 X.csv" gives X.csv as both source and output, while "--set A=1 X.csv Y.csv"
    // writes to Y.csv. value() answers an empty text for a missing position where operator[] would
    // need one to exist, so a check ends up with an empty output.
    const QString output = set ? positional.value(1, tagFile) : positional.value(1);
    if (!check && !set && LowerCaseExtension(tagList) != QLatin1String(".ini"))
        return UsageError(err, QStringLiteral("the tag list file must end in \".ini\": ") + tagList);
    // Creating a file has no dry run, and a check writes nothing anyway and has refused the option
    // above.
    if (parser.isSet(dryRunOption) && !update && !set)
        return UsageError(err, QStringLiteral("--dry-run needs --update or --set"));
    if (parser.isSet(noBackupOption) && !update && !set)
        return UsageError(err, QStringLiteral("--no-backup needs --update or --set"));

    // The separator goes through SeparatorFieldText only when the user gave one; the default needs
    // no adjusting.
    const QString separator =
        parser.isSet(separatorOption) ? SeparatorFieldText(parser.value(separatorOption)) : QStringLiteral(".");
    // Each file as the user names it on this system: every message names it so.
    const auto absolute = [](const QString& path) { return path.isEmpty() ? path : AbsoluteShownPath(path); };
    // Empty paths stay empty instead of turning into the current folder: --set has no tag list,
    // and a check has no output and perhaps no list.
    TerminalUserInterface ui(absolute(tagList), absolute(output), ToAnsi(separator), out, err, errIsTerminal);
    // Needs ui to exist already, since the program folder in which the workbook is looked for by
    // default comes from it.
    const QString defaults = parser.isSet(defaultsOption) ? absolute(parser.value(defaultsOption))
                                                          : DefaultValuesWorkbookToRead(ui.ProgramFolder());
    // Must come before UpdateTagFile runs, which is given no path of the existing file among its
    // arguments.
    if (update) ui.SetExistingTagFilePath(absolute(parser.value(updateOption)));
    // Whatever a command throws from here on becomes one message on err and the status 1.
    try {
        if (check) {
            // The findings go to out, apart from the messages on err, so the output of --csv can
            // be redirected to a file without them.
            TerminalCheckReport view(absolute(parser.value(checkOption)), parser.isSet(csvOption),
                                     parser.isSet(editsOption), out);
            CheckOptions options;
            // Left unset without a TAGLIST, which is how the check learns that there is no list to
            // compare with.
            if (!tagList.isEmpty()) options.tagListPath = absolute(tagList);
            options.showEdits = parser.isSet(editsOption);
            if (serverSettings) {
                ItemRule rule;
                // Assigned only when --items was given, so the rule otherwise keeps its own
                // default and not an empty template. The starting node, in contrast, is passed on
                // even when empty.
                if (parser.isSet(itemsOption)) rule.itemTemplate = parser.value(itemsOption);
                rule.from = parser.value(fromOption);
                // The server part is handed over as a step that CheckTagFile runs, so its findings
                // reach the same view and count towards the same exit status.
                options.furtherCheck = ServerItemCheck(*serverSettings, rule, err, errIsTerminal);
            }
            return ExitStatus(CheckTagFile(ui, view, defaults, options));
        }
        if (set) {
            SetValuesRequest request;
            request.tagFilePath = absolute(tagFile);
            request.outputPath = absolute(output);
            // Moved, as nothing reads values after this; the other modes do not use it.
            request.values = std::move(values);
            // Without --tags the request keeps its default pattern, which stands for all tags; an
            // empty pattern is therefore passed only if the user typed one.
            if (parser.isSet(tagsOption)) request.tagPattern = parser.value(tagsOption);
            request.mode = parser.isSet(dryRunOption) ? UpdateMode::DryRun : UpdateMode::Write;
            request.backup = parser.isSet(noBackupOption) ? UpdateBackup::None : UpdateBackup::Keep;
            return ExitStatus(SetTagValues(ui, defaults, request));
        }
        // --dry-run and --no-backup cannot reach this call, since both were refused above without
        // --update or --set.
        if (!update) return ExitStatus(CreateTagFile(ui, defaults));
        return ExitStatus(UpdateTagFile(ui, defaults,
                                        parser.isSet(dryRunOption) ? UpdateMode::DryRun : UpdateMode::Write,
                                        parser.isSet(noBackupOption) ? UpdateBackup::None : UpdateBackup::Keep));
    } catch (const Exception& e) {
        // The progress bar is ended first, so that the message starts on a line of its own. A
        // refused automation call arrives here too, as EOleSysError is an Exception.
        ui.FinishBar();
        PrintLine(err, e.Message());
        return kFailure;
    } catch (const std::exception& e) {
        ui.FinishBar();
        // what() gives bytes in the system's local encoding, so they are converted, while
        // Message() above is already Unicode text.
        PrintLine(err, QString::fromLocal8Bit(e.what()));
        return kFailure;
    }
}
