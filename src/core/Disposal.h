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

// Settles, once at start and before any other thread, how the C library keeps large
// blocks (a formation's records come in blocks of a few megabytes): each is mapped on
// its own and given back whole when it is freed. Left to itself, the library raises
// that threshold after the first such block is freed and carves the blocks of the next
// load out of its heap, where small texts of the same load keep them from being given
// back: every reopening of the data page would hold more memory than the one before.
void keepLargeBlocksMapped();
