#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The words the made-up soldiers are built from.
namespace DemoWords {

struct Rank {
    QString name;
    int share;  // relative frequency in a battalion
    int minService;
    int maxService;
    bool jco;  // junior commissioned officers carry "JC-" army numbers
};

const QList<Rank>& ranks();
const QStringList& firstNames();
const QStringList& surnames();
const QStringList& companies();
// Regiments that battalion names are made of ("4 MADRAS").
const QStringList& regiments();
const QStringList& loanNotes();
const QStringList& simPurposes();
const QStringList& suggestions();

}  // namespace DemoWords
