#pragma once

// Work that runs beside the window (reading a formation, freeing one, writing a file)
// gives way to the interface thread: on a machine with few processors the window then
// still repaints and answers at once while such work keeps the others busy. The calling
// thread runs at a lower priority from here on, and so do the threads it starts.
void giveWayToTheWindow();
