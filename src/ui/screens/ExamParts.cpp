/*
 * Paints three small parts of the examination page from a few stored values. The setters return
 * early when nothing changes; otherwise they store the new value and call update(), which queues a
 * repaint. The paint handlers only read state, so a value changed without its setter would stay
 * invisible until something else caused a repaint.
 */
#include "ExamParts.h"

#include <QPainter>

#include "widgets/AppColors.h"
#include "widgets/TextStyles.h"

AnswerSquare::AnswerSquare(const QString& name, std::function<void()> onTap, QWidget* parent)
    : TapButton(name, std::move(onTap), parent) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSide, kSide);
}

void AnswerSquare::setChosen(bool chosen) {
    if (chosen == m_chosen) {
        return;
    }
    m_chosen = chosen;
    update();
}

void AnswerSquare::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_chosen ? 4.0 : 1.5;
    // Half the pen is added to the margin of 5 because a stroke is centred on its path. On the 36
    // pixel square, a chosen box is 22 wide and an unchosen one 24.5, yet both measure 26 over the
    // border, so choosing an option does not make the square grow.
    const QRectF box =
        QRectF(rect()).adjusted(5 + pen / 2, 5 + pen / 2, -5 - pen / 2, -5 - pen / 2);
    QColor border = m_chosen ? AppColors::white : AppColors::grey;
    if (!m_chosen && (isHovered() || isDown())) {
        border = AppColors::white;
    }
    painter.setPen(QPen(border, pen));
    painter.setBrush(m_chosen ? AppColors::lightBlue : QColor(255, 255, 255, isHovered() ? 40 : 0));
    painter.drawRoundedRect(box, 3, 3);
}

PageBadge::PageBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageNumber"));
    setFixedSize(54, 54);
}

void PageBadge::setNumber(int number) {
    if (number == m_number) {
        return;
    }
    m_number = number;
    update();
}

void PageBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(AppColors::white, 2.0));
    painter.setBrush(AppColors::lightBlue);
    painter.drawEllipse(circle);
    painter.setPen(AppColors::white);
    // From 100 on the font is smaller, to leave room for the third digit in the circle.
    painter.setFont(Semibold::makeFont(m_number >= 100 ? 15 : 19));
    painter.drawText(circle, Qt::AlignCenter, QString::number(m_number));
}

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressStrip::setProgress(int done, int total) {
    if (done == m_done && total == m_total) {
        return;
    }
    m_done = done;
    m_total = total;
    update();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawRoundedRect(track, 3, 3);
    // Requiring a positive total also keeps the division below from dividing by zero; otherwise
    // only the pale track is drawn.
    if (m_total > 0 && m_done > 0) {
        QRectF filled = track;
        // The width is a qreal and is multiplied first, so no integer division occurs: 3 of 12 on
        // a 400 pixel track gives 100. A count above the total is capped at the full track.
        filled.setWidth(track.width() * qMin(m_done, m_total) / m_total);
        painter.setBrush(AppColors::lightBlue);
        painter.drawRoundedRect(filled, 3, 3);
    }
}
