#pragma once

#include "app/Screen.h"

// The rules of rating that the senior JCO reads before he rates a soldier, and
// "ACCEPT", which puts the rating form in this screen's place.
class JcoInstructionPage : public Screen {
    Q_OBJECT
  public:
    explicit JcoInstructionPage(AppRoutes& routes);

    static const QString& instructionText();

    // "ACCEPT": the form replaces this screen, so that it lies directly on the list.
    void accept();

  protected:
    void initState() override;
};
