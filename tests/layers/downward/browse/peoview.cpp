// A browse calling down into data and the program layer: allowed.
#include "data/records.h"
#include "program/procedures.h"
#include "runtime/ui/ui.h"
