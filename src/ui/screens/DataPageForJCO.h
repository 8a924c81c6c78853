#pragma once

#include <QList>

#include "Records.h"
#include "app/Screen.h"

class CellTable;
class Datalistwidget;
class Pager;
class Semibold;
class TapButton;

// The senior JCO's working screen: every soldier of every battalion, ten a page, with
// his particulars and whether he has been reviewed. A tap on a soldier's review cell
// opens his peer impression evaluation; IMPORT and EXPORT bring in and write out the
// personnel file.
class DataPageForJCO : public Screen {
    Q_OBJECT
  public:
    explicit DataPageForJCO(AppRoutes& routes);

    static constexpr int kColumns = 11;
    static constexpr int kReviewColumn = 10;

    // The soldiers on show, in the order of their rows: the records of finalUserList.
    const UserList& rowsShown() const { return m_shown; }
    // The cell of row `row` (from 0) and column `column` (from 0, "ARMY NO." first).
    Datalistwidget* cellAt(int row, int column) const;
    // The "Evaluate" button of row `row`, shown while that soldier awaits his review.
    TapButton* evaluateButton(int row) const;

    // The review cell of row `row`: the soldier becomes `selecteduser` and the
    // instructions of the evaluation open.
    void openReview(int row);
    void importPersonnel();
    void exportPersonnel();
    void previousPage();
    void nextPage();

  protected:
    void build() override;
    void initState() override;

  private:
    // The two looks of a review cell; one of them is shown.
    struct ReviewLooks {
        TapButton* evaluate = nullptr;
        Semibold* done = nullptr;
    };

    QList<Datalistwidget*> makeRow(int row);
    // Loads the page at pageIndex, then labels its scores.
    void loadPage();

    UserList m_shown;
    CellTable* m_table = nullptr;
    QList<ReviewLooks> m_reviewLooks;
    Pager* m_pager = nullptr;
};
