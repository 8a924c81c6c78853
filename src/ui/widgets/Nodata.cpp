/*
 * A fixed message label that asks for the free space of its layout.
 */
#include "Nodata.h"

Nodata::Nodata(QWidget* parent)
    : Semibold(QStringLiteral("NO DATA FOUND"), Semibold::Style{.size = 18}, parent) {
    setObjectName(QStringLiteral("NO DATA FOUND"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
