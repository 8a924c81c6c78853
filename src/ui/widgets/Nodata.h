#pragma once

#include "TextStyles.h"

// The empty-list message: "NO DATA FOUND", white, bold, centred.
class Nodata : public Semibold {
    Q_OBJECT
  public:
    explicit Nodata(QWidget* parent = nullptr);
};
