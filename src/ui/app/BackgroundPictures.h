#pragma once

#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <list>

// The pictures behind the screens, fitted to the window. Decoding a full-window picture
// and scaling it smoothly takes tens of milliseconds, too long for the interface thread
// at the moment a screen opens: a thread of this cache's own does it, and every screen
// that shows the same picture at the same size shares the result. A screen asks for its
// picture when it paints; until it is ready the screen paints its plain colour and
// repaints on `ready`.
class BackgroundPictures : public QObject {
    Q_OBJECT
  public:
    enum class Fit {
        Stretch,  // to the window, whatever its proportions
        Cover     // keeping the picture's proportions, cut to the window at its centre
    };

    static BackgroundPictures& instance();

    // The picture `name` (under the images of the assets) fitted to `pixels` (device
    // pixels), or a null pixmap while it is being made (then `ready` follows), when the
    // picture cannot be read, or for an empty size.
    QPixmap fitted(const QString& name, Fit fit, QSize pixels);

    // How many pictures are being made or wait to be handed over.
    int pending() const { return int(m_making.size()); }

    // Fitted pictures kept for the screens, at most this many bytes of them.
    static constexpr qint64 kKeptBytes = 48ll * 1024 * 1024;

  signals:
    // A picture asked for is ready: a screen that painted without it paints again.
    void ready();

  private:
    BackgroundPictures();
    struct Key {
        QString name;
        Fit fit;
        QSize pixels;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.name, int(key.fit), key.pixels.width(), key.pixels.height());
    }
    // The picture decoded and fitted, on the calling thread (a worker).
    static QImage make(const Key& key);
    void start(const Key& key);
    void keep(const Key& key, QPixmap picture);

    QThreadPool m_workers;
    // Made pictures, the most recently used first.
    std::list<std::pair<Key, QPixmap>> m_kept;
    qint64 m_keptBytes = 0;
    // Pictures being made; a picture that cannot be read is remembered as such.
    QSet<Key> m_making;
    QSet<Key> m_unreadable;
};
