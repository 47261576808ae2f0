#pragma once
// The people browse's parameters, for the procedure itself and for the benchmark that measures
// its page machinery without a window.
#include "browse/engine.h"

#include <functional>

// Builds the parameters (with their page queue, alive for the call) and hands them to `use`.
void WithPeopleBrowse(const std::function<void(const BrowseParameters&)>& use);
