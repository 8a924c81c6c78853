/*
 * Paints a box with the current value and an arrow, and drives a ChoiceList that uses the box as
 * its anchor. Clicks and keys open or close the list; while it is open, keys are offered to it
 * first. A picked text goes to the action and does not change the box: the shown value changes
 * only through setValue. The list moves out of the box when opened, so the box closes it on losing
 * focus or being hidden and deletes it at the end.
 */
#include "CustomDropdown.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "AppColors.h"
#include "Assets.h"
#include "ChoiceList.h"
#include "TextStyles.h"

namespace {
constexpr qreal kRadius = 6;
constexpr int kArrowBox = 28;

QFont valueFont() {
    return Regular::makeFont(14, QFont::Bold);
}
}  // namespace

CustomDropdown::CustomDropdown(const QString& value, const QStringList& options, Action action,
                               const QString& label, bool light, QWidget* parent)
    : QWidget(parent),
      m_value(value),
      m_options(options),
      m_action(std::move(action)),
      m_label(label),
      m_light(light),
      m_list(new ChoiceList(this)) {
    setObjectName(label);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(QString());
    m_list->setItems(m_options);
    connect(m_list, &ChoiceList::picked, this, &CustomDropdown::choose);
    // The border depends on whether the list is open, so the box is repainted however the list was
    // closed.
    connect(m_list, &ChoiceList::dismissed, this, qOverload<>(&QWidget::update));
}

CustomDropdown::~CustomDropdown() {
    // The open list lives in the window, not in this box.
    delete m_list.data();
}

// Does not run the action. The size hint counts the shown text, so a new value may change the
// layout too.
void CustomDropdown::setValue(const QString& value) {
    if (value == m_value) {
        return;
    }
    m_value = value;
    updateGeometry();
    update();
}

// The value is kept even if the new options lack it; the list then opens without a highlight.
void CustomDropdown::setOptions(const QStringList& options) {
    if (options == m_options) {
        return;
    }
    m_options = options;
    if (m_list) {
        m_list->setItems(m_options);
    }
    updateGeometry();
}

QString CustomDropdown::shownText() const {
    return m_value.isEmpty() ? QStringLiteral("Select ") + m_label : m_value;
}

void CustomDropdown::showList() {
    if (!m_list || !isEnabled()) {
        return;
    }
    // Filling the list resets its highlight, so the items go in before the current text is set.
    m_list->setItems(m_options);
    m_list->setCurrentText(m_value);
    m_list->open();
    update();
}

void CustomDropdown::hideList() {
    if (m_list) {
        m_list->dismiss();
    }
}

bool CustomDropdown::isListOpen() const {
    return m_list && m_list->isOpen();
}

void CustomDropdown::choose(const QString& text) {
    if (m_action) {
        // Runs a copy, which stays alive even if the action leads to this box being destroyed. No
        // member is touched after the call.
        auto action = m_action;
        action(text);
    }
}

QSize CustomDropdown::sizeHint() const {
    const QFontMetrics metrics(valueFont());
    int widest = metrics.horizontalAdvance(shownText());
    for (const QString& option : m_options) {
        widest = qMax(widest, metrics.horizontalAdvance(option));
    }
    // A widest text of 100 px gives 100 + 24 + 28 = 152. Texts count up to 420 px, so the hint
    // stops at 472 and longer ones are elided in painting.
    return {qMin(widest, 420) + 24 + kArrowBox, kHeight};
}

QSize CustomDropdown::minimumSizeHint() const {
    return {80, kHeight};
}

void CustomDropdown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    // Half a pixel in, so that a 1 px border drawn centred on the edge fills whole pixels and is
    // not cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_light) {
        QColor top = AppColors::lightBlue;
        QColor bottom = AppColors::lightBlue;
        top.setAlphaF(m_hovered ? 0.65f : 0.5f);
        bottom.setAlphaF(m_hovered ? 0.3f : 0.18f);
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(m_hovered ? AppColors::darkBlue.lighter(135) : AppColors::darkBlue);
    }
    // The thick light border covers both the focused box and the open list.
    const bool focused = hasFocus() || isListOpen();
    painter.setPen(
        QPen(focused ? AppColors::lightBlue.lighter(150) : AppColors::grey, focused ? 2.0 : 1.0));
    painter.drawRoundedRect(box, kRadius, kRadius);

    const QFont font = valueFont();
    painter.setFont(font);
    QColor textColour = AppColors::white;
    // The "Select ..." prompt is drawn slightly fainter than a real value.
    if (m_value.isEmpty()) {
        textColour.setAlphaF(0.8f);
    }
    painter.setPen(textColour);
    const QRectF textBox = box.adjusted(12, 0, -kArrowBox, 0);
    painter.drawText(
        textBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(shownText(), Qt::ElideRight, qRound(textBox.width())));

    const QRectF arrowBox(box.right() - kArrowBox, box.top(), kArrowBox - 6, box.height());
    const QPixmap arrow =
        Assets::iconPixmap(QStringLiteral("arrow-down"), 18, AppColors::white, devicePixelRatioF());
    if (!arrow.isNull()) {
        // Half of the 18 px icon is taken off the centre in both directions.
        const QRectF iconBox(arrowBox.center() - QPointF(9, 9), QSizeF(18, 18));
        painter.drawPixmap(iconBox.toRect(), arrow);
    } else {
        // Without the icon file a plain chevron marks the box as a drop-down.
        const QPointF c = arrowBox.center();
        QPainterPath chevron;
        chevron.moveTo(c + QPointF(-5, -2.5));
        chevron.lineTo(c + QPointF(0, 2.5));
        chevron.lineTo(c + QPointF(5, -2.5));
        QPen pen(AppColors::white, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // The brush of the box is still set and would fill the open chevron as a triangle.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }
}

void CustomDropdown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    // This toggle works because the list ignores presses on its anchor and so is still open here.
    if (isListOpen()) {
        hideList();
    } else {
        showList();
    }
}

void CustomDropdown::keyPressEvent(QKeyEvent* event) {
    // Enter, for instance, picks in an open list but opens a closed one, so the list has to come
    // first. A key it does not use while open goes on to QWidget rather than reopening it.
    if (isListOpen() && m_list->handleKey(event)) {
        event->accept();
        update();
        return;
    }
    const int key = event->key();
    const bool altDown = key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (!isListOpen() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                          key == Qt::Key_F4 || altDown || key == Qt::Key_Down)) {
        event->accept();
        showList();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Clicking a row does not lead here, as the list takes no focus.
void CustomDropdown::focusOutEvent(QFocusEvent* event) {
    hideList();
    update();
    QWidget::focusOutEvent(event);
}

void CustomDropdown::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void CustomDropdown::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

// The open list is a child of the window or pop-up, so hiding the box alone would leave it on
// screen.
void CustomDropdown::hideEvent(QHideEvent* event) {
    hideList();
    QWidget::hideEvent(event);
}
