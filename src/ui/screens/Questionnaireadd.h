#pragma once

#include <QWidget>
#include <optional>

#include "Records.h"

class CommonProvider;
class Loading;
class TapButton;

// The questionnaire's form "UPLOAD NEW DATA", shown in the pop-up presenter: without a
// question it adds one, with one it edits it. The nine texts live in the shared state.
class Questionnaireadd : public QWidget {
    Q_OBJECT
  public:
    explicit Questionnaireadd(CommonProvider& provider,
                              std::optional<QuestionsModal> question = std::nullopt,
                              QWidget* parent = nullptr);

    bool isAddMode() const { return !m_question; }

    // "Submit": validates every field, then stores.
    void submit();
    void closePopup();

  private:
    void start();
    void scheduleBuild();
    void build();

    CommonProvider& m_provider;
    std::optional<QuestionsModal> m_question;
    bool m_buildPending = false;
    TapButton* m_submit = nullptr;
    Loading* m_saving = nullptr;
};
