#pragma once

#include <QColor>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

// The bar across the bottom of a window that shows one notice at a time. Each window
// has at most one (objectName "notice"); notices raised while one is on show wait in
// its queue and follow in order once it has gone.
//
// A notice belongs to the screen that raised it: when another screen comes on show,
// that screen's notices go, the one on show and those waiting, except a notice raised
// by the very action that changed the screen (a result announced on the way out,
// "REVIEW SUBMITED SUCCESSFULLY" then back to the list). The same notice raised again
// while it is on show or waiting is not queued a second time: it stays on show for
// its full time from the latest.
class NoticeBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
  public:
    // The bar of the window `context` belongs to, created on first use.
    static NoticeBar* of(QWidget* context);

    // `screen`: the screen that raises it (nullptr: the window itself; such a notice
    // stays whatever screen is on show).
    void enqueue(const QColor& colour, const QString& message, int durationMs,
                 QWidget* screen = nullptr);
    // `shown` came on show: the notices of other screens go (see above).
    void screenChanged(QWidget* shown);
    // Takes `message` away: off the bar at once when on show, out of the queue when
    // waiting (a notice about work under way, once the work is done).
    void withdraw(const QString& message);

    // The notice on show, "" when none.
    QString text() const { return m_showing ? m_current.message : QString(); }
    QColor colour() const { return m_current.colour; }
    // How long the notice on show stays, in milliseconds.
    int currentDuration() const { return m_current.durationMs; }
    qsizetype waiting() const { return m_queue.size(); }
    // The notice on show, then those waiting, in the order they will be shown.
    QStringList messages() const;

    static constexpr int kHeight = 48;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    explicit NoticeBar(QWidget* window);
    void showNext();
    void finishCurrent();
    void place();

    struct Notice {
        QColor colour;
        QString message;
        int durationMs = 0;
        bool ofScreen = false;     // raised by a screen rather than the window
        QPointer<QWidget> screen;  // that screen, while it lives
        bool fresh = true;         // raised in the turn of the event loop now running
    };
    // Whether `notice` goes when `shown` comes on show.
    static bool leavesWith(const Notice& notice, const QWidget* shown);
    void markFresh(Notice& notice);
    QQueue<Notice> m_queue;
    Notice m_current;
    bool m_showing = false;
    QTimer m_timer;
    QVariantAnimation* m_slide;
    qreal m_shown = 1.0;  // 0 below the window's edge, 1 fully in view
};
