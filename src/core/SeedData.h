#pragma once

#include <QList>

#include "Records.h"

// The questionnaire and the score categories that a new database starts with.
QList<QuestionsModal> seedQuestions();
QList<CriteriaListmodal> seedCriteria();
