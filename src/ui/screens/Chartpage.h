#pragma once

#include <QList>
#include <QWidget>

#include "Records.h"

class Coalesced;
class CommonProvider;
class CustomDropdown;
class PopupOverlay;
class QChartView;
class QStackedLayout;
class RoundedPanel;
class Semibold;
class TapButton;

// "GRAPHICAL ANALYSIS", shown in the pop-up presenter: one column per score
// category and examination state for one battalion, its height the soldiers the
// self-evaluation or the senior JCO review puts there. Drop-downs narrow it by
// company, rank and service or reduce it to one category; resting the pointer on a
// column or tapping it shows its breakdown; "SAVE CHART" writes it as a picture
// into Downloads.
class Chartpage : public QWidget {
    Q_OBJECT
  public:
    explicit Chartpage(CommonProvider& provider, QWidget* parent = nullptr);

    // Opens the chart page over the window of `parentScreen`; it loads every
    // soldier and draws the chart of `chartBn` once it is on show.
    static PopupOverlay* open(CommonProvider& provider, QWidget* parentScreen);
    // The battalion drawn and the selections that narrow it ("BN: 2 BIHAR    RANK: HAV").
    static QString selectionText(const CommonProvider& provider);

    // True once the opening's load has run and the page shows its result.
    bool isReady() const { return m_ready; }
    QChartView* chartView() const { return m_view; }
    // The columns on show, in order.
    const QList<SalesData>& columnsShown() const { return m_points; }
    // The colour of each column on show ("#RRGGBB"), in order.
    QStringList columnColours() const;
    // The breakdown of column `column` as shown on hover or tap.
    QString breakdownText(int column) const;
    // Shows that breakdown above the column (hover and tap).
    void showBreakdown(int column);
    bool isBreakdownVisible() const;

    // "SAVE CHART": the chart as a PNG picture in Downloads, never replacing a file.
    void saveChart();
    // The picture "SAVE CHART" writes.
    QImage chartPicture() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The page takes the room the window gives it, not the least its texts need.
    bool hasHeightForWidth() const override { return false; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void start();
    void load(bool fullReload);
    void build();
    void drawChart();
    void fitAxisText();
    void closePopup();
    void chooseBn(const QString& value);
    void chooseAndRedraw(QString CommonProvider::*selection, const QString& value);

    CommonProvider& m_provider;
    bool m_started = false;
    bool m_ready = false;
    int m_loads = 0;  // loads started; only the latest one's result is shown
    Coalesced* m_redraw = nullptr;
    QList<SalesData> m_points;
    QStringList m_colours;

    CustomDropdown* m_bn = nullptr;
    CustomDropdown* m_coy = nullptr;
    CustomDropdown* m_rank = nullptr;
    CustomDropdown* m_service = nullptr;
    CustomDropdown* m_criteria = nullptr;
    TapButton* m_save = nullptr;
    QStackedLayout* m_pages = nullptr;
    QChartView* m_view = nullptr;
    RoundedPanel* m_breakdown = nullptr;
    Semibold* m_breakdownText = nullptr;
};
