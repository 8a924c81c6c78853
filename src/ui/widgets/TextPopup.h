#pragma once

#include <QString>

class PopupOverlay;
class QWidget;

// A small pop-up in the pop-up presenter: a title with a close symbol, a line, and a
// centred text in `colour`. The content's objectName is the title, the text's
// `textName`, and `below` (when given) under the text. Used where a tapped cell
// shows what it holds in full.
PopupOverlay* showTextPopup(QWidget* context, const QString& title, const QString& text,
                            const QString& colour = QStringLiteral("#FFFFFF"),
                            const QString& textName = QStringLiteral("text"),
                            QWidget* below = nullptr);
