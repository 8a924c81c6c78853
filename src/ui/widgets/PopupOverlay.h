#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// How a pop-up behaves; the confirmation dialog, the pop-up presenter and the date
// picker differ only in these.
struct PopupBehaviour {
    int backdropAlpha = 178;  // black backdrop, 0..255
    int growMs = 500;         // grow and fade-in time; 0 shows at once
    bool closeOnBackdropTap = true;
    bool closeOnEscape = true;
};

// A pop-up drawn inside its window: a child that covers the whole top-level window,
// paints the translucent backdrop and holds one card in its centre. While it is open
// no mouse or keyboard input reaches anything beneath it, Tab cycles only through its
// own controls, and it follows the window's size. Pop-ups opened from a pop-up stack
// on top of it. close() removes it (it deletes itself); hold it in a QPointer.
class PopupOverlay : public QWidget {
    Q_OBJECT
  public:
    // Shows `card` centred over the window of `context` and takes ownership of it.
    static PopupOverlay* open(QWidget* context, QWidget* card, const PopupBehaviour& behaviour);
    ~PopupOverlay() override;

    QWidget* card() const { return m_card; }
    bool isAnimating() const;
    // Ends the grow animation at once (used when the window changes size meanwhile).
    void finishAnimation();

  signals:
    // Emitted once, when the pop-up goes away for whatever reason.
    void closed();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    PopupOverlay(QWidget* window, QWidget* card, const PopupBehaviour& behaviour);

    void placeCard();
    void startGrowing();
    QList<QWidget*> focusableInside() const;

    friend class ModalInputGuard;
    // Takes focus into the pop-up; called when input aimed beneath it arrives.
    void focusInside();
    // A key that was aimed beneath the pop-up, redirected here.
    void keyFromBeneath(QKeyEvent* event);

    QWidget* m_card;
    PopupBehaviour m_behaviour;
    QPointer<QWidget> m_previousFocus;
    QVariantAnimation* m_animation = nullptr;
    QPixmap m_snapshot;  // the card as drawn, scaled while it grows
    qreal m_progress = 1.0;
    bool m_pressedOnBackdrop = false;
    bool m_closing = false;
};

// The topmost open pop-up of the window `context` belongs to, or nullptr.
PopupOverlay* topmostPopup(QWidget* context);
// Closes the topmost pop-up of that window; false when there was none.
bool closeTopmostPopup(QWidget* context);
// Closes every pop-up of that window, topmost first (used when all screens are replaced).
void closeAllPopups(QWidget* context);
