// brevane-manpage: the manual page of brevane or brevane-cli, made at build time
// from the program's own help text, so the two never disagree.
//
//   brevane-manpage PROGRAM VERSION OUTPUT
//
// The help text has one shape (see usage() in src/cli/CliRun.cpp and kHelp in
// src/app/main.cpp): a title line
// "brevane-cli: what it is.", a "Usage:" line, sections opened by a line "Name:",
// entries indented by two blanks with their details indented by six, where a
// detail that starts with "--" is an option of the entry, and one-line sections
// "Name: text".
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

// Text safe in a roff line: backslashes written out, no control line by accident.
QString escaped(QString text) {
    text.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\''))) {
        text.prepend(QLatin1String("\\&"));
    }
    return text;
}

// "list [--bn NAME]": the command bold, options bold, placeholders in capitals
// italic, brackets plain.
QString synopsis(const QString& line, bool firstBold) {
    static const QRegularExpression placeholder(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    QString out;
    QString word;
    bool first = true;
    const auto flush = [&] {
        if (word.isEmpty()) {
            return;
        }
        QString text = escaped(word);
        if (word.startsWith(QLatin1Char('-'))) {
            text.replace(QLatin1Char('-'), QLatin1String("\\-"));
            out += QStringLiteral("\\fB%1\\fR").arg(text);
        } else if (first && firstBold) {
            out += QStringLiteral("\\fB%1\\fR").arg(text);
        } else if (placeholder.match(word).hasMatch()) {
            out += QStringLiteral("\\fI%1\\fR").arg(text);
        } else {
            out += text;
        }
        first = false;
        word.clear();
    };
    for (const QChar c : line) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('[') || c == QLatin1Char(']')) {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

// "--bn NAME  only the soldiers ..." as a tagged paragraph.
QString optionEntry(const QString& text) {
    const qsizetype gap = text.indexOf(QLatin1String("  "));
    const QString spelling = gap < 0 ? text : text.left(gap);
    const QString description = gap < 0 ? QString() : text.mid(gap).trimmed();
    return QStringLiteral(".TP\n%1\n%2\n").arg(synopsis(spelling, false), escaped(description));
}

QString manPage(const QString& help, const QString& version) {
    const QStringList lines = help.split(QLatin1Char('\n'));
    QString name = QStringLiteral("brevane-cli");
    QString what;
    QString page;
    bool inOptions = false;  // the option list of a command is open
    const auto closeOptions = [&] {
        if (inOptions) {
            page += QStringLiteral(".RE\n");
            inOptions = false;
        }
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (i == 0) {
            const qsizetype colon = line.indexOf(QLatin1String(": "));
            name = line.left(colon);
            what = line.mid(colon + 2).trimmed();
            if (what.endsWith(QLatin1Char('.'))) {
                what.chop(1);
            }
            continue;
        }
        if (line.trimmed().isEmpty()) {
            closeOptions();
            continue;
        }
        if (line.startsWith(QLatin1String("Usage: "))) {
            const QString usage = line.mid(7);
            page += QStringLiteral(".SH SYNOPSIS\n%1\n").arg(synopsis(usage, true));
            continue;
        }
        if (line.startsWith(QLatin1String("      "))) {
            const QString detail = line.trimmed();
            if (detail.startsWith(QLatin1String("--"))) {
                if (!inOptions) {
                    page += QStringLiteral(".RS\n");
                    inOptions = true;
                }
                page += optionEntry(detail);
            } else {
                page += escaped(detail) + QLatin1Char('\n');
            }
            continue;
        }
        if (line.startsWith(QLatin1String("  "))) {
            closeOptions();
            const QString entry = line.trimmed();
            if (entry.startsWith(QLatin1String("--"))) {
                page += optionEntry(entry);
            } else {
                page += QStringLiteral(".TP\n%1\n").arg(synopsis(entry, true));
            }
            continue;
        }
        // A section: "Commands:" alone, or "Exit status: text" on one line.
        closeOptions();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        QString heading = (colon < 0 ? line : line.left(colon)).toUpper();
        if (heading.startsWith(QLatin1String("OPTIONS"))) {
            heading = QStringLiteral("OPTIONS");
        }
        page += QStringLiteral(".SH \"%1\"\n").arg(heading);
        const QString rest = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        if (!rest.isEmpty()) {
            page += escaped(rest) + QLatin1Char('\n');
        }
    }
    closeOptions();

    return QStringLiteral(
               ".\\\" Made by brevane-manpage from \"%1 --help\"; edit the help text, "
               "not this file.\n"
               ".TH %2 1 \"\" \"%1 %3\" \"Brevane Support System\"\n"
               ".nh\n.ad l\n"
               ".SH NAME\n%1 \\- %4\n")
               .arg(name, name.toUpper(), version, escaped(what)) +
           page;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: brevane-manpage PROGRAM VERSION OUTPUT\n");
        return 2;
    }
    QProcess cli;
    cli.start(args[1], {QStringLiteral("--help")});
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0) {
        std::fprintf(stderr, "brevane-manpage: %s --help failed: %s\n", qPrintable(args[1]),
                     qPrintable(cli.errorString()));
        return 1;
    }
    const QString help = QString::fromUtf8(cli.readAllStandardOutput());
    if (!help.contains(QLatin1String("\nUsage: "))) {
        std::fprintf(stderr, "brevane-manpage: the help text has no Usage line\n");
        return 1;
    }
    QSaveFile out(args[3]);
    if (!out.open(QIODevice::WriteOnly) || out.write(manPage(help, args[2]).toUtf8()) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "brevane-manpage: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
