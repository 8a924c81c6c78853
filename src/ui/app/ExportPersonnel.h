#pragma once

class CommonProvider;
class QWidget;

// The personnel download of the data page and the JCO list: every soldier, whatever
// the page or filter shows, as the personnel file in Downloads. "NO DATA TO DOWNLOAD"
// when the screen lists nobody; "Data Saved Successfully" only after the file is
// written (a failure has been reported with its reason by the export itself).
void exportPersonnel(QWidget* screen, CommonProvider& provider);
