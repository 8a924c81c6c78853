/*
 * Wraps a given widget in a painted box that acts as one button. The base class receives the
 * action and supplies the pressed, hover and focus states, which paintEvent() only reads to choose
 * the look. The child must not be null, and the layout makes the box its parent.
 */
#include "RoundedConatiner.h"

#include <QHBoxLayout>
#include <QPainter>

#include "AppColors.h"
#include "ButtonPainting.h"

namespace {
constexpr qreal kRadius = 12;
constexpr int kInset = 10;
}  // namespace

RoundedConatiner::RoundedConatiner(QWidget* child, int height, std::function<void()> onTap,
                                   QWidget* parent)
    : TapButton(QString(), std::move(onTap), parent), m_child(child) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kInset, 4, kInset, 4);
    layout->addWidget(child, 0, Qt::AlignCenter);
    // Without these two settings the child could take presses or keyboard focus meant for the box.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    child->setFocusPolicy(Qt::NoFocus);
}

QSize RoundedConatiner::sizeHint() const {
    const QSize inner = m_child->sizeHint();
    // The box is never narrower than it is high: at height 45, a child 20 wide gives 45, and one
    // 60 wide gives 80.
    return {qMax(inner.width() + 2 * kInset, height()), height()};
}

void RoundedConatiner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    ButtonPainting::drawDarkBox(painter, box, kRadius, isDown(), isHovered());
    if (showsFocusRing()) {
        ButtonPainting::drawFocusRing(painter, box, kRadius);
    }
}
