#pragma once

#include "Records.h"
#include "app/Screen.h"

class CustomDropdown;
class DataCellDelegate;
class DataHeaderView;
class DataPageModel;
class Loading;
class Nodata;
class QCheckBox;
class QTableView;
class Semibold;
class TapButton;

// The administrator's view of all personnel: every soldier of every battalion with
// his particulars, his answers on loans, SIM cards and suggestions, and the labels of
// his self-evaluation and senior JCO review; ten a page, or every soldier that the
// marital-status and medical-category filter keeps. From here the data is exported,
// imported and deleted, and the query calculator and the charts are opened.
//
// The rows are one QTableView on a model, for the page of ten as for a filter result
// of tens of thousands: the same cells either way, and no widget per row.
class DataPage : public Screen {
    Q_OBJECT
  public:
    explicit DataPage(AppRoutes& routes);

    QTableView* table() const { return m_table; }
    // True once the page's own first load is done.
    bool isLoaded() const { return m_loaded; }
    DataPageModel* model() const { return m_model; }

    // A tap on the cell of `row` (from 0) and `column` (DataPageRules::Column).
    void tapCell(int row, int column);
    void previousPage();
    void nextPage();
    void chooseMaritalStatus(const QString& status);
    void setNotShape1Only(bool checked);
    // Only the soldiers due for screening (the DUE check box).
    void setDueOnly(bool checked);
    void resetFilter();
    void askDeleteAll();
    void exportData();
    void importData();
    // The subscales file of every soldier into Downloads.
    void saveSubscales();
    void prepareQueryCalculator();
    void prepareCharts();

  protected:
    void build() override;
    void initState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    // The query calculator's pop-up opens here; the preparation is done.
    void openQueryCalculator();
    // The charts' pop-up opens here; the preparation is done.
    void openCharts();

  private:
    enum class Load { Opening, AfterImport };
    void loadAll(Load load);
    void deleteAll();
    void setUpTable();
    // What the SELF EVALUATION pop-up shows under the category: the subscales and the
    // screening history.
    QWidget* selfEvaluationDetails(const UsersModal& soldier);
    void loadPage();
    void fitColumns();
    // The line beside the title saying which soldiers the list shows; hidden when empty.
    void showListSource(const QString& text);

    QTableView* m_table = nullptr;
    DataPageModel* m_model = nullptr;
    DataHeaderView* m_header = nullptr;
    DataCellDelegate* m_delegate = nullptr;
    int m_textSize = 0;
    Loading* m_loading = nullptr;
    Nodata* m_nodata = nullptr;
    CustomDropdown* m_marital = nullptr;
    QCheckBox* m_notShape1 = nullptr;
    QCheckBox* m_due = nullptr;
    Semibold* m_count = nullptr;
    Semibold* m_shownLine = nullptr;
    TapButton* m_prev = nullptr;
    TapButton* m_next = nullptr;
    // Until the page's own first load is done it shows the progress indicator, not
    // whatever list another screen left behind.
    bool m_loaded = false;
};
