#pragma once

// The waits of the start and the login, in one place. Tests build the screens with
// shorter ones; the program uses these.
struct Delays {
    int splashMs = 3000;        // splash screen after the database is ready
    int loginCheckMs = 2000;    // accepted login until the confirmation screen
    int loginSuccessMs = 3000;  // confirmation screen until the role's first screen
};
