#pragma once

#include <QList>
#include <QString>

#include "app/Screen.h"

class CustomDropdown;
class InputFormField;
class Loading;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class RangeSlider;
class TapButton;

// The score categories: one is defined at a time from a severity, a kind (or a name
// typed by hand) and a range; the categories defined are listed with their ranges, can
// be deleted one by one or all together, and go to and come from the criteria file.
class CriteriaEVALUATION : public Screen {
    Q_OBJECT
  public:
    explicit CriteriaEVALUATION(AppRoutes& routes);

    RangeSlider* rangeControl() const { return m_range; }
    // The rows under "CATEGORIES DEFINED", in list order.
    QList<QWidget*> categoryRows() const;

    // NEXT and FINISH: stores the category being defined and prepares the next one.
    void addCategory();
    void askDelete(int index);
    void askRemoveAll();
    void importFile();
    void exportFile();

  protected:
    void build() override;
    void initState() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuildList();

    QStackedLayout* m_pages = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    CustomDropdown* m_severity = nullptr;
    CustomDropdown* m_kind = nullptr;
    QWidget* m_other = nullptr;
    RangeSlider* m_range = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listRows = nullptr;
    QWidget* m_nodata = nullptr;
    QString m_listShown;  // what the list was last built from
    TapButton* m_save = nullptr;
    Loading* m_saving = nullptr;
};
