#pragma once

#include <QScrollArea>

// A scroll area that scrolls `content` up and down over the screen's background: no
// frame, nothing painted behind the content, no horizontal scroll bar (the content
// follows the width).
class ClearScrollArea : public QScrollArea {
    Q_OBJECT
  public:
    explicit ClearScrollArea(QWidget* content, QWidget* parent = nullptr);
};
