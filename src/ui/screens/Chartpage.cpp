/*
 * Draws a stacked bar chart of soldier counts in a pop-up, with selections that narrow it, a
 * breakdown for each column and a PNG export. A choice is written to the shared provider and load
 * hands a copy of the selections to a detached run; the result is moved back into the provider and
 * build brings the widgets in line with it. build also follows the provider's change signal, so it
 * redraws only when something shown differs. m_points and m_colours hold what is drawn, index for
 * index. m_ready keeps choices out until a first result is in.
 */
#include "Chartpage.h"

#include <QBuffer>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "ChartPoints.h"
#include "CommonProvider.h"
#include "ExportFiles.h"
#include "Filters.h"
#include "Log.h"
#include "Paths.h"
#include "app/Detached.h"
#include "screens/FilterDropdowns.h"
#include "widgets/AppColors.h"
#include "widgets/ChildPopup.h"
#include "widgets/Coalesced.h"
#include "widgets/CustomDropdown.h"
#include "widgets/HexColor.h"
#include "widgets/IconButton.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RoundedPanel.h"
#include "widgets/TextStyles.h"

namespace {

// The values are indexes into m_pages, so their order must match the order in which the
// constructor adds the three widgets.
enum Page { LoadingPage, ChartPage, NodataPage };

const QColor kGridColour(255, 255, 255, 40);
const QString kLegend = QStringLiteral(
    "EACH COLUMN = SELF + JCO  \u00B7  SELF: PLACED HERE BY THEIR OWN ANSWERS  \u00B7  "
    "JCO: PLACED HERE BY THE SENIOR JCO'S REVIEW");
const QColor kAxisText(255, 255, 255, 230);

// A step of 1, 2 or 5 times a power of ten that cuts `top` into about five parts,
// so the value axis shows whole numbers only.
int tickStep(int top) {
    // For a top of 37 the rough step is 7.4 and the power 1, so 1, 2 and 5 are too small and the
    // step is 10. For 120 they are 24 and 10, which gives 50. The lower limit of 1.0 keeps the
    // logarithm from going below zero and makes the step 1 for an empty or very small chart.
    const double rough = std::max(1.0, top / 5.0);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough) {
            return static_cast<int>(factor * power);
        }
    }
    return static_cast<int>(10 * power);
}

QFont axisFont(int size) {
    return Semibold::makeFont(size);
}

}  // namespace

Chartpage::Chartpage(CommonProvider& provider, QWidget* parent)
    : QWidget(parent), m_provider(provider) {
    setObjectName(QStringLiteral("Chartpage"));
    CommonProvider& p = m_provider;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(14);
    auto* title = new Semibold(QStringLiteral("GRAPHICAL ANALYSIS"),
                               {.size = 22, .maxLines = 1, .start = true}, this);
    title->setObjectName(QStringLiteral("title"));
    titleRow->addWidget(title, 1);
    m_save = new MyButton(
        QStringLiteral("SAVE CHART"), [this] { saveChart(); }, {.height = 36, .width = 150}, this);
    titleRow->addWidget(m_save);
    titleRow->addWidget(new IconButton(
        QStringLiteral("close"), [this] { closePopup(); },
        {.size = 22, .tint = AppColors::white, .fallback = QStringLiteral("\u2715"), .hint = {}},
        this));
    column->addLayout(titleRow);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 110);"));
    column->addWidget(divider);

    column->addWidget(new Semibold(QStringLiteral("SELECT BN TO FILTER :"),
                                   {.size = 15, .maxLines = 1, .start = true}, this));

    // The battalion has a handler of its own because it also resets other selections and asks for
    // a full reload. The other four each set one field of the provider, named by a member pointer,
    // and ask for a load without it.
    m_bn = new CustomDropdown(
        p.chartBn, p.chartBnOptions, [this](const QString& v) { chooseBn(v); },
        QStringLiteral("BN"));
    m_coy = new CustomDropdown(
        p.selectedCoyFilter, p.coyFilterOptions,
        [this](const QString& v) { chooseAndRedraw(&CommonProvider::selectedCoyFilter, v); },
        QStringLiteral(" COY/SQN/BTY"));
    m_rank = new CustomDropdown(
        p.selectedRankFilter, p.rankFilterOptions,
        [this](const QString& v) { chooseAndRedraw(&CommonProvider::selectedRankFilter, v); },
        QStringLiteral(" RANK"));
    m_service = new CustomDropdown(
        p.selectedServiceFilter, p.serviceFilterOptions,
        [this](const QString& v) { chooseAndRedraw(&CommonProvider::selectedServiceFilter, v); },
        QStringLiteral(" SERVICE"));
    m_criteria = new CustomDropdown(
        p.selectedCriteriaFilter, p.graphLabels,
        [this](const QString& v) { chooseAndRedraw(&CommonProvider::selectedCriteriaFilter, v); },
        QStringLiteral(" CRITERIA"));
    // The five selections share the row to its right edge.
    auto* selections = new QHBoxLayout;
    selections->setSpacing(14);
    // Equal stretch gives the five boxes equal shares of the row, and the minimum width keeps them
    // from shrinking away in a narrow window.
    for (CustomDropdown* dropdown : {m_bn, m_coy, m_rank, m_service, m_criteria}) {
        QWidget* box = labelledDropdown(dropdown, 0, this);
        box->setMinimumWidth(120);
        selections->addWidget(box, 1);
    }
    column->addLayout(selections);

    // What a column counts.
    auto* legend = new Regular(
        kLegend,
        {.size = 14, .colour = QStringLiteral("#D6ECFA"), .maxLines = 2, .weight = QFont::DemiBold},
        this);
    legend->setObjectName(QStringLiteral("legend"));
    column->addWidget(legend);

    m_pages = new QStackedLayout;
    m_pages->addWidget(new Loading(this, 44));
    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("chart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent;"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setMinimumHeight(240);
    m_pages->addWidget(m_view);
    m_pages->addWidget(new Nodata(this));
    column->addLayout(m_pages, 1);

    // The breakdown of a column, beside it; it lets the pointer through to the bars.
    m_breakdown = new RoundedPanel(QColor(0, 24, 44, 240), 8, this);
    m_breakdown->setObjectName(QStringLiteral("breakdown"));
    m_breakdown->setBorder(AppColors::lightBlue, 1.0);
    m_breakdown->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* breakdownLayout = new QVBoxLayout(m_breakdown);
    breakdownLayout->setContentsMargins(12, 8, 12, 8);
    m_breakdownText = new Semibold(QString(), {.size = 13, .start = true}, m_breakdown);
    breakdownLayout->addWidget(m_breakdownText);
    m_breakdown->hide();

    m_redraw = new Coalesced(this, [this] { build(); });
    // load notifies the provider's listeners as well, so its switch to the loading page comes back
    // through this connection.
    connect(&p, &CommonProvider::changed, m_redraw, &Coalesced::request);
    // m_ready is still false, so this first call fills the drop-downs, shows the loading page and
    // disables saving.
    build();
}

// The page is created without a parent and handed to childpopup. closePopup relies on finding a
// PopupOverlay above it in the widget tree.
PopupOverlay* Chartpage::open(CommonProvider& provider, QWidget* parentScreen) {
    return childpopup(parentScreen, new Chartpage(provider));
}

QSize Chartpage::sizeHint() const {
    // As large as the window allows, up to a size where the columns read well.
    return {1500, 900};
}

QSize Chartpage::minimumSizeHint() const {
    // Below this the columns' names no longer read; a smaller window scrolls the pop-up.
    return {600, 540};
}

// A widget can be shown more than once, for example after being hidden, but only the first time
// starts a load. The timer is bound to this object, so nothing runs if the pop-up is destroyed
// before it fires.
void Chartpage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        // The pop-up is drawn with its progress indicator before the load begins.
        QTimer::singleShot(0, this, [this] { start(); });
    }
}

void Chartpage::start() {
    load(true);
}

// The chart of chartBn is worked out on a thread of its own from that battalion's
// soldiers alone, read afresh; the pop-up turns its progress indicator meanwhile. Only
// the latest load counts when several are under way.
void Chartpage::load(bool fullReload) {
    CommonProvider& p = m_provider;
    // The run gets its own copy of the selections and option lists, so the shared provider can go
    // on being read and changed while the chart is worked out. The page index goes along because a
    // successful run hands one back.
    PersonnelState begin;
    begin.chartBn = p.chartBn;
    begin.selectedCoyFilter = p.selectedCoyFilter;
    begin.selectedRankFilter = p.selectedRankFilter;
    begin.selectedServiceFilter = p.selectedServiceFilter;
    begin.selectedCriteriaFilter = p.selectedCriteriaFilter;
    begin.graphLabels = p.graphLabels;
    begin.userCategoryList = p.userCategoryList;
    begin.coyFilterOptions = p.coyFilterOptions;
    begin.rankFilterOptions = p.rankFilterOptions;
    begin.serviceFilterOptions = p.serviceFilterOptions;
    begin.pageIndex = p.pageIndex;
    // Numbers the loads so that the callback can tell whether it is still the latest. If load 5
    // starts while 4 is running, the result of 4 is dropped and isGraphLoading stays true until 5
    // comes in.
    const int generation = ++m_loads;
    // Set before the listeners are told, since build reads it to choose the loading page.
    p.isGraphLoading = true;
    p.notifyListeners();
    // The shared state takes the result also when the pop-up was closed meanwhile: the
    // data page shows the chart's soldiers afterwards.
    runDetached(
        &p, p, std::move(begin),
        [fullReload](CommonProvider& w) { return w.loadchart(fullReload); },
        [page = QPointer<Chartpage>(this), &p, generation](CommonProvider::DetachedRun run) {
            // With the pop-up gone the pointer is null, the comparison is skipped and the result
            // is taken over.
            if (page && generation != page->m_loads) {
                return;  // a later choice is being worked out
            }
            p.isGraphLoading = false;
            // A reference into run, whose fields are moved out one by one below. It must not be
            // used after finishDetached has been given the run.
            PersonnelState& chart = run.state;
            p.chartData = std::move(chart.chartData);
            p.graphUsers = std::move(chart.graphUsers);
            p.graphLabels = std::move(chart.graphLabels);
            p.userCategoryList = std::move(chart.userCategoryList);
            p.criteriaList = std::move(chart.criteriaList);
            p.criteriaNames = std::move(chart.criteriaNames);
            p.coyFilterOptions = std::move(chart.coyFilterOptions);
            p.rankFilterOptions = std::move(chart.rankFilterOptions);
            p.serviceFilterOptions = std::move(chart.serviceFilterOptions);
            p.selectedCriteriaFilter = std::move(chart.selectedCriteriaFilter);
            p.selectedRankFilter = std::move(chart.selectedRankFilter);
            p.selectedServiceFilter = std::move(chart.selectedServiceFilter);
            // A failed run still replaces the chart's own fields above, but the lists and page
            // index of the data page keep their former values.
            if (run.ok) {
                // The data page shows, after the chart, the soldiers its selections pick.
                p.criteriaFilteredUsers = std::move(chart.criteriaFilteredUsers);
                p.finalUserList = std::move(chart.finalUserList);
                p.pageIndex = chart.pageIndex;
            }
            p.finishDetached(std::move(run), false);
            if (page) {
                // Set after a failed run too, so the pop-up leaves its loading page and takes
                // further choices.
                page->m_ready = true;
                page->build();
            }
        });
}

// Brings the drop-downs and the visible page in line with the provider. It may run at any time and
// repeatedly, as it answers any change of the provider and not just the end of a load.
void Chartpage::build() {
    const CommonProvider& p = m_provider;
    showChoice(m_bn, p.chartBnOptions, p.chartBn);
    showChoice(m_coy, p.coyFilterOptions, p.selectedCoyFilter);
    showChoice(m_rank, p.rankFilterOptions, p.selectedRankFilter);
    showChoice(m_service, p.serviceFilterOptions, p.selectedServiceFilter);
    showChoice(m_criteria, p.graphLabels, p.selectedCriteriaFilter);

    if (!m_ready || p.isGraphLoading) {
        m_pages->setCurrentIndex(LoadingPage);
        m_save->setEnabled(false);
        return;
    }
    if (p.chartData.isEmpty()) {
        // The drawn points are dropped as well, so that saveChart has nothing to save and
        // breakdownText returns an empty text.
        m_points.clear();
        m_colours.clear();
        m_pages->setCurrentIndex(NodataPage);
        m_save->setEnabled(false);
        return;
    }
    // One colour for each point, in the same order. They are compared along with the counts below,
    // because criteriaList can change a colour while the numbers stay the same.
    QStringList colours;
    for (const SalesData& point : p.chartData) {
        colours.append(ChartPoints::colourOf(point.category, p.criteriaList));
    }
    const auto same = [](const QList<SalesData>& a, const QList<SalesData>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const SalesData& x, const SalesData& y) {
                              return x.category == y.category && x.selfCount == y.selfCount &&
                                     x.jcoCount == y.jcoCount && x.commonCount == y.commonCount;
                          });
    };
    // An unrelated change of the provider leaves the chart alone, and with it a breakdown that is
    // open. After the loading page the chart is drawn again even if the data is the same.
    if (!same(m_points, p.chartData) || colours != m_colours || !m_view->chart() ||
        m_pages->currentIndex() != ChartPage) {
        m_points = p.chartData;
        m_colours = colours;
        drawChart();
    }
    m_pages->setCurrentIndex(ChartPage);
    m_save->setEnabled(true);
}

// Builds a new chart from m_points and m_colours, which build has just set to equal length; the
// loop over the heights indexes both with the same number.
void Chartpage::drawChart() {
    m_breakdown->hide();
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 8, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);

    // One set per colour, each holding its columns' heights and 0 elsewhere: the
    // columns keep their full width and their place.
    auto* series = new QStackedBarSeries;
    // A few columns keep the width they have among many.
    series->setBarWidth(0.6 * std::min(1.0, m_points.size() / 7.0));
    QStringList setColours;
    QList<QBarSet*> sets;
    for (const QString& colour : std::as_const(m_colours)) {
        if (!setColours.contains(colour)) {
            setColours.append(colour);
            auto* set = new QBarSet(colour);
            const QColor c = HexColor(colour);
            set->setColor(c);
            set->setBorderColor(c);
            sets.append(set);
        }
    }
    int top = 0;
    // Each set receives one value for each column. Heights 4, 7 and 2 in the colours A, B, A give
    // set A the values 4, 0, 2 and set B 0, 7, 0, which stack up to 4, 7, 2 again.
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const int height = m_points[i].selfCount + m_points[i].jcoCount;
        top = std::max(top, height);
        for (qsizetype s = 0; s < sets.size(); ++s) {
            sets[s]->append(setColours[s] == m_colours[i] ? height : 0);
        }
    }
    for (QBarSet* set : std::as_const(sets)) {
        // As the sets have a value for every column, the index that Qt reports is also the index
        // into m_points, whichever colour was hit.
        connect(set, &QBarSet::hovered, this, [this](bool status, int index) {
            if (status) {
                showBreakdown(index);
            } else {
                m_breakdown->hide();
            }
        });
        connect(set, &QBarSet::clicked, this, [this](int index) { showBreakdown(index); });
        series->append(set);
    }
    // The series has to belong to the chart before an axis is attached to it, and so does each
    // axis; hence addSeries, then addAxis, then attachAxis.
    chart->addSeries(series);

    auto* axisX = new QBarCategoryAxis;
    for (const SalesData& point : std::as_const(m_points)) {
        // The categories have to differ from one another: the axis does not take a name twice, and
        // a skipped one would shift the names that follow against their columns.
        axisX->append(point.category);
    }
    axisX->setLabelsAngle(-90);
    axisX->setLabelsColor(kAxisText);
    axisX->setGridLineVisible(false);
    axisX->setLinePenColor(kAxisText);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);

    auto* axisY = new QValueAxis;
    const int step = tickStep(top);
    // Rounds the top up to a whole number of steps: 37 with a step of 10 gives 40. With all counts
    // at 0 it gives one step, so the range is never empty.
    const int roundedTop = std::max(step, static_cast<int>(std::ceil(top / double(step))) * step);
    axisY->setRange(0, roundedTop);
    // Dynamic ticks counted from 0 put a line at each multiple of the step, in place of a fixed
    // number of lines spread over the range.
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(step);
    axisY->setLabelFormat(QStringLiteral("%d"));
    axisY->setLabelsColor(kAxisText);
    axisY->setTitleText(QStringLiteral("SOLDIERS (SELF + JCO)"));
    axisY->setTitleBrush(kAxisText);
    axisY->setGridLineColor(kGridColour);
    axisY->setLinePenColor(kAxisText);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);

    // setChart gives the previous chart back to the caller, so it is fetched beforehand and
    // deleted once the view has let go of it.
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
    // The new axes start with default fonts and need the size that suits the present window.
    fitAxisText();
}

// The axis text grows with the room the chart has: small in the smallest window,
// easy to read on a large screen.
void Chartpage::fitAxisText() {
    QChart* chart = m_view->chart();
    if (!chart) {
        return;
    }
    // Twice the height counts as width, so a wide but low chart gets small text: 1400 by 500 gives
    // a room of 1000 and size 12. The vertical axis has labels one size larger.
    const int room = std::min(m_view->width(), m_view->height() * 2);
    const int size = room >= 1300 ? 14 : room >= 900 ? 12 : 10;
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsFont(axisFont(axis->orientation() == Qt::Vertical ? size + 1 : size));
        axis->setTitleFont(axisFont(size));
    }
}

void Chartpage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Once the chart's own place is laid out again.
    QTimer::singleShot(0, this, [this] { fitAxisText(); });
}

QStringList Chartpage::columnColours() const {
    return m_colours;
}

// The category comes first, then the lines of pointText without blank ones or outer spaces. A
// column outside m_points gives an empty text, which showBreakdown takes as a sign to hide the
// panel.
QString Chartpage::breakdownText(int column) const {
    if (column < 0 || column >= m_points.size()) {
        return {};
    }
    const SalesData& point = m_points[column];
    QStringList lines{point.category};
    for (const QString& line : ChartPoints::pointText(point).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.trimmed());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool Chartpage::isBreakdownVisible() const {
    return m_breakdown->isVisible();
}

void Chartpage::showBreakdown(int column) {
    const QString text = breakdownText(column);
    QChart* chart = m_view->chart();
    // The text also serves as the range check for column, which indexes m_points below, and
    // constFirst needs at least one series.
    if (text.isEmpty() || !chart || chart->series().isEmpty()) {
        m_breakdown->hide();
        return;
    }
    m_breakdownText->setText(text);
    // The panel must take the size of its new text first, because the placing below is worked out
    // from that size.
    m_breakdown->adjustSize();

    // Above the column's top, or below it when the chart has no room above.
    const SalesData& point = m_points[column];
    // Columns sit at 0, 1, 2 and so on along the category axis, so the index is the x value. The
    // point then goes from chart to scene to viewport and at last to this widget, in whose
    // coordinates the panel is moved.
    const QPointF top = chart->mapToPosition(QPointF(column, point.selfCount + point.jcoCount),
                                             chart->series().constFirst());
    const QPoint anchor =
        m_view->viewport()->mapTo(this, m_view->mapFromScene(chart->mapToScene(top)));
    const QRect area = QRect(m_view->mapTo(this, QPoint(0, 0)), m_view->size());
    const QSize size = m_breakdown->size();
    // With the column's top at 60, a panel 50 high and the chart starting at 20, y would be 60 -
    // 50 - 8 = 2, which is above the chart, so the panel goes to 68 instead.
    int y = anchor.y() - size.height() - 8;
    if (y < area.top()) {
        y = anchor.y() + 8;
    }
    // std::clamp needs an upper limit no lower than the lower one. The max() sees to that when the
    // panel is wider than the chart, and the panel then starts at the left edge.
    const int x = std::clamp(anchor.x() - size.width() / 2, area.left(),
                             std::max(area.left(), area.right() - size.width()));
    m_breakdown->move(x, std::min(y, std::max(area.top(), area.bottom() - size.height())));
    m_breakdown->show();
    m_breakdown->raise();
}

void Chartpage::chooseBn(const QString& value) {
    // The heading is no battalion and can't be loaded. Once m_ready is set, a choice made during a
    // load is accepted and overtakes it.
    if (value == Filters::BnHeading || !m_ready) {
        return;
    }
    CommonProvider& p = m_provider;
    // A new battalion starts without these three narrowings, while the criterion chosen before is
    // kept.
    p.selectedCoyFilter = Filters::CoyHeading;
    p.selectedRankFilter = Filters::RankHeading;
    p.selectedServiceFilter = Filters::ServiceHeading;
    p.chartBn = value;
    load(true);
}

void Chartpage::chooseAndRedraw(QString CommonProvider::*selection, const QString& value) {
    if (!m_ready) {
        return;
    }
    m_provider.*selection = value;
    load(false);
}

QString Chartpage::selectionText(const CommonProvider& p) {
    QString text = QStringLiteral("BN: ") + p.chartBn;
    // A selection equal to its heading counts as not made and is left out, so with nothing
    // narrowed only the BN part remains. The second member of each pair is a reference into p,
    // valid for this call.
    const std::pair<QString, const QString&> narrowing[] = {
        {Filters::CoyHeading, p.selectedCoyFilter},
        {Filters::RankHeading, p.selectedRankFilter},
        {Filters::ServiceHeading, p.selectedServiceFilter},
        {Filters::CriteriaHeading, p.selectedCriteriaFilter}};
    for (const auto& [heading, value] : narrowing) {
        if (value != heading) {
            text += QStringLiteral("    %1: %2").arg(heading, value);
        }
    }
    return text;
}

QImage Chartpage::chartPicture() const {
    // The selections above the chart, so the picture says what it counts.
    const QString caption = QStringLiteral("GRAPHICAL ANALYSIS    ") + selectionText(m_provider) +
                            QStringLiteral("    (SELF + JCO)");
    constexpr int kCaptionHeight = 44;
    const QSize chartSize = m_view->size();
    // A view of 1200 by 600 gives a picture of 1200 by 644, with the caption in the top strip.
    QImage picture(chartSize.width(), chartSize.height() + kCaptionHeight, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled throughout. The chart's background is
    // transparent and lets this colour show behind the bars and the light text.
    picture.fill(AppColors::darkBlue);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(AppColors::white);
    painter.setFont(Semibold::makeFont(14));
    painter.drawText(QRect(16, 0, chartSize.width() - 32, kCaptionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    m_view->render(&painter, QRectF(QPointF(0, kCaptionHeight), chartSize),
                   m_view->viewport()->rect());
    // Painting has to be finished before the image is handed out.
    painter.end();
    return picture;
}

void Chartpage::saveChart() {
    if (m_points.isEmpty()) {
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    // The whole picture is made in memory first, so a failure here leaves no file behind.
    if (!buffer.open(QIODevice::WriteOnly) || !chartPicture().save(&buffer, "PNG")) {
        showWarning(QStringLiteral("CHART NOT SAVED: the picture could not be made"), this);
        return;
    }
    const QString stem = ExportFiles::timestamp(QDateTime::currentDateTime()) +
                         QStringLiteral("-") + ExportFiles::safeNamePart(m_provider.chartBn) +
                         QStringLiteral("-CHART");
    ExportFiles::Written written =
        ExportFiles::writeNew(Paths::downloadsDir(), stem, QStringLiteral(".png"), png);
    // The export counts as done only when it is recorded as well. If that fails, the user gets a
    // warning with the provider's error and lastExportPath keeps its former value, although the
    // file was written.
    if (written.ok &&
        !m_provider.recordExport(
            written.path, AuditLog::Action::ChartExported,
            QStringLiteral("%1 rows; bn %2").arg(m_points.size()).arg(m_provider.chartBn))) {
        written.ok = false;
        written.error = m_provider.lastError();
    }
    if (!written.ok) {
        qCWarning(lcDiag) << "chart picture not written:" << written.error;
        showWarning(QStringLiteral("CHART NOT SAVED: ") + written.error, this);
        return;
    }
    m_provider.lastExportPath = written.path;
    qCDebug(lcDiag) << "chart picture written:" << written.path;
    showsuccess(QStringLiteral("CHART SAVED SUCCESSFULLY"), this);
}

// Looks upwards for the nearest PopupOverlay and closes that, not just this page. Without one
// above it nothing happens.
void Chartpage::closePopup() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* popup = qobject_cast<PopupOverlay*>(w)) {
            popup->close();
            return;
        }
    }
}
