// The desktop entry's starter and scripts/run.sh: whatever stops the start is said plainly, in a
// message box where there is a display (the user started it from the desktop and reads no error
// output) and as a line on standard error.
#include "tests/shell/support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

// status stays -1 when the script did not exit normally, which matches neither the 0 nor the 1
// that the tests expect.
struct Outcome {
    int status = -1;
    QString err;
    QString dialog;  // what the message box tool was asked to show, "" when it was not called
};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        QDir(root_.path()).mkpath("bin");
        // A stand-in for the desktop's message box tool: it notes what it was asked to show.
        writeScript("bin/zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + path("dialog") + "\"\n");
        // A stand-in for the program: notes where it was started.
        writeScript("bin/zelmoran", "#!/bin/sh\npwd > \"" + path("started") + "\"\n");
        QDir(root_.path()).mkpath("samples");
        QFile sample(path("samples/DEMOGIDE.TXT"));
        ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
        sample.write("sample\n");
        sample.close();
        // An ordinary file used as a parent folder makes creating "a-file/Zelmoran" fail for any
        // user, root included, which permissions alone would not.
        QFile blocker(path("a-file"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QString path(const QString& sub) const { return root_.path() + "/" + sub; }
    // The ASSERT leaves only this function, so SetUp goes on after a failed write.
    void writeScript(const QString& sub, const QString& text)
    {
        QFile f(path(sub));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    Outcome run(const QString& script, const std::map<QString, QString>& vars)
    {
        // Starts empty instead of from the system environment, so a display of the person running
        // the tests cannot leak into a case.
        QProcessEnvironment env;
        env.insert("PATH", path("bin") + ":/usr/bin:/bin");
        env.insert("HOME", path("home"));
        env.insert("ZELMORAN_PROGRAM", path("bin/zelmoran"));
        env.insert("ZELMORAN_SAMPLES", path("samples"));
        for (const auto& [k, v] : vars) {
            // A null QString means "remove this variable"; an empty but non-null one would set it
            // to nothing.
            if (v.isNull()) env.remove(k);
            else env.insert(k, v);
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("/bin/sh", {script});
        EXPECT_TRUE(p.waitForFinished(20000)) << script.toStdString() << " kept running";
        Outcome r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        QFile d(path("dialog"));
        if (d.open(QIODevice::ReadOnly)) r.dialog = QString::fromUtf8(d.readAll());
        d.close();
        // Removed so that the next run in a loop does not read this run's message.
        QFile::remove(path("dialog"));
        return r;
    }
    QString launcher() const { return QStringLiteral(ZELMO_SOURCE_DIR "/shell/zelmoran-launch.sh"); }

    QTemporaryDir root_;
};

TEST_F(Launcher, EveryReasonNotToStartIsSaidInABoxAndOnStandardError)
{
    struct Case {
        const char* what;
        std::map<QString, QString> vars;
        const char* says;   // in the stderr line and the box
        bool box;           // a display exists, so the box tool is called
    };
    const QString under = path("a-file/Zelmoran");
    // The second row sets a platform without a display: that is enough to get as far as the data
    // folder, but there is nowhere to show a box. In the row with no display at all, the platform
    // has to be missing too.
    const Case cases[] = {
        {"the data folder cannot be created, desktop start",
         {{"DISPLAY", ":12"}, {"ZELMORAN_DATA", under}}, "cannot be created", true},
        {"the data folder cannot be created, no display but a platform",
         {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", QString()}, {"ZELMORAN_DATA", under}}, "cannot be created", false},
        {"a file stands where the folder should be",
         {{"DISPLAY", ":12"}, {"ZELMORAN_DATA", path("a-file")}}, "a file of that name is in the way", true},
        {"no display at all",
         {{"DISPLAY", QString()}, {"WAYLAND_DISPLAY", QString()}, {"QT_QPA_PLATFORM", QString()}}, "no display", false},
        {"the program is missing",
         {{"DISPLAY", ":12"}, {"ZELMORAN_PROGRAM", path("bin/none")}}, "is missing or cannot be run", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome r = run(launcher(), c.vars);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.startsWith("zelmoran: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        if (c.box) {
            EXPECT_TRUE(r.dialog.contains("--error")) << r.dialog.toStdString();
            EXPECT_TRUE(r.dialog.contains(c.says)) << r.dialog.toStdString();
        } else {
            EXPECT_EQ(r.dialog, "") << "a box without a display";
        }
        EXPECT_FALSE(QFile::exists(path("started"))) << "the program was started anyway";
    }
}

TEST_F(Launcher, StartsTheProgramInTheFolderItMadeWithTheSamplesItLacked)
{
    // ZELMORAN_DATA is not set, so the folder comes from HOME. SetUp creates no "home", so the
    // launcher has to make both levels.
    const QString data = path("home/Zelmoran");
    Outcome r = run(launcher(), {{"DISPLAY", ":12"}});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.dialog, "");
    QFile started(path("started"));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), data);
    EXPECT_TRUE(QFile::exists(data + "/DEMOGIDE.TXT"));
}

TEST(RunScript, WithoutADisplayItSaysSoBeforeBuildingAnything)
{
    // Unlike the launcher tests, this keeps the system environment and takes out just the three
    // variables that would offer a display or a platform.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(var);
    QTemporaryDir build;
    env.insert("ZELMORAN_BUILD_DIR", build.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start("/bin/bash", {QStringLiteral(ZELMO_SOURCE_DIR "/scripts/run.sh")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.startsWith("run.sh: there is no display")) << err.toStdString();
    // "qt.qpa" is the category of Qt's own platform messages; finding it would mean that a Qt
    // program was started and failed, instead of the script stopping first.
    EXPECT_FALSE(err.contains("qt.qpa")) << err.toStdString();
    // The build folder was created empty for this test, so anything in it would come from a build
    // that had begun.
    EXPECT_TRUE(QDir(build.path()).isEmpty()) << "it built before saying so";
}

}  // namespace
