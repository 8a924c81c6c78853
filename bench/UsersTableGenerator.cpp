/*
 * Turns a count, an examined share and a seed into demo data options, fixing ten battalions and a
 * reviewed share of 50, and passes on whether addDemoData() succeeded.
 */
#include "UsersTableGenerator.h"

#include <QDebug>

#include "CommonProvider.h"
#include "DemoData.h"

bool generateUsers(CommonProvider& provider, int count, int examinedPercent, quint32 seed) {
    DemoOptions options;
    options.soldiers = count;
    options.battalions = 10;
    options.examinedPercent = examinedPercent;
    options.reviewedPercent = 50;
    options.seed = seed;
    options.force = true;
    const DemoSummary done = addDemoData(provider, options);
    if (!done.ok) {
        qWarning().noquote() << "cannot make up the soldiers:" << done.error;
    }
    return done.ok;
}
