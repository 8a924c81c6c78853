#pragma once

#include <functional>

class IconButton;
class QScrollArea;
class QWidget;

// Small pieces the list screens share.
namespace ScreenParts {

// A vertical scroll area around `content` with no frame and no background of its own,
// so the screen's picture shows through.
QScrollArea* transparentScroll(QWidget* content, QWidget* parent = nullptr);
// A thin grey line across a card or pop-up.
QWidget* divider(QWidget* parent = nullptr);
// The white edit icon and the red delete icon of a list row, with their hover hints.
IconButton* editIcon(std::function<void()> onTap, QWidget* parent = nullptr);
IconButton* deleteIcon(std::function<void()> onTap, QWidget* parent = nullptr);

}  // namespace ScreenParts
