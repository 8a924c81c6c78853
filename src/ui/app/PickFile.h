#pragma once

#include <functional>

class CommonProvider;
class QWidget;

// The upload of a personnel file, as the data page's upload icon and the JCO
// list's IMPORT start it: the file dialog, then the import of CommonProvider on a
// connection and a thread of its own (returning at once). A file of more than a few
// thousand rows shows a progress pop-up with CANCEL (which stores nothing); the
// screen stays responsive meanwhile. Then the notices on the window of `screen`: the
// refusals and failures as warnings; while the rows are stored, the green "DATA
// UPLOADING PLEASE WAIT FOR SOME TIME" (taken away when they are); after an import a
// pop-up with the numbers of soldiers added, updated and skipped. The personnel are
// reloaded in every case.
// Returns true (whatever the outcome), as the screens expect.
bool pickFile(QWidget* screen, CommonProvider& provider);
// The same, where the screen reads the personnel again itself by `reload` (run after
// the import whatever its outcome, before the notices), and `starting` is run when a
// file was chosen, before the import begins (the screen then shows that it reads
// nothing meanwhile).
bool pickFile(QWidget* screen, CommonProvider& provider, const std::function<void()>& reload,
              const std::function<void()>& starting = {});

// Imports that are expected to have at least this many rows show the progress pop-up.
inline constexpr long long kProgressPopupRows = 2000;
