#pragma once

#include <QList>
#include <QString>

#include "Records.h"

// Answer lists of the seed questionnaire, as an examination stores them.

// One entry per seed question, in seed order, with ids 1 to 42: question k gets the
// weight weights[k - 1] (as text). Fewer weights than questions: the rest answer 0.
QList<Questiondata> seedAnswers(const QList<int>& weights = {});

// The same list as stored in `answerlist`.
QString seedAnswerText(const QList<int>& weights = {});

// 42 weights, all `weight`.
QList<int> allWeights(int weight);
