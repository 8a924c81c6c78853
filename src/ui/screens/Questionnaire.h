#pragma once

#include <QList>

#include "app/Screen.h"

class Datalistwidget;
class Loading;
class Nodata;
class QStackedLayout;
class Semibold;
class TapButton;

// The administrator's questionnaire, ten questions a page: adding, editing and deleting
// questions, deleting them all, the questionnaire file in both directions, and the way
// on to the score categories.
class Questionnaire : public Screen {
    Q_OBJECT
  public:
    explicit Questionnaire(AppRoutes& routes);

    static constexpr int kColumns = 7;
    static constexpr int kActionColumn = 6;

    // The cell of row `row` (from 0) and column `column` (from 0, "S. NO" first).
    Datalistwidget* cellAt(int row, int column) const;

    void openAdd();
    void openEdit(int row);
    void askDelete(int row);
    void askDeleteAll();
    void importFile();
    void exportFile();
    void previousPage();
    void nextPage();

  protected:
    void build() override;
    void initState() override;

  private:
    QStackedLayout* m_pages = nullptr;
    QWidget* m_content = nullptr;
    QList<QList<Datalistwidget*>> m_rows;
    Nodata* m_nodata = nullptr;
    Semibold* m_count = nullptr;
    TapButton* m_prev = nullptr;
    TapButton* m_next = nullptr;
    TapButton* m_download = nullptr;
    Loading* m_downloading = nullptr;
    TapButton* m_delete = nullptr;
    Loading* m_deleting = nullptr;
};
