/*
 * Builds a fixed column of picture, message and button in the constructor. The movie is loaded
 * only when its file exists and shown only when Qt can read it, so the message and the button work
 * without it.
 */
#include "Successpopup.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

#include "AppColors.h"
#include "Assets.h"
#include "Buttonwithgradient.h"
#include "RoundedPanel.h"
#include "TextStyles.h"

Successpopup::Successpopup(const QString& message, std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_message(message) {
    setObjectName(QStringLiteral("Successpopup"));

    auto* square = new RoundedPanel(AppColors::white, 10);
    square->setFixedSize(kPictureSide, kPictureSide);
    auto* picture = new QLabel(square);
    picture->setObjectName(QStringLiteral("verify"));
    picture->setAlignment(Qt::AlignCenter);
    // The square's fixed size must be set before this: its rect of 150 less 10 on each side gives
    // the label 130 by 130.
    picture->setGeometry(square->rect().adjusted(10, 10, -10, -10));
    const QString path = Assets::imagePath(QStringLiteral("verify.gif"));
    if (QFile::exists(path)) {
        m_movie = new QMovie(path, QByteArray(), this);
        if (m_movie->isValid()) {
            // The frame size is known only once a frame is loaded. A 400 by 200 picture is then
            // scaled to 130 by 65.
            m_movie->jumpToFrame(0);
            const QSize frame = m_movie->currentImage().size();
            if (!frame.isEmpty()) {
                m_movie->setScaledSize(frame.scaled(picture->size(), Qt::KeepAspectRatio));
            }
            picture->setMovie(m_movie);
            m_movie->start();
        }
    }

    auto* text = new Semibold(message, {.size = 26, .maxLines = 0});
    text->setObjectName(QStringLiteral("message"));
    text->setMinimumWidth(320);
    auto* okay = new Buttonwithgradient(QStringLiteral("OKAY"), std::move(action),
                                        {.height = 45, .width = 180});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(22);
    column->addWidget(square, 0, Qt::AlignHCenter);
    column->addWidget(text);
    column->addWidget(okay, 0, Qt::AlignHCenter);
}

bool Successpopup::hasAnimation() const {
    // A file that exists but cannot be read leaves m_movie set yet invalid, so both checks are
    // needed.
    return m_movie && m_movie->isValid();
}
