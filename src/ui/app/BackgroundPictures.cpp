#include "BackgroundPictures.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>

#include "Log.h"
#include "widgets/Assets.h"

BackgroundPictures& BackgroundPictures::instance() {
    // One per application; it goes with the application.
    static QPointer<BackgroundPictures> pictures;
    if (!pictures) {
        pictures = new BackgroundPictures;
    }
    return *pictures;
}

BackgroundPictures::BackgroundPictures() : QObject(QCoreApplication::instance()) {
    // One picture at a time: a screen needs one, and the soldiers' loads have the
    // other processors.
    m_workers.setMaxThreadCount(1);
    m_workers.setObjectName(QStringLiteral("background pictures"));
}

QImage BackgroundPictures::make(const Key& key) {
    const QImage picture = QImageReader(Assets::imagePath(key.name)).read();
    if (picture.isNull()) {
        return {};
    }
    const QSize pixels = key.pixels;
    QImage fitted;
    if (key.fit == Fit::Stretch) {
        fitted = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        const QSize cover = picture.size().scaled(pixels, Qt::KeepAspectRatioByExpanding);
        fitted = picture.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .copy(QRect(QPoint((cover.width() - pixels.width()) / 2,
                                        (cover.height() - pixels.height()) / 2),
                                 pixels));
    }
    // The form the window's backing store draws fastest.
    return fitted.convertToFormat(fitted.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}

QPixmap BackgroundPictures::fitted(const QString& name, Fit fit, QSize pixels) {
    if (pixels.isEmpty()) {
        return {};  // a screen not laid out yet: nothing to make
    }
    const Key key{name, fit, pixels};
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->first == key) {
            m_kept.splice(m_kept.begin(), m_kept, it);
            return m_kept.front().second;
        }
    }
    if (!m_unreadable.contains(key) && !m_making.contains(key)) {
        start(key);
    }
    return {};
}

void BackgroundPictures::start(const Key& key) {
    m_making.insert(key);
    // The workers end before this object goes (they are its last member to go), and a
    // hand-over still queued goes with it.
    m_workers.start([this, key] {
        QImage picture = make(key);
        QMetaObject::invokeMethod(
            this,
            [this, key, picture = std::move(picture)]() mutable {
                m_making.remove(key);
                if (picture.isNull()) {
                    qCWarning(lcDiag) << "cannot read the picture" << key.name;
                    m_unreadable.insert(key);
                } else {
                    keep(key, QPixmap::fromImage(std::move(picture)));
                }
                emit ready();
            },
            Qt::QueuedConnection);
    });
}

void BackgroundPictures::keep(const Key& key, QPixmap picture) {
    m_keptBytes += qint64(picture.width()) * picture.height() * 4;
    m_kept.emplace_front(key, std::move(picture));
    // The least recently used go first; the newest stays whatever its size.
    while (m_keptBytes > kKeptBytes && m_kept.size() > 1) {
        const QPixmap& last = m_kept.back().second;
        m_keptBytes -= qint64(last.width()) * last.height() * 4;
        m_kept.pop_back();
    }
}
