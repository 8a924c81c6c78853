#include "ClearScrollArea.h"

ClearScrollArea::ClearScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    // The sheet before the content: the content then takes its style once.
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);  // setWidget turned it on
}
