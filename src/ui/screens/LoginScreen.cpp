/*
 * Builds the login page and runs the login from it. The two entries edit text controllers that
 * belong to the shared Authprovider, so what is typed lives outside this screen. The provider's
 * isLoading flag decides in build() whether the button or the loading sign shows. login() hands
 * the check to the provider and, if it succeeds, waits for the configured delay before it clears
 * the flag and opens the confirmation screen.
 */
#include "LoginScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppRoutes.h"
#include "app/BluePanel.h"
#include "app/Providers.h"
#include "widgets/AppColors.h"
#include "widgets/Assets.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/IconButton.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"

namespace {

// A picture that scales down with the room it gets and keeps its proportions.
class Picture : public QWidget {
  public:
    Picture(const QString& name, QSize preferred, QWidget* parent)
        : QWidget(parent), m_pixmap(Assets::imagePath(name)), m_preferred(preferred) {
        setObjectName(name);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return m_preferred; }
    // The layout may shrink a picture to a third of its preferred size: 620 by 136 can go down to
    // 207 by 45. Without this lower bound, small windows could squeeze it to nothing.
    QSize minimumSizeHint() const override { return m_preferred / 3; }

  protected:
    void paintEvent(QPaintEvent*) override {
        // An image that did not load leaves its space empty, and the layout around it does not
        // move.
        if (m_pixmap.isNull()) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The largest size with the picture's proportions that fits the widget, then centred. A
        // 400 by 200 picture in a 200 by 200 widget is drawn 200 by 100, starting 50 pixels down.
        // It also scales up when there is more room.
        const QSize size = m_pixmap.size().scaled(this->size(), Qt::KeepAspectRatio);
        p.drawPixmap(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            m_pixmap);
    }

  private:
    QPixmap m_pixmap;
    QSize m_preferred;
};

// The right four tenths of the window, darkened with the dark blue at half opacity.
class ShadedSide : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Only a translucent shade is painted, so the screen's background picture shows through it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor shade = AppColors::darkBlue;
        shade.setAlphaF(0.5);
        p.fillRect(rect(), shade);
    }
};

}  // namespace

LoginScreen::LoginScreen(AppRoutes& routes) : Screen(routes, QStringLiteral("LoginScreen")) {
    setBackground(QStringLiteral("loginbgg.png"));
    Authprovider& auth = providers().authprovider;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget(this);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(40, 50, 40, 50);
    leftColumn->addWidget(new Picture(QStringLiteral("Logintext.png"), {620, 136}, left), 2);
    leftColumn->addSpacing(24);
    leftColumn->addWidget(new Picture(QStringLiteral("logo2.png"), {330, 330}, left), 4);
    leftColumn->addStretch(1);
    // The stretch factors 6 and 4 share out the width between the pictures and the login side.
    row->addWidget(left, 6);

    auto* right = new ShadedSide(this);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(48, 50, 48, 50);
    rightColumn->setSpacing(28);
    auto* emblems = new QHBoxLayout;
    emblems->setSpacing(30);
    emblems->addStretch(1);
    emblems->addWidget(new Picture(QStringLiteral("valdrake.png"), {110, 110}, right));
    emblems->addWidget(new Picture(QStringLiteral("applogo.png"), {110, 110}, right));
    emblems->addStretch(1);
    rightColumn->addStretch(1);
    rightColumn->addLayout(emblems);

    auto* panel = new BluePanel(right);
    auto* fields = new QVBoxLayout(panel);
    fields->setContentsMargins(32, 36, 32, 36);
    fields->setSpacing(26);
    auto* user = new InputFormField(&auth.usernameCtrl, QStringLiteral("USERNAME"), {}, panel);
    user->setObjectName(QStringLiteral("usernameCtrl"));
    m_user = user;
    // The eye is made before the password entry because it is passed in as that entry's suffix;
    // the member is kept so that its icon can change later.
    m_eye =
        new IconButton(QStringLiteral("eye-off"), [this] { toggleObscure(); },
                       {.size = 20, .tint = AppColors::darkBlue, .fallback = QStringLiteral("o")});
    m_password = new InputFormField(&auth.passwordCtrl, QStringLiteral("PASSWORD"),
                                    {.obscureText = true, .suffix = m_eye}, panel);
    m_password->setObjectName(QStringLiteral("passwordCtrl"));
    fields->addWidget(user);
    fields->addWidget(m_password);
    rightColumn->addWidget(panel);

    // Page 0 is the button and page 1 the loading sign, the indexes that build() uses. The fixed
    // height keeps the panel above from shifting when they change places.
    m_button = new QStackedWidget(right);
    m_button->setFixedHeight(52);
    m_button->addWidget(new Buttonwithgradient(
        QStringLiteral("LOG IN"), [this] { login(); }, {.height = 52}, m_button));
    m_button->addWidget(new Loading(m_button));
    rightColumn->addWidget(m_button);
    rightColumn->addStretch(2);
    row->addWidget(right, 4);

    watch(&auth);
    // build() needs m_button, so it runs last. This call sets the first page from the flag as it
    // stands now.
    build();
}

// The flag, the entry and the icon change together: eye-off stands for hidden text, eye for
// readable text.
void LoginScreen::toggleObscure() {
    obscurePassword_ = !obscurePassword_;
    m_password->setObscureText(obscurePassword_);
    m_eye->setIconName(obscurePassword_ ? QStringLiteral("eye-off") : QStringLiteral("eye"));
}

void LoginScreen::login() {
    Providers& state = providers();
    // On a refusal nothing is scheduled and the operator stays here.
    if (!state.authprovider.userlogin(state.usertype)) {
        return;
    }
    // The screen is the timer's context object, so the callback is dropped if the screen is
    // deleted during the wait.
    QTimer::singleShot(routes().delays().loginCheckMs, this, [this] {
        // Cleared before the route changes, because build() would go on showing the loading sign
        // in place of the button while the flag is set.
        providers().authprovider.isLoading = false;
        routes().gotoLoginsuccessfulScreen();
    });
}

void LoginScreen::initState() {
    m_user->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void LoginScreen::build() {
    m_button->setCurrentIndex(providers().authprovider.isLoading ? 1 : 0);
}
