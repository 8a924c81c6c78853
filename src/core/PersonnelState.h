#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Records.h"

// The part of the shared state that loading personnel, labelling, the charts and the
// query calculator read and write: the lists of soldiers, the choice lists derived
// from them, the category rows and the selections. A load that runs on a thread of
// its own works on a provider of its own; this is what passes between the two.
struct PersonnelState {
    int pageOffset = 0;
    int pageIndex = 0;
    qint64 soldierCount = -1;
    qint64 pageFromId = 0;
    int pageFromIndex = -1;
    UserList finalUserList;
    UserList userList;
    UserList allUsers;
    UserList graphUsers;
    UserList criteriaFilteredUsers;
    QStringList armyNoList;
    QStringList graphLabels;
    QStringList bnFilterOptions;
    QStringList chartBnOptions;
    QStringList rankFilterOptions;
    QStringList rankSuggestions;
    QStringList existingArmyNos;
    QStringList coyFilterOptions;
    QStringList serviceFilterOptions;
    QStringList userCategoryList;
    QStringList criteriaNames;
    QStringList bnNames;
    QString selectedBnFilter;
    QString chartBn;
    QString selectedCoyFilter;
    QString selectedRankFilter;
    QString selectedServiceFilter;
    QString selectedCriteriaFilter;
    QString addedbn;
    QString maritalFilter;
    bool notShape1Only = false;
    bool unfilteredView = true;
    double lowervalue = 0.0;
    QList<CriteriaListmodal> criteriaList;
    QList<SalesData> chartData;
    QList<BnModal> bnList;
};
