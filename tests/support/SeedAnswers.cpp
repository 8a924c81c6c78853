/*
 * Builds answer lists from the seed questions and a list of weights.
 */
#include "SeedAnswers.h"

#include "SeedData.h"

QList<Questiondata> seedAnswers(const QList<int>& weights) {
    const QList<QuestionsModal> seed = seedQuestions();
    QList<Questiondata> answers;
    for (int i = 0; i < seed.size(); ++i) {
        Questiondata entry;
        entry.id = i + 1;
        entry.question = seed[i].question;
        // Weights {3, 1} give "3", "1" and then "0" for the others; surplus weights are ignored.
        entry.answer = QString::number(i < weights.size() ? weights[i] : 0);
        answers.append(entry);
    }
    return answers;
}

QString seedAnswerText(const QList<int>& weights) {
    return encodeAnswerList(seedAnswers(weights));
}

QList<int> allWeights(int weight) {
    return QList<int>(42, weight);
}
