#pragma once
// Small helpers shared by the shell tests: an application object, waiting for a condition, and a
// private folder set as the user's configuration folder.
#include "data/data_files.h"
#include "runtime/files/files.h"

#include <QApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <string>

namespace shelltest {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    return *new QApplication(argc, argv);
}

// Runs the event loop until `done` holds; false when it did not within `ms`.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A fresh configuration folder (where ZELMORAN.INI lies) for one test.
class ConfigFolder {
public:
    ConfigFolder() { ::setenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit().constData(), 1); }
    std::string path() const { return dir_.path().toStdString(); }
    std::string iniPath() const { return path() + "/zelmoran/ZELMORAN.INI"; }

private:
    QTemporaryDir dir_;
};

// A fresh data folder, made the working folder for one test; addPerson files one person in it.
class DataFolder {
public:
    DataFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~DataFolder() { QDir::setCurrent(previous_); }
    std::string path() const { return dir_.path().toStdString(); }
    void addPerson(const char* last, const char* first)
    {
        TakeIntoUse(PEOPLE);
        zrt::ClearValue(PEOPLE);
        PEO.ROLSYSID = zrt::RecordCount(PEOPLE) + 1;
        PEO.LASTNAME = last;
        PEO.FIRSTNAME = first;
        zrt::AddRecord(PEOPLE);
        GiveBack(PEOPLE);
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace shelltest
