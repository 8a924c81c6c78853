/*
 * Builds the bar at the top of a screen and turns its controls into route changes. The flags and
 * the role in the shared providers decide which buttons exist and where back and home lead. Back,
 * home and logout pass through guarded, which lets the respondent lock decide whether and when the
 * action runs. Such an action may therefore run later than the tap, and it reads the role at that
 * time.
 */
#include "CustomAppbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "AppRoutes.h"
#include "Providers.h"
#include "RespondentLock.h"
#include "Settings.h"
#include "screens/QuesPasswordPopup.h"
#include "widgets/AppColors.h"
#include "widgets/Assets.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/ChildPopup.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/IconButton.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RoundedConatiner.h"
#include "widgets/TapButton.h"
#include "widgets/TextStyles.h"

namespace {

// Scales to the given height and keeps the proportions. A picture that cannot be loaded leaves an
// empty label, still findable by its object name.
QLabel* picture(const QString& name, int height, QWidget* parent) {
    auto* label = new QLabel(parent);
    const QPixmap pixmap(Assets::imagePath(name));
    if (!pixmap.isNull()) {
        label->setPixmap(pixmap.scaledToHeight(height, Qt::SmoothTransformation));
    }
    label->setObjectName(name);
    return label;
}

// The round logo at the right: the picture clipped to a circle with a thin ring.
class RoundLogo : public QWidget {
  public:
    explicit RoundLogo(QWidget* parent) : QWidget(parent), m_logo(Assets::imagePath("logo.png")) {
        setFixedSize(52, 52);
        setObjectName(QStringLiteral("logo.png"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The inset leaves room for the ring: its 1.5-wide pen reaches 0.75 beyond the circle,
        // within the 1 pixel kept free.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath circle;
        circle.addEllipse(box);
        p.setClipPath(circle);
        // White shows through wherever the logo is transparent, and fills the whole circle when
        // there is no logo.
        p.fillPath(circle, Qt::white);
        if (!m_logo.isNull()) {
            p.drawPixmap(box.toRect(), m_logo);
        }
        // With the clip still on, the outer half of the ring would be cut away.
        p.setClipping(false);
        p.setPen(QPen(AppColors::grey, 1.5));
        p.drawEllipse(box);
    }

  private:
    QPixmap m_logo;
};

// The title picture as a control, as large as the bar leaves room for (up to its
// own size at the bar's height) and in its proportions: in a narrow window the bar's
// buttons keep their words whole and the title gives way.
class TitlePicture : public TapButton {
  public:
    TitlePicture(std::function<void()> onTap, QWidget* parent)
        : TapButton(QStringLiteral("title"), std::move(onTap), parent),
          m_picture(Assets::imagePath(QStringLiteral("longtext.png"))) {
        // Maximum makes the width of sizeHint the upper limit and lets the layout shrink the title
        // down to minimumSizeHint; the height stays fixed.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        if (m_picture.isNull()) {
            return {10, kTitleHeight};
        }
        // Width at the bar's title height: a 600x60 picture gives 600 * 30 / 60 = 300, and may
        // shrink to 150. The max keeps the divisor above zero.
        return {m_picture.width() * kTitleHeight / std::max(1, m_picture.height()), kTitleHeight};
    }
    QSize minimumSizeHint() const override { return {sizeHint().width() / 2, kTitleHeight / 2}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (m_picture.isNull()) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fits the picture into the room actually given and centres it vertically: a 600x60
        // picture in 200x30 is drawn 200x20, starting 5 pixels down.
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(QPoint(0, (height() - size.height()) / 2), size), m_picture);
    }

  private:
    static constexpr int kTitleHeight = 30;
    QPixmap m_picture;
};

// A control built from a RoundedConatiner holding an icon and, optionally, a word.
QWidget* iconWithText(const QString& icon, const QString& text, QWidget* parent) {
    auto* content = new QWidget(parent);
    // Clicks on the icon or the word must reach the control around them, so this content takes no
    // mouse events.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    // An icon alone gets no side margins, which leaves the narrow back button its full width for
    // the glyph.
    row->setContentsMargins(text.isEmpty() ? 0 : 12, 0, text.isEmpty() ? 0 : 12, 0);
    row->setSpacing(8);
    auto* glyph = new QLabel(content);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setMinimumSize(22, 22);
    glyph->setPixmap(Assets::iconPixmap(icon, 22, AppColors::white));
    row->addWidget(glyph);
    if (!text.isEmpty()) {
        row->addWidget(new Semibold(text, {.size = 14, .maxLines = 1}, content));
    }
    return content;
}

}  // namespace

CustomAppbar::CustomAppbar(AppRoutes& routes, AppbarFlags flags, QWidget* parent)
    : QWidget(parent), m_routes(routes), m_flags(flags) {
    setObjectName(QStringLiteral("CustomAppbar"));
    setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);

    if (!m_flags.hideBack) {
        auto* back = new RoundedConatiner(
            iconWithText("arrow-left", {}, nullptr), 48, [this] { goBack(); }, this);
        back->setObjectName(QStringLiteral("back"));
        back->setFixedWidth(48);
        back->setToolTip(QStringLiteral("BACK"));
        row->addWidget(back);
    }
    row->addWidget(picture("valdrake.png", 50, this));
    row->addWidget(picture("applogo.png", 50, this));

    auto* title = new TitlePicture([this] { goHome(); }, this);
    title->setObjectName(QStringLiteral("title"));
    // The title can be clicked, but Tab passes over it.
    title->setFocusPolicy(Qt::NoFocus);
    row->addWidget(title);

    // The stretch takes the spare width, so what follows sits at the right edge.
    row->addStretch(1);
    m_logo = new RoundLogo(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    row->addWidget(m_logo);

    if (m_flags.showUpdateQuestionnaire) {
        auto* update = new Buttonwithgradient(
            QStringLiteral("UPDATE QUESTIONNAIRE"),
            [this] { openQuesPasswordPopup(m_routes, this); }, {.height = 48}, this);
        row->addWidget(update);
    }
    // The role is read once, while the bar is built; a later change of role does not add or remove
    // this button on an existing bar.
    if (m_flags.showUpdateQuestionnaire &&
        m_routes.providers().usertype == QLatin1String("admin")) {
        auto* audit = new Buttonwithgradient(
            QStringLiteral("AUDIT LOG"), [this] { m_routes.gotoauditlog(); }, {.height = 48}, this);
        row->addWidget(audit);
    }
    auto* logout = new RoundedConatiner(
        iconWithText("logout", QStringLiteral("LOGOUT"), nullptr), 48, [this] { askLogout(); },
        this);
    logout->setObjectName(QStringLiteral("LOGOUT"));
    // Its word stays whole; the title gives way first.
    logout->setMinimumWidth(logout->sizeHint().width());
    row->addWidget(logout);
}

// The window also calls this for Escape while the respondent lock is on, so it must work on a bar
// without a back button. The first two branches open a new screen instead of returning to an
// existing one; only the last closes the screen on show.
void CustomAppbar::goBack() {
    guarded([this] {
        const QString& role = m_routes.providers().usertype;
        if (role == QLatin1String("user") && m_flags.backToSelectnpage) {
            m_routes.gotoSelectnpage();
        } else if (m_flags.backToDashboard) {
            m_routes.gotodashboard(1);
        } else {
            m_routes.back();
        }
    });
}

void CustomAppbar::goHome() {
    const QString& role = m_routes.providers().usertype;
    // This role has no home to go to, so the tap ends here, before the lock is consulted.
    if (role == QLatin1String("jco")) {
        return;
    }
    guarded([this] {
        if (m_routes.providers().usertype == QLatin1String("user")) {
            m_routes.gotoSelectnpage();
        } else {
            m_routes.gotodashboard(1);
        }
    });
}

void CustomAppbar::askLogout() {
    guarded([this] {
        // The dialog's callback holds the routes instead of this bar, so it does not depend on the
        // bar still existing when the answer comes.
        AppRoutes& routes = m_routes;
        Util::confirmationpopwithAnimation(this, QStringLiteral("ARE YOU SURE TO LOGOUT ? "),
                                           [&routes](PopupOverlay& dialog) {
                                               // The dialog closes first and the login screen comes
                                               // last, because gotologin removes every screen,
                                               // including the one holding this bar.
                                               dialog.close();
                                               PrefUtils::setToken(QString());
                                               routes.providers().commonProvider.recordLogout();
                                               routes.gotologin();
                                           });
    });
}

// The callers' actions capture this bar as a plain pointer, so they may run only after the
// QPointer shows that it still exists. If it is gone, the action is dropped silently.
void CustomAppbar::guarded(std::function<void()> action) {
    // The bar may be gone by the time the operator's password lets the action through.
    m_routes.respondentLock().guard(this, [bar = QPointer<CustomAppbar>(this), action] {
        if (bar) {
            action();
        }
    });
}

void CustomAppbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In a narrow window (a scaled screen) the round logo, which only adorns the bar,
    // leaves its room to the controls.
    m_logo->setVisible(width() >= kWidthForLogo);
}

void CustomAppbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0, 30, 55, 235));
    shade.setColorAt(1, QColor(0, 62, 105, 200));
    p.fillRect(rect(), shade);
    p.setPen(QPen(QColor(38, 140, 202, 160), 1));
    // Drawn on the last pixel row, as a line at height() would fall outside the bar.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

// Each call builds a new popup, so nothing typed into an earlier one carries over through this
// function.
void openQuesPasswordPopup(AppRoutes& routes, QWidget* context) {
    childpopup(context, new QuesPasswordPopup(routes));
}
