#pragma once

#include <QList>

#include "JcoReview.h"
#include "app/Screen.h"

class CustomDropdown;
class ElidedText;
class TapButton;
class questionshowwidget;

// The peer impression evaluation of the soldier in `selecteduser`: six questions, each
// rated 1 to 10 ("1" until chosen, or the ratings stored by an earlier review), and
// FINISH, which stores the review and returns to the list.
class QuestionnaireForJco : public Screen {
    Q_OBJECT
  public:
    explicit QuestionnaireForJco(AppRoutes& routes);

    const QList<JCOQuestionModal>& questions() const { return m_questions; }
    // The six ratings in question order.
    QStringList values() const;

    // Sets the rating of question `index` (from 0), as its drop-down does.
    void choose(int index, const QString& value);
    // Fills the ratings from the soldier's stored jcoanswervalue when it holds six.
    void setvalue();
    // "FINISH": the ratings become the answers text and the score, then are stored.
    void finish();
    // Stores the review; on success says so and closes the form. On failure the
    // warning is on show and the form stays open with its ratings.
    void submitJcoReview(const QString& answers);

  protected:
    void build() override;
    void initState() override;

  private:
    QWidget* buildQuestion(int index, QWidget* parent);

    QList<JCOQuestionModal> m_questions;
    QString m_score;      // of the submission under way
    bool m_done = false;  // stored: the form is closing and takes no second FINISH
    questionshowwidget* m_header[4] = {};
    QList<ElidedText*> m_lines;
    QList<CustomDropdown*> m_dropdowns;
    TapButton* m_finish = nullptr;
};
