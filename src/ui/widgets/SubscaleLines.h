#pragma once

#include <QStringList>
#include <QWidget>

// The subscale lines of a soldier ("DEPRESSION 12 MILD", ...) one under the other,
// for the self-evaluation pop-up below the category. Each line is named after its
// first word ("DEPRESSION", "ANXIETY", "STRESS").
class SubscaleLines : public QWidget {
    Q_OBJECT
  public:
    explicit SubscaleLines(const QStringList& lines, QWidget* parent = nullptr);
};
