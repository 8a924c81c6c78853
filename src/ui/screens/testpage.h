#pragma once

#include <QPointer>

#include "CommonProvider.h"
#include "ExamRules.h"
#include "app/Screen.h"

class AnswerSquare;
class CustomDropdown;
class ElidedText;
class InputfieldWithoutBorder;
class PageBadge;
class PopupOverlay;
class ProgressStrip;
class QBoxLayout;
class QLayout;
class QScrollArea;
class QStackedLayout;
class TapButton;

// The examination: one question per page, then the loans, SIM-card and suggestion
// pages; "FINISH" stores the examination and saves the soldier's personnel row.
// The soldier may answer with the keyboard alone: A to D (or 1 to 4) choose an
// option, Enter presses NEXT; in a text box Enter breaks the line and Ctrl+Enter
// presses NEXT or FINISH.
class testpage : public Screen {
    Q_OBJECT
  public:
    explicit testpage(AppRoutes& routes);

    const ExamRules::Position& position() const { return m_position; }
    ExamRules::Page page() const;
    // The number shown beside the page's text, and "n / total".
    int pageNumber() const;
    QString progressText() const;

    // The buttons, as the soldier presses them.
    void next();
    void back();
    void finish();
    // Chooses option 0..3 ("A." .. "D.") of the question on show.
    void choose(int option);

  protected:
    void build() override;
    void initState() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Stage { Answering, Stored, Leaving };

    QWidget* buildHeader();
    QWidget* buildQuestionBody();
    // A further page with a count drop-down and the follow-up box a count may show.
    struct CountPage {
        QString caption;
        QStringList options;
        QString word;  // the drop-down's label word
        std::optional<QString> CommonProvider::*choice;
        bool (*showsFollowUp)(const std::optional<QString>&);
        TextField* field;
        QString boxName;
    };
    QWidget* buildCountBody(const CountPage& spec, CustomDropdown*& dropdown, QWidget*& followUp,
                            InputfieldWithoutBorder*& box, QLayout* followUpCaption);
    QWidget* buildLoansBody();
    QWidget* buildSimBody();
    QWidget* buildSuggestionBody();
    QWidget* textBox(InputfieldWithoutBorder*& box, class TextField* field, const QString& name);

    bool handleKey(QObject* watched, QKeyEvent* event);
    // NEXT, or FINISH on the suggestion page.
    void pressPrimary();
    void pageChanged();
    void focusForPage();
    bool isShowing() const;
    // Roomy spacing in a high window, tight spacing in a low one.
    void applySpacing();
    // Side margins that keep the page to its largest width, centred; in a tall window
    // the room the card does not take, above and below.
    void placeContent();
    // The option rows as wide as their longest label needs.
    void fitOptionRows();
    void showBody(int index);
    void showStoredPopup();
    void saveFile();
    void leave();

    ExamRules::Position m_position;
    bool m_ready = false;  // the questions of this visit have been asked for
    Stage m_stage = Stage::Answering;
    QPointer<PopupOverlay> m_storedPopup;
    bool m_left = false;  // on the way to the dashboard

    QStackedLayout* m_screens = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_content = nullptr;
    ElidedText* m_headerValues[4] = {};
    QWidget* m_nodata = nullptr;
    QWidget* m_pageArea = nullptr;
    PageBadge* m_badge = nullptr;
    ElidedText* m_pageText = nullptr;
    ElidedText* m_progress = nullptr;
    ProgressStrip* m_strip = nullptr;
    QWidget* m_bodies = nullptr;
    QList<QWidget*> m_bodyPages;  // question, loans, SIM cards, suggestion
    int m_bodyIndex = -1;
    QScrollArea* m_bodyScroll = nullptr;
    QBoxLayout* m_body = nullptr;
    QBoxLayout* m_band = nullptr;
    QBoxLayout* m_cardColumn = nullptr;
    QBoxLayout* m_pageColumn = nullptr;
    QBoxLayout* m_optionColumn = nullptr;
    bool m_tight = false;
    bool m_spacingApplied = false;
    QWidget* m_optionRows[4] = {};
    QWidget* m_card = nullptr;
    ElidedText* m_optionLabels[4] = {};
    AnswerSquare* m_squares[4] = {};
    CustomDropdown* m_loanCount = nullptr;
    QWidget* m_loanFollowUp = nullptr;
    InputfieldWithoutBorder* m_loanAbout = nullptr;
    CustomDropdown* m_simCount = nullptr;
    QWidget* m_simFollowUp = nullptr;
    InputfieldWithoutBorder* m_simPurpose = nullptr;
    InputfieldWithoutBorder* m_suggestion = nullptr;
    ElidedText* m_hint = nullptr;
    QWidget* m_buttonRow = nullptr;
    TapButton* m_back = nullptr;
    TapButton* m_next = nullptr;
    TapButton* m_finish = nullptr;
    QWidget* m_submitting = nullptr;
};
