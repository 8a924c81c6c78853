#pragma once

#include <QWidget>
#include <functional>

class Semibold;
class TapButton;

// The footer of a paged list of ten rows: the count line ("N Out Of M") at the left,
// "Prev" and "Next" at the right, each shown only when it leads somewhere. It keeps its
// height with or without its buttons, so the count line stays put. The count line's
// objectName is "count"; the buttons' are their labels.
class Pager : public QWidget {
    Q_OBJECT
  public:
    Pager(std::function<void()> onPrev, std::function<void()> onNext, QWidget* parent = nullptr);

    // Shows the page `pageIndex` (from 0) holding `rowsOnPage` of `allRows` rows.
    // `moreAfter` false hides "Next" where the list is known to end on this page.
    void setPage(int pageIndex, int rowsOnPage, int allRows, bool moreAfter = true);

  private:
    Semibold* m_count;
    TapButton* m_prev;
    TapButton* m_next;
};
