#include <QIODevice>
#include <QStringEncoder>
#include <array>

#include "Classification.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "PlainErrors.h"
#include "UsersReader.h"

namespace {

// The lines of the list, encoded as UTF-8 into one buffer and handed to the output
// in large pieces: a list of a whole formation has hundreds of thousands of lines.
class LineWriter {
  public:
    explicit LineWriter(QTextStream& out) : m_out(out) { m_buffer.reserve(kPiece + kPiece / 4); }

    // One value of a tab-separated line: a tab or line break inside it is written
    // as an escape, so every soldier stays on one line with eight fields, and every
    // other control character as \xHH, so a stored value cannot drive the terminal.
    void field(QStringView value) {
        qsizetype from = 0;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char16_t c = value[i].unicode();
            if (c >= 0x20 && (c < 0x7f || c > 0x9f)) {
                continue;
            }
            text(value.sliced(from, i - from));
            if (c == u'\t' || c == u'\n' || c == u'\r') {
                m_buffer.append(c == u'\t' ? "\\t" : c == u'\n' ? "\\n" : "\\r");
            } else {
                static const char digits[] = "0123456789abcdef";
                const char escape[] = {'\\', 'x', digits[(c >> 4) & 0xf], digits[c & 0xf]};
                m_buffer.append(escape, sizeof escape);
            }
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
    // Text written as it is.
    void text(QStringView value) {
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + 3 * value.size());  // the most UTF-8 can need
        char* end = m_utf8.appendToBuffer(m_buffer.data() + at, value);
        m_buffer.truncate(end - m_buffer.constData());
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

    QTextStream& m_out;
    QByteArray m_buffer;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

// Soldiers labelled and printed at a time: small enough to stay in the processor's
// caches, large enough that handing batches between threads costs nothing.
constexpr qsizetype kBatch = 2048;

// What a line shows, and what its labels are worked out from.
const QStringList kColumns{"army_no", "rank", "name", "bn", "score", "ExamStatus", "jcoreview"};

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
        // The category rows first: the soldiers are then labelled a batch at a time,
        // exactly as the data page labels its rows, and printed while the next batch
        // is read.
        if (!provider.getcriteria()) {
            return failWith(
                io,
                QStringLiteral("cannot read the score categories: %1").arg(provider.lastError()));
        }
        const bool oneBattalion = parser.isSet(QStringLiteral("bn"));
        const QString bn = parser.value(QStringLiteral("bn"));

        LineWriter lines(io.out);
        bool headed = false;
        const auto head = [&] {
            if (!headed) {
                headed = true;
                lines.text(
                    QStringLiteral("army_no\trank\tname\tbn\tscore\tExamStatus\t"
                                   "self_evaluation\tsenior_jco_evaluation\n"));
            }
        };
        try {
            readUsersInBatches(
                *provider.database, AnswerLists::Skip, kColumns, kBatch, [&](UserList& soldiers) {
                    head();
                    if (oneBattalion) {
                        soldiers.removeIf([&](const UserPtr& u) { return u->bn != bn; });
                    }
                    using namespace Classification;
                    applyScoreLabels(soldiers, classifyScores(ScoreVariant::DataPage, soldiers,
                                                              provider.criteriaList));
                    applyReviewLabels(soldiers, classifyReviews(soldiers, provider.jcoReviewBands));
                    for (const UserPtr& u : std::as_const(soldiers)) {
                        const QString self = selfEvaluationText(*u, provider.criteriaList);
                        const std::array<const QString*, 8> fields{
                            &u->army_no, &u->rank,       &u->name, &u->bn,
                            &u->score,   &u->ExamStatus, &self,    &u->jcoCategory};
                        for (size_t i = 0; i < fields.size(); ++i) {
                            if (i > 0) {
                                lines.separator('\t');
                            }
                            lines.field(*fields[i]);
                        }
                        lines.separator('\n');
                    }
                    return true;
                });
        } catch (const std::exception& e) {
            lines.flush();
            return failWith(
                io, QStringLiteral("cannot read the personnel: %1").arg(PlainErrors::reason(e)));
        }
        head();
        lines.flush();
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
