// Our sample files as the build gathers them, and the launcher putting them into a data folder:
// every name the Demos menu and the graphics viewer's samples use, never over a file already there.
#include "tests/tools/support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>

namespace {

using toolstest::SamplesFolder;

// The names the Demos menu opens in the viewer, and our picture in each format.
const char* const SampleNames[] = {"DEMOGIDE.TXT", "RUNTALLY.TXT", "VAULTMAP.TXT", "ZELMO002.ZMS", "SAILBOAT.BMP",
                                   "SAILBOAT.ICO", "SAILBOAT.GIF", "SAILBOAT.PCX", "SAILBOAT.WMF"};

std::string ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST(Samples, TheBuildGathersEveryFileTheMenuAndTheViewerUse)
{
    for (const char* name : SampleNames) {
        SCOPED_TRACE(name);
        QString path = QString::fromStdString(SamplesFolder() + "/" + name);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_GT(QFile(path).size(), 100);
    }
    // The generated texts come from this tree: their headings and our own names are in them.
    EXPECT_NE(ReadAll(QString::fromStdString(SamplesFolder() + "/RUNTALLY.TXT")).find("ViewTextFile"),
              std::string::npos);
    EXPECT_NE(ReadAll(QString::fromStdString(SamplesFolder() + "/VAULTMAP.TXT")).find("PEO:LASTNAME"),
              std::string::npos);
    EXPECT_NE(ReadAll(QString::fromStdString(SamplesFolder() + "/ZELMO002.ZMS")).find("DateSelect"),
              std::string::npos);
}

TEST(Samples, TheLauncherCopiesThemInNeverOverAFileThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString data = root.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(data));
    // The user's own guide, and a link to a file that is not there (a cp may write through it).
    {
        std::ofstream own((data + "/DEMOGIDE.TXT").toStdString());
        own << "my own notes\n";
    }
    ASSERT_TRUE(QDir().mkpath(root.path() + "/elsewhere"));
    ASSERT_TRUE(QFile::link(root.path() + "/elsewhere/VAULTMAP.TXT", data + "/VAULTMAP.TXT"));
    {
        std::ofstream program((root.path() + "/program").toStdString());
        program << "#!/bin/sh\nexit 0\n";
    }
    QFile(root.path() + "/program").setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    QProcessEnvironment env;
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("HOME", root.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZELMORAN_PROGRAM", root.path() + "/program");
    env.insert("ZELMORAN_SAMPLES", QString::fromStdString(SamplesFolder()));
    env.insert("ZELMORAN_DATA", data);
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.start("/bin/sh", {QStringLiteral(ZELMO_SOURCE_DIR "/shell/zelmoran-launch.sh")});
    ASSERT_TRUE(launcher.waitForFinished(20000));
    EXPECT_EQ(launcher.exitCode(), 0);
    EXPECT_EQ(launcher.readAllStandardError().toStdString(), "") << "a file already there is no failure";

    for (const char* name : SampleNames) {
        SCOPED_TRACE(name);
        const QString copy = data + "/" + name;
        if (std::string(name) == "DEMOGIDE.TXT") {
            EXPECT_EQ(ReadAll(copy), "my own notes\n");
        } else if (std::string(name) == "VAULTMAP.TXT") {
            EXPECT_TRUE(QFileInfo(copy).isSymLink());
            EXPECT_FALSE(QFile::exists(root.path() + "/elsewhere/VAULTMAP.TXT")) << "written through the link";
        } else {
            EXPECT_EQ(ReadAll(copy), ReadAll(QString::fromStdString(SamplesFolder() + "/" + name)));
        }
    }
}

}  // namespace
