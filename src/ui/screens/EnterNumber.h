#pragma once

#include "app/Screen.h"

class QLabel;
class QStackedLayout;
class SearchField;
class ElidedText;

// Where the examination operator types the army number of a soldier of the chosen
// battalion; the soldier found becomes the one examined.
class EnterNumber : public Screen {
    Q_OBJECT
  public:
    explicit EnterNumber(AppRoutes& routes);

    SearchField* armyNoField() const { return m_field; }
    // "PROCEED": the two warnings, or the instructions for the soldier found.
    void proceed();

  protected:
    void build() override;
    void initState() override;

  private:
    QStackedLayout* m_pages;
    QWidget* m_loading;
    QWidget* m_content;
    SearchField* m_field;
    ElidedText* m_name;
    bool m_ready = false;  // the fresh load is done
};
