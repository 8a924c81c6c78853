#pragma once

#include <QWidget>

class Coalesced;
class CommonProvider;
class CustomDropdown;
class Loading;
class PopupOverlay;
class TapButton;

// The query calculator, shown in the pop-up presenter over the data page: five
// drop-downs narrow the soldiers by battalion, company, rank, service and
// category, each choice narrowing the ones after it, and "CALCULATE" hands the
// matching soldiers to the data page's list and closes the pop-up. The selections
// live in the shared state; the opening resets them.
class QueryCalculater : public QWidget {
    Q_OBJECT
  public:
    explicit QueryCalculater(CommonProvider& provider, QWidget* parent = nullptr);

    // Opens the calculator over the window of `parentScreen`.
    static PopupOverlay* open(CommonProvider& provider, QWidget* parentScreen);

    // "CALCULATE".
    void calculate();

  private:
    void build();
    void closePopup();

    CommonProvider& m_provider;
    Coalesced* m_redraw = nullptr;
    CustomDropdown* m_bn = nullptr;
    CustomDropdown* m_coy = nullptr;
    CustomDropdown* m_rank = nullptr;
    CustomDropdown* m_service = nullptr;
    CustomDropdown* m_criteria = nullptr;
    TapButton* m_calculate = nullptr;
    Loading* m_loading = nullptr;
};
