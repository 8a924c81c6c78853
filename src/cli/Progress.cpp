#include "Progress.h"

#include <sqlite3.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>

namespace {

// A progress line is on the terminal now.
bool g_lineShown = false;
// Output or a message was written: no more progress lines.
bool g_silenced = false;

// Milliseconds between two redraws: often enough to look alive, rare enough to
// cost nothing.
constexpr qint64 kRedraw = 200;

int onSqliteSteps(void* context) {
    static_cast<Progress*>(context)->update(0, 0);
    return 0;  // never interrupts the work
}

}  // namespace

Progress::Progress(QString what) : m_what(std::move(what)), m_shown(::isatty(STDERR_FILENO) == 1) {
    m_clock.start();
}

Progress::~Progress() {
    if (m_watched) {
        sqlite3_progress_handler(m_watched, 0, nullptr, nullptr);
    }
    silenceLine();
}

void Progress::silenceLine() {
    if (g_lineShown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        g_lineShown = false;
    }
}

void Progress::silence() {
    silenceLine();
    g_silenced = true;
}

void Progress::update(qint64 done, qint64 total) {
    if (!m_shown || g_silenced) {
        return;
    }
    const qint64 now = m_clock.elapsed();
    // The first second shows nothing: short work needs no progress.
    if (now < 1000 || (m_lastShown >= 0 && now - m_lastShown < kRedraw)) {
        return;
    }
    m_lastShown = now;
    if (total > 0) {
        show(QStringLiteral("%1: %2 %")
                 .arg(m_what)
                 .arg(std::clamp<qint64>(done * 100 / total, 0, 100)));
    } else {
        show(QStringLiteral("%1: %2 s").arg(m_what).arg(now / 1000));
    }
}

void Progress::watch(sqlite3* database) {
    if (!m_shown || !database) {
        return;
    }
    m_watched = database;
    sqlite3_progress_handler(database, 20000, &onSqliteSteps, this);
}

void Progress::show(const QString& text) {
    if (g_lineShown && text == m_lastText) {
        return;
    }
    m_lastText = text;
    std::fprintf(stderr, "\r%s\033[K", text.toLocal8Bit().constData());
    std::fflush(stderr);
    g_lineShown = true;
}
