#include <QIODevice>
#include <QStringEncoder>
#include <array>

#include "Classification.h"
#include "Cli.h"
#include "CommonProvider.h"

namespace {

// The lines of the list, encoded as UTF-8 into one buffer and handed to the output
// in large pieces: a list of a whole formation has hundreds of thousands of lines.
class LineWriter {
  public:
    explicit LineWriter(QTextStream& out) : m_out(out) { m_buffer.reserve(kPiece + kPiece / 4); }

    // One value of a tab-separated line: a tab or line break inside it is written
    // as an escape, so every soldier stays on one line with eight fields.
    void field(QStringView value) {
        qsizetype from = 0;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char16_t c = value[i].unicode();
            if (c != u'\t' && c != u'\n' && c != u'\r') {
                continue;
            }
            text(value.sliced(from, i - from));
            m_buffer.append(c == u'\t' ? "\\t" : c == u'\n' ? "\\n" : "\\r");
            from = i + 1;
        }
        text(value.sliced(from));
    }
    void separator(char c) {
        m_buffer.append(c);
        if (m_buffer.size() >= kPiece) {
            flush();
        }
    }
    void flush() {
        if (QIODevice* device = m_out.device()) {
            m_out.flush();
            device->write(m_buffer);
        } else {
            m_out << QString::fromUtf8(m_buffer);
        }
        m_buffer.truncate(0);
    }

  private:
    static constexpr qsizetype kPiece = 1 << 20;

    void text(QStringView value) {
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + 3 * value.size());  // the most UTF-8 can need
        char* end = m_utf8.appendToBuffer(m_buffer.data() + at, value);
        m_buffer.truncate(end - m_buffer.constData());
    }

    QTextStream& m_out;
    QByteArray m_buffer;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

}  // namespace

Command listCommand() {
    Command c;
    c.name = QStringLiteral("list");
    c.summary = QStringLiteral(
        "Print every soldier in id order with the self-evaluation and review labels of the "
        "data page, tab-separated, after a header line.");
    c.options = {QCommandLineOption(QStringLiteral("bn"),
                                    QStringLiteral("only the soldiers of this battalion (exact)"),
                                    QStringLiteral("NAME"))};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        auto read = readAllSoldiers(provider, io);
        if (!read) {
            return static_cast<int>(ExitFailed);
        }
        UserList soldiers = std::move(*read);
        if (parser.isSet(QStringLiteral("bn"))) {
            const QString bn = parser.value(QStringLiteral("bn"));
            soldiers.removeIf([&](const UserPtr& u) { return u->bn != bn; });
        }

        // Labelled exactly as the data page labels its rows.
        provider.userList = soldiers;
        if (!provider.getscorevalue()) {
            return failWith(
                io,
                QStringLiteral("cannot read the score categories: %1").arg(provider.lastError()));
        }
        provider.jcoreviewvalue(soldiers);

        io.out << "army_no\trank\tname\tbn\tscore\tExamStatus\tself_evaluation\t"
                  "senior_jco_evaluation\n";
        LineWriter lines(io.out);
        for (const UserPtr& u : std::as_const(soldiers)) {
            const QString self = Classification::selfEvaluationText(*u);
            const std::array<const QString*, 8> fields{&u->army_no, &u->rank,       &u->name,
                                                       &u->bn,      &u->score,      &u->ExamStatus,
                                                       &self,       &u->jcoCategory};
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i > 0) {
                    lines.separator('\t');
                }
                lines.field(*fields[i]);
            }
            lines.separator('\n');
        }
        lines.flush();
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
