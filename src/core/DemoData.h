#pragma once

#include <QDate>
#include <QString>

class CommonProvider;

// Made-up soldiers for trying the program out and for the benchmarks: battalions
// with plausible names, rosters of soldiers with Indian Army ranks, names and
// companies, examinations answered from the stored questionnaire and senior JCO
// reviews, every row exactly as the program's own screens write it.
struct DemoOptions {
    int soldiers = 500;
    int battalions = 5;
    int examinedPercent = 70;  // the others: two thirds not examined, one third left midway
    int reviewedPercent = 40;  // of all soldiers, whatever their examination
    quint32 seed = 1;          // the same seed gives the same soldiers
    // Dates of induction count back from this year by the soldier's service.
    int year = QDate::currentDate().year();
    // Add to a database that holds soldiers already (none of them is changed).
    bool force = false;
};

inline constexpr int kDemoMaxSoldiers = 1'000'000;
inline constexpr int kDemoMaxBattalions = 1'000;

struct DemoSummary {
    bool ok = false;
    // Refused because the database holds soldiers already and force was not set.
    bool refused = false;
    QString error;
    int existingSoldiers = 0;
    int soldiers = 0;
    int battalions = 0;     // battalions the soldiers were put in
    int newBattalions = 0;  // of those, the ones added to the battalion table
    int examined = 0;
    int notExamined = 0;
    int leftMidway = 0;
    int reviewed = 0;
};

// Why `options` cannot be used, or an empty text.
QString demoOptionsError(const DemoOptions& options);

// Adds the made-up battalions and soldiers in one transaction: all of them are
// stored, or none. Existing soldiers and battalions are never changed; army
// numbers already in use are not given out again.
DemoSummary addDemoData(CommonProvider& provider, const DemoOptions& options);
