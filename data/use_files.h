#pragma once
// The usage rule as a procedure sees it: the files it uses are taken into use in the order given
// (the first user opens each) and given back, in the same order, when the procedure finishes.
#include "data/records.h"
#include "program/skeleton.h"

#include <initializer_list>

void UseDataFiles(Procedure& proc, std::initializer_list<zrt::File*> files);
