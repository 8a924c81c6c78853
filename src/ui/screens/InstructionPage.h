#pragma once

#include "app/Screen.h"

class QCheckBox;

// The instructions the soldier reads before the examination, and his consent tick.
class InstructionPage : public Screen {
    Q_OBJECT
  public:
    explicit InstructionPage(AppRoutes& routes);

    static const QString& instructionText();
    static const QString& consentText();

    QCheckBox* consentBox() const { return m_consent; }
    // "PROCEED": the examination, once the box is ticked.
    void proceed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void initState() override;

  private:
    QCheckBox* m_consent;
};
