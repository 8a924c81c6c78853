#pragma once

#include <QWidget>

#include "widgets/TapButton.h"

// Pieces of the examination page.

// The square beside an option: filled, with a thick border, when the option is the
// chosen one. It never takes the keyboard focus, so the page's keys keep working after
// a tap on it.
class AnswerSquare : public TapButton {
    Q_OBJECT
  public:
    AnswerSquare(const QString& name, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

    QSize sizeHint() const override { return {kSide, kSide}; }

    static constexpr int kSide = 36;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_chosen = false;
};

// The page number in a round badge.
class PageBadge : public QWidget {
    Q_OBJECT
  public:
    explicit PageBadge(QWidget* parent = nullptr);

    int number() const { return m_number; }
    void setNumber(int number);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_number = 0;
};

// How far through the pages the soldier is: a thin bar.
class ProgressStrip : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressStrip(QWidget* parent = nullptr);

    void setProgress(int done, int total);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_done = 0;
    int m_total = 0;
};
