/*
 * Shows two large tiles under the app bar, each leading to another part of the program. The
 * constructor does all the wiring: the mode picks the background and the app bar's options, while
 * the provider's user type picks the pair of tiles and what a tap on them does. Tile paints itself
 * completely and leaves taps, hover and focus state to TapButton. The layout is fixed once built;
 * nothing here follows later changes of the user type.
 */
#include "Dashboard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/Providers.h"
#include "widgets/AppColors.h"
#include "widgets/Assets.h"
#include "widgets/TapButton.h"
#include "widgets/TextStyles.h"

namespace {

// A large tile: translucent blue card, an icon and its text on two lines.
class Tile : public TapButton {
  public:
    // The text goes to the base class, and paintEvent() reads it back through text(). The icon is
    // prepared once, at 64 pixels and in white, rather than at each repaint.
    Tile(const QString& text, const QString& icon, std::function<void()> onTap, QWidget* parent)
        : TapButton(text, std::move(onTap), parent),
          m_icon(Assets::iconPixmap(icon, 64, AppColors::white)) {
        setMinimumSize(300, 240);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMaximumSize(440, 320);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the outline: a pen is centred on the path, so the 3 wide focus
        // ring reaches 1.5 outside the card and would otherwise be cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
        QPainterPath card;
        card.addRoundedRect(box, 18, 18);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        QColor top = AppColors::lightBlue;
        top.setAlpha(isHovered() || isDown() ? 210 : 150);
        QColor bottom = AppColors::darkBlue;
        bottom.setAlpha(isHovered() || isDown() ? 240 : 200);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.fillPath(card, fill);
        p.setPen(QPen(showsFocusRing() ? focusRingColour() : AppColors::grey,
                      showsFocusRing() ? 3 : 1.2));
        p.drawPath(card);

        // In a tile 240 high the card runs from 4 to 236, so the icon starts at 45 and the text at
        // 125, 16 below the icon's end; the text box stops at 224, 12 above the card's edge.
        const int iconTop = static_cast<int>(box.top() + box.height() * 0.18);
        if (!m_icon.isNull()) {
            p.drawPixmap(QPointF(box.center().x() - 32, iconTop), m_icon);
        }
        QFont font = Semibold::makeFont(28);
        p.setFont(font);
        p.setPen(AppColors::white);
        const QRectF textBox(box.left() + 12, iconTop + 80, box.width() - 24,
                             box.bottom() - iconTop - 92);
        // Without a word-wrap flag the text breaks only at its own "\n", so a caption has to bring
        // its line breaks along.
        p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop, text());
    }

  private:
    QPixmap m_icon;
};

}  // namespace

Dashboard::Dashboard(AppRoutes& routes, int mode)
    : Screen(routes, QStringLiteral("Dashboard")), m_mode(mode) {
    setBackground(mode == 1 ? QStringLiteral("dashboardbg.png")
                            : QStringLiteral("startexambg.png"));
    const bool admin = mode == 1;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CustomAppbar(routes,
                                       {.hideBack = admin,
                                        .showUpdateQuestionnaire = admin,
                                        .backToSelectnpage = true,
                                        .backToDashboard = false},
                                       this));
    column->addStretch(2);

    const bool examiner = providers().usertype == QLatin1String("user");
    Tile* first = nullptr;
    Tile* second = nullptr;
    if (examiner) {
        first = new Tile(
            QStringLiteral("START\nEXAMINATION"), QStringLiteral("edit"),
            [&routes] { routes.gotoEnterNumber(); }, this);
        second = new Tile(
            QStringLiteral("VIEW DATA"), QStringLiteral("eye"),
            [&routes] { routes.gotodatapageuser(); }, this);
    } else {
        first = new Tile(
            QStringLiteral("UPDATE \nQUESTIONNAIRE"), QStringLiteral("edit"),
            [this, &routes] { openQuesPasswordPopup(routes, this); }, this);
        second = new Tile(
            QStringLiteral("VIEW DATA"), QStringLiteral("eye"),
            [&routes] { routes.gotodatapage(); }, this);
    }
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(60);
    // Spare width is shared 1:3:3:1 until the tiles reach their maximum of 440; the rest then goes
    // to the sides and keeps the pair centred.
    tiles->addStretch(1);
    tiles->addWidget(first, 3);
    tiles->addWidget(second, 3);
    tiles->addStretch(1);
    column->addLayout(tiles);
    column->addStretch(3);
}
