#pragma once

#include <QString>

class CommonProvider;
class QWidget;

// The personnel download of the data page and the JCO list: every soldier, whatever
// the page or filter shows, as the personnel file in Downloads. "NO DATA TO DOWNLOAD"
// when the screen lists nobody; "Data Saved Successfully" only after the file is
// written (a failure has been reported with its reason by the export itself).
void exportPersonnel(QWidget* screen, CommonProvider& provider);

// The file of every soldier in the database, written on a thread of its own (read row
// by row, so memory does not grow with the formation) under a pop-up that shows the
// work under way; then `success` as a notice on `screen`, or the reason it failed.
void saveAllPersonnel(QWidget* screen, CommonProvider& provider, const QString& success);
