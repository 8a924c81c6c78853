/*
 * Defines the category that lcDiag messages are logged under.
 */
#include "Log.h"

Q_LOGGING_CATEGORY(lcDiag, "brevane.diag")
