#pragma once
// One running copy of the program per user and desktop.
//
// The first start holds a lock file for the life of the process and, once the event loop runs,
// answers later starts by bringing its frame to the front. A later start finds the lock held,
// asks the running copy to show itself and ends: it opens no window and touches no file of the
// program. The lock and the endpoint lie in the user's runtime folder; their names carry the
// user id and the display, so another user or another desktop runs a copy of its own.
#include <functional>
#include <string>

namespace zrt {

// Where the lock and the endpoint of this user and desktop lie (without extension).
std::string InstanceEndpointBase();

// True when this process is now the running instance; false when another one runs (it has then
// been asked to show its frame, if it has one yet) and the caller should end at once.
// `base` defaults to InstanceEndpointBase(). A lock left by a copy that crashed does not count.
bool ClaimSingleInstance(const std::string& base = "");

// Gives up the claim (the next start becomes the running instance). Also done at process end.
void ReleaseSingleInstance();

// What the running instance does when a later start asks for it: returns false while there is
// nothing to show yet. The default restores the application frame when it is minimised, raises
// it and activates it.
void SetInstanceActivation(std::function<bool()> activate);

// How many times a later start has asked this instance to show itself (for tests and logs).
int InstanceActivationCount();

// Asks the instance listening at `base` to show itself; true when it answered that it did.
// This is what a later start does; exposed so that tests can play a later start.
bool AskRunningInstance(const std::string& base);

}  // namespace zrt
