#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "Records.h"

class CommonProvider;
class CustomDropdown;
class InputFormField;
class Loading;
class QStackedLayout;
class SearchField;
class TapButton;

// The roster's form "UPLOAD NEW DATA", shown in the pop-up presenter: without a
// soldier it adds one to the chosen battalion, with one it edits his particulars.
// The form's texts live in the shared state, so what was typed outlives the pop-up
// until the next opening.
class Dataaddpopup : public QWidget {
    Q_OBJECT
  public:
    Dataaddpopup(CommonProvider& provider, UserPtr soldier = nullptr, QWidget* parent = nullptr);

    bool isAddMode() const { return !m_soldier; }

    // A tap on "DATE OF INDN".
    void pickDateOfIndn();
    // "SUBMIT": validates every field, then stores.
    void submit();
    void closePopup();

  private:
    void start();
    void scheduleBuild();
    void build();

    CommonProvider& m_provider;
    UserPtr m_soldier;
    QDate m_opened;
    std::optional<QDate> m_lastPicked;
    bool m_buildPending = false;

    QStackedLayout* m_pages = nullptr;
    SearchField* m_rank = nullptr;
    SearchField* m_armyNo = nullptr;
    CustomDropdown* m_battalion = nullptr;
    CustomDropdown* m_medCat = nullptr;
    CustomDropdown* m_marital = nullptr;
    TapButton* m_submit = nullptr;
    Loading* m_inserting = nullptr;
};
