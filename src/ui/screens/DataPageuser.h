#pragma once

#include <QList>

#include "Records.h"
#include "app/Screen.h"

class Datalistwidget;
class Nodata;
class Semibold;
class TapButton;

// The roster of the chosen battalion, ten soldiers a page: whether each has taken the
// examination (a tap downloads the answers of one who has), adding, editing and
// deleting soldiers, deleting the whole roster, and the personnel file of everyone.
class DataPageuser : public Screen {
    Q_OBJECT
  public:
    explicit DataPageuser(AppRoutes& routes);

    static constexpr int kColumns = 11;

    // The soldiers on show, in the order of their rows.
    const UserList& rowsShown() const { return m_shown; }
    // The cell of row `row` (from 0) and column `column` (from 0, "ARMY NO." first).
    Datalistwidget* cellAt(int row, int column) const;

    void openAdd();
    void openEdit(int row);
    void askDelete(int row);
    void tapStatus(int row);
    void saveAll();
    void askRemoveAll();
    void previousPage();
    void nextPage();

  protected:
    void build() override;
    void initState() override;

  private:
    struct RowCells {
        QList<Datalistwidget*> cells;  // kColumns of them, the action cell last
    };

    void showStatus(const QString& text, const QString& colour);

    UserList m_shown;
    QList<RowCells> m_rows;
    Semibold* m_title = nullptr;
    Nodata* m_nodata = nullptr;
    Semibold* m_count = nullptr;
    TapButton* m_prev = nullptr;
    TapButton* m_next = nullptr;
};
