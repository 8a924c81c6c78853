/*
 * Sets up the shared password gate with the questionnaire's secret and questionnaire management as
 * its destination.
 */
#include "QuesPasswordPopup.h"

#include "app/AppRoutes.h"

QuesPasswordPopup::QuesPasswordPopup(AppRoutes& routes, QWidget* parent)
    : PasswordGate(
          QStringLiteral("VERIFICATION"), Passwords::Secret::Questionnaire,
          [&routes] { routes.gotoquestionnaire(); }, parent) {
    setObjectName(QStringLiteral("QuesPasswordPopup"));
}
