#pragma once

#include <QList>

#include "Records.h"
#include "app/Screen.h"

class CellTable;
class Datalistwidget;
class Pager;
class Semibold;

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
    QList<Datalistwidget*> makeRow(int row);
    void showStatus(const QString& text, const QString& colour);

    UserList m_shown;
    CellTable* m_table = nullptr;
    Semibold* m_title = nullptr;
    Pager* m_pager = nullptr;
};
