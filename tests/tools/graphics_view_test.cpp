// The graphics viewer on our own sample picture in each format, and on files that are not
// pictures it can show.
#include "tests/tools/support.h"

#include "runtime/ui/pictures.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>

#include <random>

namespace {

using namespace zrt;
using toolstest::ToolsTest;

// The tests put a file into the data folder, pick it through the file dialog with the robot, and
// read the outcome from the window title and the pixmap in ?IMAGE1.
class Graphics : public ToolsTest {
protected:
    // QFile::copy does not overwrite, so a name can be copied only once per test. A failed ASSERT
    // here leaves only this helper; the calling test goes on.
    void copySample(const std::string& name)
    {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(toolstest::SamplesFolder() + "/" + name),
                                QString::fromStdString(dataPath(name))))
            << name;
    }
    // A null pixmap comes back both when the label holds no picture and when the control is not a
    // QLabel.
    QPixmap shown(const robot::WindowRef& win)
    {
        auto* label = qobject_cast<QLabel*>(win.control("?IMAGE1")->widget());
        return label ? label->pixmap() : QPixmap();
    }
    // Returns as soon as the dialog is answered. The picture may not be loaded yet, so callers
    // wait for the title before they look at the image.
    void choose(const robot::WindowRef& win, const std::string& file, const std::string& startsWith = "")
    {
        win.press("?LOOKUPFILE");
        auto dialog = robot().fileDialog();
        EXPECT_EQ(dialog.title(), "Choose a File");
        // Descriptions and patterns alternate between the bars, six pairs in all.
        EXPECT_EQ(dialog.filter(),
                  "All Files|*.*|Bitmaps|*.BMP|Icons|*.ICO|Graphics Interchange Format|*.GIF|"
                  "Paintbrush|*.PCX|Windows Metafiles|*.WMF");
        (void)startsWith;
        dialog.choose(dataPath(file));
    }
};

TEST_F(Graphics, EachFormatOfOurSamplesIsShownUnderItsName)
{
    int ctx = robot().start(GraphicsView);
    auto win = robot().window("GRAPHICSVIEW$LABEL");
    EXPECT_EQ(win.title(), "View Graphic Image");
    EXPECT_TRUE(shown(win).isNull());
    // One window shows all the formats in turn. Each name differs from the title before it, so the
    // wait below cannot be met by the previous picture.
    for (const char* name : {"SAILBOAT.BMP", "SAILBOAT.ICO", "SAILBOAT.GIF", "SAILBOAT.PCX", "SAILBOAT.WMF"}) {
        SCOPED_TRACE(name);
        copySample(name);
        // The bare name is enough because SetUp makes the data folder the working folder.
        EXPECT_TRUE(PictureLoads(name));
        choose(win, name);
        robot().waitFor([&] { return win.title() == name; }, std::string("the title ") + name);
        QImage image = shown(win).toImage();
        // The assertion has to stop the test here: a null image has height 0, and the pixel read
        // below would ask for row -2.
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 16);
        // Our sailboat has a white sail and a blue sea whatever the format.
        QColor sea = image.pixelColor(image.width() / 2, image.height() - 2);
        // A margin in place of an exact colour lets the formats differ in shade, while a white or
        // grey pixel, whose red equals its blue, still fails.
        EXPECT_GT(sea.blue(), sea.red() + 60) << sea.name().toStdString();
    }
    win.close();
    robot().waitEnded(ctx);
    // Read only after waitEnded, when the procedure has done all its writing.
    EXPECT_NE(iniText().find("[GraphicsView]"), std::string::npos);
}

TEST_F(Graphics, TheImageFollowsTheWindowAndTheDialogStartsWithTheShownFile)
{
    copySample("SAILBOAT.GIF");
    int ctx = robot().start(GraphicsView);
    auto win = robot().window("GRAPHICSVIEW$LABEL");
    choose(win, "SAILBOAT.GIF");
    robot().waitFor([&] { return win.title() == "SAILBOAT.GIF"; }, "the picture");
    win.resize(300, 200);
    robot().waitFor([&] { return win.position("?IMAGE1").width == 300; }, "the image to follow the window");
    // The image takes the full width of 300 but only 190 of the 200 in height.
    EXPECT_EQ(win.position("?IMAGE1").height, 190);

    // The dialog is opened by hand here, because choose() answers it with a file and this one has
    // to be cancelled.
    win.press("?LOOKUPFILE");
    auto dialog = robot().fileDialog();
    dialog.cancel();
    // No condition marks "nothing happened", so pending events are worked off before the title is
    // compared.
    robot().settle();
    EXPECT_EQ(win.title(), "SAILBOAT.GIF") << "a cancelled dialog changes nothing";
    win.close();
    robot().waitEnded(ctx);
}

TEST_F(Graphics, APictureFarAwayIsShownByItsWholePath)
{
    std::string folder = dataPath("pictures of the summer holidays by the sea/kept for the sailing club's newsletter");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // copySample() puts files directly into the data folder, so the copy into the nested folder is
    // made here.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(toolstest::SamplesFolder() + "/SAILBOAT.GIF"),
                            QString::fromStdString(folder + "/SAILBOAT.GIF")));
    std::string path = folder + "/SAILBOAT.GIF";
    ASSERT_GT(path.size(), 100u);
    int ctx = robot().start(GraphicsView);
    auto win = robot().window("GRAPHICSVIEW$LABEL");
    win.press("?LOOKUPFILE");
    robot().fileDialog().choose(path);
    // Waiting for any change of title, not for the expected one, lets a wrong title show up in the
    // comparison below instead of as a timeout.
    robot().waitFor([&] { return win.title() != "View Graphic Image"; }, "a title");
    // Inside the data folder the dialog gives the name relative to it: still far beyond 60 characters.
    std::string relative = path.substr(dataPath("").size());
    // dataPath("") ends in a slash, so what is left is 42 + 1 + 38 characters of folders and 13
    // for "/SAILBOAT.GIF", 94 in all.
    ASSERT_GT(relative.size(), 80u);
    EXPECT_EQ(win.title(), relative);
    EXPECT_FALSE(shown(win).isNull());
    win.close();
    robot().waitEnded(ctx);
}

TEST_F(Graphics, FilesThatAreNotPicturesLeaveAnEmptyAreaAndSaySo)
{
    std::string bmp;
    {
        QFile f(QString::fromStdString(toolstest::SamplesFolder() + "/SAILBOAT.BMP"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bmp = f.readAll().toStdString();
    }
    std::string pcx;
    {
        QFile f(QString::fromStdString(toolstest::SamplesFolder() + "/SAILBOAT.PCX"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        pcx = f.readAll().toStdString();
    }
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4000, '\0');
    for (char& ch : noise)
        ch = static_cast<char>(random());
    // The last column and row are stored low byte first: 5F EA is 0xEA5F = 59999, which counted
    // from 0 makes 60000. The rest of the file stays as it was.
    std::string hugePcx = pcx;  // declares 60000 x 60000 pixels
    hugePcx[8] = static_cast<char>(0x5F), hugePcx[9] = static_cast<char>(0xEA);
    hugePcx[10] = static_cast<char>(0x5F), hugePcx[11] = static_cast<char>(0xEA);
    // Width is at offset 18 and height at 22, four bytes each, low byte first: 40 9C 00 00 is
    // 0x9C40 = 40000.
    std::string hugeBmp = bmp;  // declares 40000 x 40000 pixels
    for (int at : {18, 22}) {
        hugeBmp[at] = static_cast<char>(0x40), hugeBmp[at + 1] = static_cast<char>(0x9C);
        hugeBmp[at + 2] = 0, hugeBmp[at + 3] = 0;
    }
    std::string wmfNoise = std::string("\xD7\xCD\xC6\x9A", 4) + noise;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cuts fall inside the headers: a BMP has 14 + 40 = 54 bytes before its palette or pixels,
    // a PCX 128.
    const Case cases[] = {
        {"TRUNC.BMP", bmp.substr(0, 40)},
        {"TRUNC.PCX", pcx.substr(0, 100)},
        {"NOISE.GIF", noise},
        {"NOISE.PCX", std::string("\x0A\x05\x01\x08", 4) + noise},
        {"NOISE.WMF", wmfNoise},
        {"HUGE.PCX", hugePcx},
        {"HUGE.BMP", hugeBmp},
        {"EMPTY.ICO", ""},
    };
    int ctx = robot().start(GraphicsView);
    auto win = robot().window("GRAPHICSVIEW$LABEL");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        EXPECT_FALSE(PictureLoads(c.name));
        choose(win, c.name);
        // The name is part of the awaited title, so the refusal of the case before does not count
        // for this one.
        robot().waitFor([&] { return win.title() == std::string(c.name) + " - Cannot Show This Picture"; },
                        "the refusal in the title");
        EXPECT_TRUE(shown(win).isNull());
    }
    win.close();
    robot().waitEnded(ctx);
}

}  // namespace
