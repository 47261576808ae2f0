// The running copy's side of single-instance start: what a later start's request does to it.
#include "runtime/ui/single_instance.h"
#include "tests/shell/support.h"

#include <QFile>
#include <QLockFile>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <future>

namespace {

using shelltest::WaitFor;

class RunningCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::App();
        base_ = dir_.filePath("zelmoran-test").toStdString();
        ASSERT_TRUE(zrt::ClaimSingleInstance(base_));
    }
    void TearDown() override { zrt::ReleaseSingleInstance(); }

    // A later start asks from its own process; here from a thread, while this one runs the loop.
    bool ask()
    {
        auto answer = std::async(std::launch::async, [this] { return zrt::AskRunningInstance(base_); });
        EXPECT_TRUE(WaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }

    QTemporaryDir dir_;
    std::string base_;
};

TEST_F(RunningCopy, LaterStartBringsTheFrameBackOnlyOnceThereIsOne)
{
    int asked = zrt::InstanceActivationCount();
    EXPECT_FALSE(ask()) << "still starting: nothing to show";

    QMainWindow frame;
    frame.show();
    frame.showMinimized();
    ASSERT_TRUE(WaitFor([&] { return frame.isMinimized(); }));
    EXPECT_TRUE(ask());
    EXPECT_FALSE(frame.isMinimized()) << "a minimised frame must be restored";
    EXPECT_EQ(zrt::InstanceActivationCount(), asked + 2);
}

TEST_F(RunningCopy, HoldsTheLockUntilReleased)
{
    QLockFile other(QString::fromStdString(base_ + ".lock"));
    EXPECT_FALSE(other.tryLock(0)) << "another start must find the lock held";
    zrt::ReleaseSingleInstance();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(base_ + ".sock")));
    EXPECT_FALSE(zrt::AskRunningInstance(base_));
    EXPECT_TRUE(other.tryLock(0));
}

}  // namespace
