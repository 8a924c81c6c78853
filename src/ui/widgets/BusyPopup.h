#pragma once

#include <QPointer>
#include <QWidget>

class PopupOverlay;
class Regular;

// The pop-up of work under way that cannot be stopped (a file of every soldier being
// written, all data being deleted): its title, the turning progress indicator and a
// line that says how far the work has got, when that is known ("rowsDone"). Neither a
// tap beside it nor Escape closes it; the work closes it when it ends. Nothing beneath
// it takes input meanwhile, while the window itself keeps answering.
class BusyPopup : public QWidget {
    Q_OBJECT
  public:
    // Shows the pop-up over the window of `context`.
    static BusyPopup* open(QWidget* context, const QString& title);

    void setLine(const QString& text);
    QString line() const;
    // Closes the pop-up (and deletes it).
    void closePopup();

  private:
    explicit BusyPopup(const QString& title);

    Regular* m_line;
    QPointer<PopupOverlay> m_popup;
};
