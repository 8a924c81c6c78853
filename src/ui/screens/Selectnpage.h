#pragma once

#include "app/Screen.h"

class CustomDropdown;
class InputFormField;
class Loading;
class QStackedLayout;
class QWidget;
class TapButton;

// Battalion selection, the examination operator's first screen: choose the battalion
// the roster and the examinations work on, add battalions, delete the chosen one with
// its soldiers. Every visit starts with no battalion chosen.
class Selectnpage : public Screen {
    Q_OBJECT
  public:
    explicit Selectnpage(AppRoutes& routes);

    bool addFormShown() const { return m_addFormShown; }

    void choose(const QString& entry);
    void showAddForm();
    void submit();
    void askDelete();
    void proceed();

  protected:
    void build() override;
    void initState() override;

  private:
    bool m_addFormShown = false;
    QStackedLayout* m_pages = nullptr;
    CustomDropdown* m_battalion = nullptr;
    TapButton* m_deleteBn = nullptr;
    QWidget* m_addForm = nullptr;
    TapButton* m_submit = nullptr;
    Loading* m_saving = nullptr;
};
