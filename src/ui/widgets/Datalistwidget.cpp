/*
 * Shows one table cell that holds either a text label or a widget passed in, and turns a click or
 * key press into a call of the tap action. The constructor settles which kind it is: without a
 * label, m_label stays null, text() is empty and the setters do nothing. A click counts once press
 * and release have both landed on the cell, with m_pressed carrying the state between them.
 */
#include "Datalistwidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "AppColors.h"
#include "CellShape.h"
#include "HexColor.h"
#include "TextStyles.h"

namespace {
QString shownLabel(const std::optional<QString>& label) {
    return label.value_or(QStringLiteral("N/A"));
}
}  // namespace

Datalistwidget::Datalistwidget(int position, Options options, QWidget* parent)
    : QWidget(parent), m_position(position), m_onTap(std::move(options.onTap)) {
    setFixedHeight(CellShape::kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    if (options.iswedget) {
        if (options.child) {
            // Adding the child to the layout makes this cell its parent, so it is deleted with the
            // cell. With no child given the cell stays empty.
            layout->addWidget(options.child, 0, options.alignment);
        }
    } else {
        m_label = new Semibold(shownLabel(options.label), {.size = options.textsize,
                                                           .colour = options.txtcolor,
                                                           .maxLines = options.lines,
                                                           .start = options.isstart});
        Qt::Alignment horizontal = options.alignment & Qt::AlignHorizontal_Mask;
        // `isstart` overrides the horizontal alignment asked for.
        if (options.isstart) {
            horizontal = Qt::AlignLeft;
        }
        m_label->setAlignment(horizontal | Qt::AlignVCenter);
        m_label->setWordsKeptWhole(true);
        layout->addWidget(m_label);
    }
    if (!options.hint.isEmpty()) {
        setToolTip(options.hint);
    }
    // Tests the member, since the constructor has already moved the action out of `options`. Cells
    // without an action take no keyboard focus.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

// The corners depend on the position, so the cell has to be repainted.
void Datalistwidget::setPosition(int position) {
    m_position = position;
    update();
}

QString Datalistwidget::text() const {
    return m_label ? m_label->text() : QString();
}

void Datalistwidget::setLabel(const std::optional<QString>& label) {
    if (m_label) {
        m_label->setText(shownLabel(label));
    }
}

void Datalistwidget::setTextColour(const QString& colour) {
    if (m_label) {
        m_label->setColour(HexColor(colour));
    }
}

void Datalistwidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::darkBlue);
    const QRectF box(rect());
    painter.drawPath(CellShape::path(box, m_position));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppColors::lightBlue.lighter(150), 2.0));
        painter.drawPath(CellShape::path(box.adjusted(2, 2, -2, -2), m_position));
    }
}

void Datalistwidget::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and cells without an action, go to the base class, which ignores the press so
    // that the parent can have it.
    m_pressed = m_onTap && event->button() == Qt::LeftButton;
    if (m_pressed) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Datalistwidget::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the cell cancels the tap. The flag is cleared before the action runs, as
    // the action may delete this cell.
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap) {
        // A local copy keeps the function alive while it runs, even if it destroys the cell. No
        // member may be touched after the call.
        auto action = m_onTap;
        action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Datalistwidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (m_onTap && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        auto action = m_onTap;
        action();
        return;
    }
    QWidget::keyPressEvent(event);
}
