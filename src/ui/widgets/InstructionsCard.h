#pragma once

#include "RoundedPanel.h"

class ElidedText;
class QVBoxLayout;

// The card of rules that an instructions screen shows: the line "PLEASE READ ALL
// INSTRUCTIONS CAREFULLY", a divider and the numbered rules (objectName
// "instructions"), on a translucent dark blue card up to kWidth wide. A screen may add
// more to the card through contents().
class InstructionsCard : public RoundedPanel {
    Q_OBJECT
  public:
    explicit InstructionsCard(const QString& rules, QWidget* parent = nullptr);

    QVBoxLayout* contents() const { return m_contents; }

    static constexpr int kWidth = 980;
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMargin = 48;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitText(int cardWidth);

    QVBoxLayout* m_contents;
    ElidedText* m_text = nullptr;
};
