#pragma once

#include <QPixmap>
#include <QWidget>

#include "BackgroundPictures.h"

class AppRoutes;
class CommonProvider;
struct Providers;

// A full-window screen of the stack. It keeps no copies of shared data: build()
// redraws it from the state objects; many notifications within one turn of the
// event loop redraw once. initState() runs once, after the first frame is drawn,
// where a screen starts loading what it shows.
class Screen : public QWidget {
    Q_OBJECT
  public:
    Screen(AppRoutes& routes, const QString& name, QWidget* parent = nullptr);

    AppRoutes& routes() const { return m_routes; }
    Providers& providers() const;
    CommonProvider& provider() const;

    // Asks for a redraw in the next turn of the event loop.
    void scheduleBuild();

    // The picture that fills the screen behind its controls: stretched to the
    // window, or scaled to cover it keeping its proportions. It is made off the
    // interface thread (BackgroundPictures); the screen's plain colour shows until then.
    using Fit = BackgroundPictures::Fit;
    void setBackground(const QString& imageName, Fit fit = Fit::Stretch);

  protected:
    virtual void build() {}
    virtual void initState() {}
    // Redraw whenever `observable` (a state object with a changed() signal) notifies.
    template <typename Observable>
    void watch(Observable* observable) {
        connect(observable, &Observable::changed, this, &Screen::scheduleBuild);
    }
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_background;
    Fit m_fit = Fit::Stretch;
    QPixmap m_fitted;  // the picture as fitted to the screen, in device pixels
    bool m_waitsForPictures = false;
    AppRoutes& m_routes;
    bool m_buildPending = false;
    bool m_started = false;
};
