#pragma once

#include <QLoggingCategory>

// Diagnostic lines for the console. They are never shown to the operator.
Q_DECLARE_LOGGING_CATEGORY(lcDiag)
