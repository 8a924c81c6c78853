#pragma once

#include <QString>

// What the criteria screen decides without a screen: how a category is named and how
// its bounds are written.
namespace CriteriaRules {

inline const QString Other = QStringLiteral("OTHER");

// The value with exactly two decimals, rounded half away from zero: 23.456 gives
// "23.46", 10.125 gives "10.13", -1.005 gives "-1.01". The value is taken as the
// shortest decimal that reads back as it (so 1.005 counts as 1.005, not as the
// binary fraction just below it). A result of zero carries no sign.
QString twoDecimals(double value);

// "MILD(ANXIETY)": the severity, then the kind in brackets, or the text typed by
// hand when the kind is "OTHER". No blanks are added.
QString categoryName(const QString& severity, const QString& kind, const QString& other);

}  // namespace CriteriaRules
