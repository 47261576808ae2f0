#pragma once
// The shell's own procedures: Main and the standard actions it plugs into the runtime.
// Everything Main starts or calls is declared in program/procedures.h.
#include "program/geometry.h"
#include "program/procedures.h"

// Main: the application frame; returns when the frame has closed.
void Main();
// Printer setup and help for the menus; run once at start-up.
void InstallStandardActions();
