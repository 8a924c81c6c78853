#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QMovie;

// Content for the pop-up presenter (childpopup): the animated picture "verify.gif" on a
// white square, the message in large white letters, and the button "OKAY", which runs
// the action. Without the picture file the square stays empty.
class Successpopup : public QWidget {
    Q_OBJECT
  public:
    Successpopup(const QString& message, std::function<void()> action, QWidget* parent = nullptr);

    QString message() const { return m_message; }
    // True when the picture was found and plays.
    bool hasAnimation() const;

    static constexpr int kPictureSide = 150;

  private:
    QString m_message;
    QMovie* m_movie = nullptr;
};
