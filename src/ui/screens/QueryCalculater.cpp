/*
 * Builds the filter form and keeps it in step with the provider, which holds the selections and
 * the option lists. A choice is written into the provider and may run a filter step there; the
 * provider's changed signal then requests a redraw, and build() copies lists and selections back
 * into the drop-downs. calculate() asks the provider to apply the filter and closes the enclosing
 * pop-up only when that call succeeds.
 */
#include "QueryCalculater.h"

#include <functional>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "screens/FilterDropdowns.h"
#include "widgets/ChildPopup.h"
#include "widgets/Coalesced.h"
#include "widgets/CustomDropdown.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

namespace {
constexpr int kFieldWidth = 420;
}

QueryCalculater::QueryCalculater(CommonProvider& provider, QWidget* parent)
    : QWidget(parent), m_provider(provider) {
    setObjectName(QStringLiteral("QueryCalculater"));
    CommonProvider& p = m_provider;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(12);
    auto* title =
        new Semibold(QStringLiteral("QUERY CALCULATOR"), {.size = 22, .maxLines = 1}, this);
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 110);"));
    column->addWidget(divider);

    // Each choice is stored first, then the cascade narrows the choices after it.
    // (The step is a plain function object: GCC 12 under AddressSanitizer mishandled a
    // pointer to a member function captured here.)
    const auto choose = [this](QString CommonProvider::*selection, std::function<void()> step) {
        // The returned handler outlives the constructor, so it carries its own copy of the member
        // pointer and of the step.
        return [this, selection, step = std::move(step)](const QString& value) {
            m_provider.*selection = value;
            // An empty step belongs to the category, the last choice: there is no later list to
            // narrow, so listeners are only told that the selection changed.
            if (step) {
                step();
            } else {
                m_provider.notifyListeners();
            }
        };
    };
    m_bn = new CustomDropdown(
        p.selectedBnFilter, p.bnFilterOptions,
        choose(&CommonProvider::selectedBnFilter, [this] { m_provider.getfilterbybn(); }),
        QStringLiteral(" BN"));
    m_coy = new CustomDropdown(
        p.selectedCoyFilter, p.coyFilterOptions,
        choose(&CommonProvider::selectedCoyFilter, [this] { m_provider.getfilterbycoy(); }),
        QStringLiteral(" COY/SQN/BTY"));
    m_rank = new CustomDropdown(
        p.selectedRankFilter, p.rankFilterOptions,
        choose(&CommonProvider::selectedRankFilter, [this] { m_provider.getfilterbyrank(); }),
        QStringLiteral(" RANK"));
    m_service = new CustomDropdown(
        p.selectedServiceFilter, p.serviceFilterOptions,
        choose(&CommonProvider::selectedServiceFilter, [this] { m_provider.getfilterbyservice(); }),
        QStringLiteral(" SERVICE"));
    m_criteria = new CustomDropdown(p.selectedCriteriaFilter, p.userCategoryList,
                                    choose(&CommonProvider::selectedCriteriaFilter, {}),
                                    QStringLiteral(" CRITERIA"));
    for (CustomDropdown* dropdown : {m_bn, m_coy, m_rank, m_service, m_criteria}) {
        column->addWidget(labelledDropdown(dropdown, kFieldWidth, this), 0, Qt::AlignHCenter);
    }

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 10, 0, 4);
    m_calculate = new MyButton(
        QStringLiteral("CALCULATE"), [this] { calculate(); }, {.width = 200}, this);
    // As wide as the button, because build() shows one or the other and the row should not shift.
    m_loading = new Loading(this);
    m_loading->setFixedSize(200, 45);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_calculate);
    buttonRow->addWidget(m_loading);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    // Connected before the reset below, so that a change reported there also requests a redraw.
    // The direct build() at the end fills the drop-downs without waiting for it.
    m_redraw = new Coalesced(this, [this] { build(); });
    connect(&p, &CommonProvider::changed, m_redraw, &Coalesced::request);
    // Quick even with a whole formation loaded, so the pop-up opens already reset.
    p.startquerycalculator();
    build();
}

PopupOverlay* QueryCalculater::open(CommonProvider& provider, QWidget* parentScreen) {
    return childpopup(parentScreen, new QueryCalculater(provider));
}

// Copies each list together with its selection, because one choice can alter several of the lists
// after it.
void QueryCalculater::build() {
    const CommonProvider& p = m_provider;
    showChoice(m_bn, p.bnFilterOptions, p.selectedBnFilter);
    showChoice(m_coy, p.coyFilterOptions, p.selectedCoyFilter);
    showChoice(m_rank, p.rankFilterOptions, p.selectedRankFilter);
    showChoice(m_service, p.serviceFilterOptions, p.selectedServiceFilter);
    showChoice(m_criteria, p.userCategoryList, p.selectedCriteriaFilter);
    m_calculate->setVisible(!p.isFilterLoading);
    m_loading->setVisible(p.isFilterLoading);
}

// Public, so it checks the loading flag itself although the button is hidden during a load. If
// getbnfilter() returns false, the pop-up stays open.
void QueryCalculater::calculate() {
    if (m_provider.isFilterLoading) {
        return;
    }
    if (m_provider.getbnfilter(false)) {
        closePopup();
    }
}

// Climbs from the parent to the nearest presenter, however many widgets lie between, and does
// nothing when there is none. It returns straight after close(), so the walk does not go on from a
// pop-up that is closing.
void QueryCalculater::closePopup() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* popup = qobject_cast<PopupOverlay*>(w)) {
            popup->close();
            return;
        }
    }
}
