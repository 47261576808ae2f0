// A data routine reaching up into the shell: the check must refuse it.
#include "shell/procedures.h"
