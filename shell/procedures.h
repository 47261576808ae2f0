#pragma once
// The procedures Main starts or calls from its menus, and the shared window-geometry routines.
#include <string>

void Main();
// Printer setup and help for the menus; run once at start-up.
void InstallStandardActions();

// Window geometry in ZELMORAN.INI, one section per procedure; both work on the calling
// context's current window.
void RestoreWindowGeometry(const std::string& iniFile, const std::string& section);
void SaveWindowGeometry(const std::string& iniFile, const std::string& section);

// Started from the menus (each in an execution context of its own).
void PeoView();
void ViewTextFile();   // shows GLO.VIEWFILE under the title GLO.VIEWTITLE
void DemoDate();
void GraphicsView();
void DemoMsgBox();
void DemoTimeMsg();
// Called from the menus (Main waits for them).
void PeoReport();
void HelpAbout();
