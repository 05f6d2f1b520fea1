#include "BatchTool.h"

#include "TerminalCheckReport.h"
#include "TerminalUserInterface.h"
#include "defaults/DefaultValuesWorkbookLocation.h"
#include "platform/ConsoleText.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "tagfile/CheckTagFileCommand.h"
#include "tagfile/CreateTagFileCommand.h"
#include "tagfile/FileNameExtension.h"
#include "tagfile/TagNameSeparator.h"
#include "tagfile/UpdateTagFileCommand.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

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
    help.remove(0, help.indexOf(QLatin1Char('\n')));
    return QStringLiteral(
               "Usage: tagfilegen [--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT\n"
               "       tagfilegen --update EXISTING [--dry-run] [--no-backup] [--separator SEP] [--defaults WORKBOOK] "
               "TAGLIST OUTPUT\n"
               "       tagfilegen --check TAGFILE [--csv] [--edits] [--separator SEP] [--defaults WORKBOOK] "
               "[TAGLIST]") +
           help;
}

// What an option that takes a value needs, as its usage error names it.
struct ValueOption {
    const QCommandLineOption& option;
    const char* needs;
};

// Whether an argument is the spelling of one of the options (long, with or without a value
// after "=", or short): given where an option's value belongs, it is wrong usage, not a value.
bool IsOptionSpelling(const QString& argument, const QList<QCommandLineOption>& options)
{
    for (const QCommandLineOption& option : options) {
        for (const QString& name : option.names()) {
            const QString spelled = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            if (argument == spelled || (name.size() > 1 && argument.startsWith(spelled + QLatin1Char('='))))
                return true;
        }
    }
    return false;
}

int ExitStatus(CommandOutcome outcome) { return outcome == CommandOutcome::Succeeded ? kSuccess : kFailure; }

int UsageError(FILE* err, const QString& text)
{
    PrintLine(err, QStringLiteral("tagfilegen: ") + text);
    PrintLine(err, QStringLiteral("Try 'tagfilegen --help' for more information."));
    return kUsage;
}
}  // namespace

int RunBatchTool(const QStringList& arguments, FILE* out, FILE* err, bool errIsTerminal)
{
    QCommandLineParser parser;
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
                       "read, 2 on wrong usage."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows this help and exits."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Shows the version and exits."));
    const QCommandLineOption separatorOption(
        QStringList{QStringLiteral("s"), QStringLiteral("separator")},
        QStringLiteral("The tag name separator (default \".\"); letters are made upper case."), QStringLiteral("SEP"));
    const QCommandLineOption defaultsOption(
        QStringList{QStringLiteral("d"), QStringLiteral("defaults")},
        QStringLiteral("The default values workbook (default: \"TAG File Default Values.xls\" beside the program, "
                       "else the user's copy in ~/.local/share/tagfilegen/, else the one shipped in "
                       "/usr/share/tagfilegen/)."),
        QStringLiteral("WORKBOOK"));
    const QCommandLineOption updateOption(
        QStringList{QStringLiteral("u"), QStringLiteral("update")},
        QStringLiteral("Updates the existing TAG file EXISTING for the tags of TAGLIST: kept tags keep their values."),
        QStringLiteral("EXISTING"));
    const QCommandLineOption dryRunOption(
        QStringLiteral("dry-run"),
        QStringLiteral("With --update: reads everything and tells what the update would do; writes nothing."));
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
        QStringLiteral("With --update: keeps no backup of the file that OUTPUT replaces (by default it is kept "
                       "beside it, \".bak\" before its extension)."));
    parser.addOption(dryRunOption);
    parser.addOption(noBackupOption);
    parser.addOption(checkOption);
    parser.addOption(csvOption);
    parser.addOption(editsOption);
    parser.addPositionalArgument(QStringLiteral("TAGLIST"), QStringLiteral("The tag list file (*.ini)."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The TAG file to write."));

    if (!parser.parse(arguments)) return UsageError(err, parser.errorText());
    // The parser takes the argument after an option that needs a value whatever it is, so that
    // "--check --csv FILE" would check a file named "--csv".
    const QList<QCommandLineOption> allOptions = {helpOption,   versionOption, separatorOption, defaultsOption,
                                                  updateOption, dryRunOption,  noBackupOption,  checkOption,
                                                  csvOption,    editsOption};
    for (const ValueOption& valueOption : {ValueOption{checkOption, "the TAG file to check"},
                                           ValueOption{updateOption, "the existing TAG file to update"},
                                           ValueOption{defaultsOption, "the default values workbook"},
                                           ValueOption{separatorOption, "the tag name separator"}}) {
        for (const QString& value : parser.values(valueOption.option)) {
            if (IsOptionSpelling(value, allOptions))
                return UsageError(
                    err, QStringLiteral("--%1 needs %2, not \"%3\"")
                             .arg(valueOption.option.names().constLast(), QLatin1String(valueOption.needs), value));
        }
    }
    if (parser.isSet(helpOption)) {
        PrintLine(out, Usage(parser).trimmed());
        return kSuccess;
    }
    if (parser.isSet(versionOption)) {
        PrintLine(out, QStringLiteral("tagfilegen %1").arg(QStringLiteral(TFG_VERSION)));
        return kSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    const bool check = parser.isSet(checkOption);
    if (!check && (parser.isSet(csvOption) || parser.isSet(editsOption)))
        return UsageError(err, QStringLiteral("--csv and --edits need --check"));
    if (check) {
        if (parser.isSet(updateOption) || parser.isSet(dryRunOption))
            return UsageError(err, QStringLiteral("--check cannot go with --update or --dry-run"));
        if (positional.size() > 1) return UsageError(err, QStringLiteral("expected at most TAGLIST after --check"));
        if (!positional.isEmpty() && LowerCaseExtension(positional[0]) != QLatin1String(".ini"))
            return UsageError(err, QStringLiteral("the tag list file must end in \".ini\": ") + positional[0]);
    }
    if (!check && positional.size() != 2) return UsageError(err, QStringLiteral("expected TAGLIST and OUTPUT"));
    const QString tagList = positional.value(0);
    const QString output = positional.value(1);
    if (!check && LowerCaseExtension(tagList) != QLatin1String(".ini"))
        return UsageError(err, QStringLiteral("the tag list file must end in \".ini\": ") + tagList);
    const bool update = parser.isSet(updateOption);
    if (parser.isSet(dryRunOption) && !update) return UsageError(err, QStringLiteral("--dry-run needs --update"));
    if (parser.isSet(noBackupOption) && !update) return UsageError(err, QStringLiteral("--no-backup needs --update"));

    const QString separator =
        parser.isSet(separatorOption) ? SeparatorFieldText(parser.value(separatorOption)) : QStringLiteral(".");
    const auto absolute = [](const QString& path) {
        return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    };
    TerminalUserInterface ui(absolute(tagList), absolute(output), ToAnsi(separator), out, err, errIsTerminal);
    const QString defaults = parser.isSet(defaultsOption) ? QFileInfo(parser.value(defaultsOption)).absoluteFilePath()
                                                          : DefaultValuesWorkbookToRead(ui.ProgramFolder());
    if (update) ui.SetExistingTagFilePath(QFileInfo(parser.value(updateOption)).absoluteFilePath());
    try {
        if (check) {
            TerminalCheckReport view(absolute(parser.value(checkOption)), parser.isSet(csvOption),
                                     parser.isSet(editsOption), out);
            CheckOptions options;
            if (!tagList.isEmpty()) options.tagListPath = absolute(tagList);
            options.showEdits = parser.isSet(editsOption);
            return ExitStatus(CheckTagFile(ui, view, defaults, options));
        }
        if (!update) return ExitStatus(CreateTagFile(ui, defaults));
        return ExitStatus(UpdateTagFile(ui, defaults,
                                        parser.isSet(dryRunOption) ? UpdateMode::DryRun : UpdateMode::Write,
                                        parser.isSet(noBackupOption) ? UpdateBackup::None : UpdateBackup::Keep));
    } catch (const Exception& e) {
        ui.FinishBar();
        PrintLine(err, e.Message());
        return kFailure;
    } catch (const std::exception& e) {
        ui.FinishBar();
        PrintLine(err, QString::fromLocal8Bit(e.what()));
        return kFailure;
    }
}
