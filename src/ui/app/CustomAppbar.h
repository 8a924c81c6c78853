#pragma once

#include <QWidget>
#include <functional>

class AppRoutes;

// Which controls the app bar shows and where its back control leads.
struct AppbarFlags {
    bool hideBack = false;                 // no back control
    bool showUpdateQuestionnaire = false;  // the "UPDATE QUESTIONNAIRE" button
    bool backToSelectnpage = false;        // back, for the role "user", opens battalion selection
    bool backToDashboard = false;          // back opens the administrator's dashboard
};

// The bar across the top of almost every screen: back, the two emblems, the title
// (a way home), the round logo, "UPDATE QUESTIONNAIRE" and "LOGOUT".
class CustomAppbar : public QWidget {
    Q_OBJECT
  public:
    CustomAppbar(AppRoutes& routes, AppbarFlags flags, QWidget* parent = nullptr);

    static constexpr int kBarHeight = 76;

    const AppbarFlags& flags() const { return m_flags; }

    void goBack();
    void goHome();
    void askLogout();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Runs `action`, after the operator's password while the soldier is locked in.
    void guarded(std::function<void()> action);

    static constexpr int kWidthForLogo = 1000;

    AppRoutes& m_routes;
    AppbarFlags m_flags;
    QWidget* m_logo = nullptr;
};

// The questionnaire password gate, shown in the pop-up presenter.
void openQuesPasswordPopup(AppRoutes& routes, QWidget* context);
