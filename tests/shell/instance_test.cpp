// The real program started more than once on one desktop: only the first copy runs.
#include "runtime/ui/single_instance.h"
#include "tests/shell/support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <csignal>
#include <unistd.h>

namespace {

using shelltest::WaitFor;

// One desktop for the test: its own runtime, configuration and data folders.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::App();
        ASSERT_TRUE(root_.isValid());
        for (const char* sub : {"data", "config", "runtime"})
            ASSERT_TRUE(QDir(root_.path()).mkpath(sub));
        // Qt expects the runtime folder to be open to its owner alone and complains about wider
        // permissions.
        QFile::setPermissions(folder("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("XDG_CONFIG_HOME", folder("config"));
        env_.insert("XDG_RUNTIME_DIR", folder("runtime"));
        // With both display variables gone and the offscreen platform set, the copies stay off the
        // desktop the test is run from.
        env_.remove("DISPLAY");
        env_.remove("WAYLAND_DISPLAY");
        // This must match the name the program forms from runtime folder, user id and platform,
        // for user 1000 "zelmoran-1000-offscreen". With any other name answers() would ask at the
        // wrong endpoint and the tests would time out.
        base_ = (folder("runtime") + QStringLiteral("/zelmoran-%1-offscreen").arg(::getuid())).toStdString();
    }

    void TearDown() override
    {
        for (auto& p : started_)
            if (p->state() != QProcess::NotRunning) {
                // A copy still running must be gone before the temporary folders are removed with
                // the fixture.
                p->kill();
                p->waitForFinished(5000);
            }
    }

    QString folder(const char* sub) const { return root_.path() + "/" + sub; }

    // started_ keeps ownership. The returned pointer stays valid when the vector grows, since only
    // the unique_ptr moves and not the process object.
    QProcess* start(const QStringList& args = {})
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(ZELMO_TEST_BINARY_DIR "/zelmoran"));
        p->setArguments(args);
        p->setWorkingDirectory(folder("data"));
        p->setProcessEnvironment(env_);
        // What a copy writes to standard error appears in the test's own output.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000)) << p->errorString().toStdString();
        started_.push_back(std::move(p));
        return started_.back().get();
    }

    // Ready: the frame is open and the copy answers a later start by showing it.
    bool answers() const { return zrt::AskRunningInstance(base_); }

    static bool ended(QProcess* p) { return p->state() == QProcess::NotRunning; }

    // Every file of the data and configuration folders with a digest of its bytes and its time.
    std::map<QString, QString> files() const
    {
        // The time is kept beside the digest so that rewriting a file with the same bytes also
        // counts as a change. The runtime folder is left out, because the lock lives there.
        std::map<QString, QString> seen;
        for (const char* sub : {"data", "config"}) {
            QDirIterator it(folder(sub), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QString path = it.next();
                QFile f(path);
                f.open(QIODevice::ReadOnly);
                seen[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + " "
                    + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
            }
        }
        return seen;
    }

    QTemporaryDir root_;
    QProcessEnvironment env_;
    std::string base_;
    std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(Desktop, SecondStartEndsAtOnceAndLeavesEveryFileAlone)
{
    QProcess* first = start();
    // Waiting for either outcome lets an early exit show at once instead of after the full wait;
    // the next check then tells the two apart.
    ASSERT_TRUE(WaitFor([&] { return answers() || ended(first); })) << "the first copy never showed its frame";
    ASSERT_FALSE(ended(first)) << "the first copy ended by itself";
    const auto before = files();
    ASSERT_FALSE(before.empty()) << "the first copy wrote no ZELMORAN.INI";

    // Arguments make no difference: the program reads no command line.
    for (const QStringList& args : {QStringList{}, QStringList{"--new-window", "PEOPLE.db"}}) {
        QProcess* second = start(args);
        ASSERT_TRUE(second->waitForFinished(15000)) << "a second copy kept running";
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_FALSE(ended(first));
        // Comparing whole maps also catches files that were added or removed.
        EXPECT_EQ(files(), before) << "a second copy changed a file";
    }
    EXPECT_TRUE(answers()) << "the first copy no longer answers";
}

TEST_F(Desktop, TwoStartsAtTheSameMomentLeaveOneCopy)
{
    QProcess* a = start();
    QProcess* b = start();
    ASSERT_TRUE(WaitFor([&] { return ended(a) || ended(b); }, 20000)) << "both copies kept running";
    // Either copy may win, so the survivor is worked out afterwards. If both ended, this picks b
    // and the last check fails.
    QProcess* survivor = ended(a) ? b : a;
    EXPECT_TRUE(WaitFor([&] { return answers() || ended(survivor); })) << "no copy showed a frame";
    EXPECT_FALSE(ended(survivor));
}

TEST_F(Desktop, CopyThatCrashedDoesNotStopTheNextStart)
{
    QProcess* first = start();
    ASSERT_TRUE(WaitFor([&] { return answers() || ended(first); }));
    first->kill();  // no clean-up: its lock and endpoint stay behind
    ASSERT_TRUE(first->waitForFinished(5000));
    // Makes sure the leftover really is there; without it the next start would have nothing to
    // overcome.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(base_ + ".lock")));

    QProcess* next = start();
    EXPECT_TRUE(WaitFor([&] { return answers() || ended(next); })) << "the next start did not take over";
    EXPECT_FALSE(ended(next));
}

// The desktop's end of session may terminate the program: it closes as by its close box.
TEST_F(Desktop, TerminationClosesTheFrameAndSavesItsPlace)
{
    QProcess* copy = start();
    ASSERT_TRUE(WaitFor([&] { return answers() || ended(copy); })) << "the frame never showed";
    ASSERT_FALSE(ended(copy));
    QFile ini(folder("config") + "/zelmoran/ZELMORAN.INI");
    // Opens the file anew at each call, so it sees what the program has written since the last
    // one.
    auto iniText = [&] {
        ini.open(QIODevice::ReadOnly);
        QString text = QString::fromLatin1(ini.readAll());
        ini.close();
        return text;
    };
    // With no [Main] beforehand, finding it afterwards shows that the closing wrote it.
    ASSERT_FALSE(iniText().contains("[Main]")) << "the frame's place was saved before it closed";

    // SIGTERM can be handled by the program, unlike the SIGKILL that kill() sends in the crash
    // test.
    ASSERT_EQ(::kill(static_cast<pid_t>(copy->processId()), SIGTERM), 0);
    ASSERT_TRUE(copy->waitForFinished(15000)) << "the program kept running";
    // Dying from the signal would be reported as CrashExit, so a normal exit with code 0 shows
    // that the program handled it.
    EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy->exitCode(), 0);
    const QString text = iniText();
    EXPECT_TRUE(text.contains("[Main]")) << text.toStdString();
    for (const char* key : {"Maximize=", "XPosit=", "YPosit=", "Width=", "Height="})
        EXPECT_TRUE(text.contains(QLatin1String(key))) << key << " in " << text.toStdString();
}

}  // namespace
