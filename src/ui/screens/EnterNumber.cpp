#include "EnterNumber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "Log.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/Detached.h"
#include "widgets/AppColors.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/ChoiceList.h"
#include "widgets/Loading.h"
#include "widgets/Notices.h"
#include "widgets/RoundedPanel.h"
#include "widgets/SearchField.h"
#include "widgets/TextStyles.h"

namespace {
// Rows of the suggestion list that fit between the field and the buttons.
constexpr int kListRows = 4;
}  // namespace

EnterNumber::EnterNumber(AppRoutes& routes) : Screen(routes, QStringLiteral("EnterNumber")) {
    setBackground(QStringLiteral("startexambg.png"), Fit::Cover);
    CommonProvider& p = provider();

    m_pages = new QStackedLayout(this);
    m_loading = new Loading(this, 48);
    m_pages->addWidget(m_loading);

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {}, m_content));
    column->addStretch(2);

    auto* card = new RoundedPanel(QColor(0, 30, 56, 190), 18, m_content);
    card->setBorder(AppColors::lightBlue, 1.0);
    card->setFixedWidth(720);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(48, 40, 48, 36);
    inside->setSpacing(0);

    auto* entry = new QGridLayout;
    entry->setHorizontalSpacing(20);
    entry->setVerticalSpacing(0);
    auto* label = new Semibold(QStringLiteral("ENTER ARMY NO "), {.size = 20, .maxLines = 1}, card);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    entry->addWidget(label, 0, 0, Qt::AlignVCenter);
    m_field = new SearchField(&p.enterarynoctr, QStringLiteral("ARMY NO"), p.armyNoList, {}, card);
    m_field->setObjectName(QStringLiteral("enterarynoctr"));
    entry->addWidget(m_field, 0, 1);
    // Under the field, room for the suggestion list to drop into without covering the
    // buttons; the name of the soldier found shows at its top. Both keep their room, so
    // nothing moves when the name or the list appears.
    auto* room = new QWidget(card);
    room->setFixedHeight(kListRows * ChoiceList::kRowHeight + 4 + ChoiceList::kFloorGap);
    auto* roomColumn = new QVBoxLayout(room);
    roomColumn->setContentsMargins(0, 8, 0, 0);
    m_name = new Semibold(
        QString(), {.size = 16, .colour = QStringLiteral("#9FD3F5"), .maxLines = 1, .start = true},
        room);
    m_name->setObjectName(QStringLiteral("name"));
    QSizePolicy keep = m_name->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_name->setSizePolicy(keep);
    m_name->setMinimumHeight(24);
    roomColumn->addWidget(m_name);
    roomColumn->addStretch(1);
    entry->addWidget(room, 1, 1);
    entry->setColumnStretch(1, 1);
    inside->addLayout(entry);

    auto* buttonRow = new QWidget(card);
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(24);
    buttons->addStretch(1);
    buttons->addWidget(new Buttonwithgradient(
        QStringLiteral("BACK"), [this] { this->routes().back(); }, {.width = 180}, buttonRow));
    buttons->addWidget(new Buttonwithgradient(
        QStringLiteral("PROCEED"), [this] { proceed(); }, {.width = 180}, buttonRow));
    buttons->addStretch(1);
    inside->addWidget(buttonRow);
    m_field->setListFloor(buttonRow);

    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(3);
    m_pages->addWidget(m_content);

    // A complete army number of the battalion needs no more suggestions: the list closes
    // and the soldier's name under the field can be read. Typing on, or Down, opens it.
    connect(m_field, &InputFormField::edited, this, [this](const QString& text) {
        if (provider().armyNoList.contains(text)) {
            m_field->hideSuggestions();
        }
    });
    // Enter in the entry proceeds, unless it picks a highlighted suggestion.
    connect(m_field->lineEdit(), &QLineEdit::returnPressed, this, [this] { proceed(); });
    watch(&p);
    build();
}

void EnterNumber::initState() {
    CommonProvider& p = provider();
    p.enterarynoctr.clear();
    p.armyNoList.clear();
    // Only the army numbers of the chosen battalion are read, through the index on the
    // battalion, on a thread of their own; the screen shows the progress indicator
    // meanwhile. The soldier typed is looked up in the table by his army number.
    PersonnelState start;
    start.addedbn = p.addedbn;
    runDetached(
        this, p, std::move(start), [](CommonProvider& w) { return w.getarmynolist(); },
        [this](CommonProvider::DetachedRun run) {
            CommonProvider& p = provider();
            if (run.ok) {
                p.armyNoList = std::move(run.state.armyNoList);
            }
            const bool ok = run.ok;
            p.finishDetached(std::move(run), false);
            m_ready = true;
            // Every change of the typed number looks the soldier up, while this screen lives.
            connect(&p.enterarynoctr, &TextField::textChanged, this,
                    [this] { provider().lookupselecteduser(); });
            build();
            if (!ok) {
                showWarning(QStringLiteral("DATA NOT LOADED: ") + p.lastError(), this);
            }
        });
}

void EnterNumber::build() {
    const CommonProvider& p = provider();
    // Until the fresh load, what an earlier visit left in the state is not shown.
    if (!m_ready) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    const bool wasLoading = m_pages->currentWidget() == m_loading;
    m_pages->setCurrentWidget(m_content);
    if (m_field->suggestions() != p.armyNoList) {
        m_field->setSuggestions(p.armyNoList);
    }
    const bool showName = !p.enterarynoctr.isEmpty() && p.selecteduser;
    m_name->setText(showName ? p.selecteduser->name.toString() : QString());
    m_name->setVisible(showName);
    if (wasLoading) {
        m_field->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void EnterNumber::proceed() {
    CommonProvider& p = provider();
    const QString typed = p.enterarynoctr.text();
    if (typed.isEmpty()) {
        showWarning(QStringLiteral("PLEASE ENTER ARMY NO"), this);
        return;
    }
    if (!p.armyNoList.contains(typed)) {
        showWarning(QStringLiteral("PLEASE ENTER A VALID ARMY NO"), this);
        return;
    }
    m_field->hideSuggestions();
    p.lookupselecteduser();
    routes().gotoinstructionpage();
}
