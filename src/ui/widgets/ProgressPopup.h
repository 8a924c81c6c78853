#pragma once

#include <QPointer>
#include <QWidget>

class Buttonwithgradient;
class PopupOverlay;
class QProgressBar;
class Regular;

// The pop-up of a long operation that can be stopped: its title, a bar that fills
// as the work goes ("progress"), a line saying how far it has got ("rowsDone") and
// the button "CANCEL". Neither a tap beside it nor Escape closes it; the operation
// closes it when it ends. CANCEL only asks: cancelRequested() turns true, the
// button is disabled, and the operation stops when it next looks.
class ProgressPopup : public QWidget {
    Q_OBJECT
  public:
    // Shows the pop-up over the window of `context`; it goes with close().
    static ProgressPopup* open(QWidget* context, const QString& title);

    // `done` of `total` units of work (bytes, rows: the bar only shows the share).
    void setProgress(qint64 done, qint64 total);
    void setLine(const QString& text);
    // Past the point of no return (the work is being saved) CANCEL is disabled.
    void setCancellable(bool cancellable);

    bool cancelRequested() const { return m_cancelRequested; }
    QString line() const;
    int percent() const;

    // Closes the pop-up (and deletes it).
    void closePopup();

  signals:
    void cancelled();
    // The line and the bar changed: what the pop-up shows now.
    void progressed(const QString& line, int percent);

  private:
    explicit ProgressPopup(const QString& title);

    QProgressBar* m_bar;
    Regular* m_line;
    Buttonwithgradient* m_cancel;
    QPointer<PopupOverlay> m_popup;
    bool m_cancelRequested = false;
};
