#pragma once

#include <QListView>
#include <QPointer>

class QStringListModel;

// The list that drops down under a drop-down or a search field. It is a child of the
// window (or of the pop-up the field sits in), not a window of its own, so it takes no
// focus: the field keeps the keyboard and forwards the navigation keys to it. A press
// anywhere else closes it. It copes with very long lists: rows are not widgets.
class ChoiceList : public QListView {
    Q_OBJECT
  public:
    explicit ChoiceList(QWidget* anchor);

    void setItems(const QStringList& items);
    QStringList items() const;
    qsizetype count() const;
    QString currentText() const;
    void setCurrentText(const QString& text);

    // Shows the list under the anchor (above it when there is no room below).
    void open();
    // With a floor the list always opens under the anchor and ends above the floor's top,
    // showing as many whole rows as fit there: it never covers the floor (the buttons
    // under a field).
    void setFloor(QWidget* floor) { m_floor = floor; }
    void dismiss();
    bool isOpen() const { return isVisible(); }

    // Up, Down, Page Up, Page Down, Home, End move the highlight, Enter picks, Escape
    // closes. True when the key was used.
    bool handleKey(QKeyEvent* event);

    static constexpr int kRowHeight = 36;
    static constexpr int kVisibleRows = 7;
    static constexpr int kFloorGap = 6;  // between the list and its floor

  signals:
    void picked(const QString& text);
    void dismissed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* host() const;
    void place();
    void moveHighlight(int steps);

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_floor;
    QStringListModel* m_model;
    bool m_watchingApp = false;
};
