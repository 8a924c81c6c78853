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

// Large blocks (a formation's records come in blocks of several hundred kilobytes)
// are mapped each on its own and given back to the system as soon as they are freed.
// The C library otherwise raises its threshold for that after the first such block
// is freed, and the next formation's blocks then come from its heaps, among the small
// texts that the last one left there: each reopening of the data page held some tens
// of megabytes more than the first. The threads share two heaps, for the same reason.
// Called once, first thing in main().
void keepLargeBlocksApart();

// Returns once every list handed to the helper so far is freed: a load that replaces
// a formation waits for the old one to be gone before it reads the new one.
void waitForDisposal();
