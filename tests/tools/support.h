#pragma once
// The tools' test bench: a fresh data folder (the working folder, where the viewer and the
// graphics viewer look for their files) and configuration folder per test, the robot, and files
// written into the folder.
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/core/dates.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/window.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace toolstest {

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1);
        previous_ = QDir::currentPath();
        QDir::setCurrent(data_.path());
        InitGlobalData();
    }
    void TearDown() override
    {
        robot_.reset();
        zrt::OverrideToday(std::nullopt);
        zrt::OverrideClock(std::nullopt);
        QDir::setCurrent(previous_);
    }

    std::string dataPath(const std::string& name) const { return data_.path().toStdString() + "/" + name; }
    void writeFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(dataPath(name), std::ios::binary);
        out << bytes;
    }
    std::string iniText() const
    {
        std::ifstream in(config_.path().toStdString() + "/zelmoran/ZELMORAN.INI");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    zrt::robot::Robot& robot() { return *robot_; }

    QTemporaryDir config_;
    QTemporaryDir data_;
    QString previous_;
    std::unique_ptr<zrt::robot::Robot> robot_ = std::make_unique<zrt::robot::Robot>();
};

// The folder with our own sample files, as the build gathers them.
inline std::string SamplesFolder() { return std::string(ZELMO_TEST_BINARY_DIR) + "/samples"; }

}  // namespace toolstest
