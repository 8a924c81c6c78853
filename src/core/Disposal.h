#pragma once

#include <QStringList>

#include "Records.h"

// Lets go of a list of soldiers on a helper thread. Freeing the records of a whole
// formation takes a noticeable moment; a load that replaces them need not wait for
// it. The records are freed there only if nothing else still refers to them;
// whatever does keeps them alive as usual. The program waits for the helper at exit.
void disposeInBackground(UserList list);
// The same for a long list of texts (the army numbers of a formation: one text per
// soldier).
void disposeInBackground(QStringList list);

// Returns once every list handed to the helper so far is freed: a load that replaces
// a formation waits for the old one to be gone before it reads the new one.
void waitForDisposal();
