#include "runtime/core/errors.h"
#include "runtime/core/queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zrt {
namespace {

struct Row {
    FixedString<25> name;
    std::int32_t id = 0;
    FixedString<255> position;
};

struct RowQueue : Queue<Row> {
    RowQueue() : Queue<Row>([](Row& r) { return Fields{Var(r.name), Var(r.id), Var(r.position)}; }) {}
    void add(const char* name, int id)
    {
        buffer.name = name;
        buffer.id = id;
        buffer.position = std::string("pos-") + name;
        QueueAdd(*this);
    }
    std::string names()
    {
        std::string out;
        for (int i = 1; i <= QueueCount(*this); ++i) out += peek(i)[0].text() + ";";
        return out;
    }
};

TEST(Queue, AddInsertReadAndDeleteByPosition)
{
    RowQueue q;
    q.add("Bea", 2);
    q.add("Cal", 3);
    q.buffer.name = "Ann";
    q.buffer.id = 1;
    QueueAddAt(q, 1);
    EXPECT_EQ(q.names(), "Ann;Bea;Cal;");

    ASSERT_TRUE(QueueGetAt(q, 2));
    EXPECT_EQ(q.buffer.name, "Bea");
    EXPECT_EQ(q.buffer.id, 2);
    EXPECT_EQ(q.buffer.position, "pos-Bea");
    EXPECT_EQ(LastError(), 0);

    // An insertion in front of the entry last read moves it; the delete still finds it.
    q.buffer.name = "Aaron";
    QueueAddAt(q, 1);
    QueueDelete(q);
    EXPECT_EQ(q.names(), "Aaron;Ann;Cal;");

    // Positions beyond the end append; position 0 goes to the top.
    q.buffer.name = "Zed";
    QueueAddAt(q, 99);
    q.buffer.name = "Abe";
    QueueAddAt(q, 0);
    EXPECT_EQ(q.names(), "Abe;Aaron;Ann;Cal;Zed;");

    QueueFree(q);
    EXPECT_EQ(QueueCount(q), 0);
}

// An entry inserted exactly where the last read was pushes the entry read down; QueueDelete still
// takes that entry, not the new one (the browse inserts a row at its highlight, then drops the row
// it read). Insertions after it leave it where it was.
TEST(Queue, DeleteAfterAnInsertTakesTheEntryRead)
{
    struct Case { int read; int insertAt; const char* left; };
    const Case cases[] = {
        {2, 2, "Ann;New;Cal;"},  // at the very position read
        {2, 1, "New;Ann;Cal;"},  // in front of it
        {2, 3, "Ann;New;Cal;"},  // just behind it
        {3, 3, "Ann;Bea;New;"},  // at the last entry read
        {1, 1, "New;Bea;Cal;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("read " + std::to_string(c.read) + ", insert at " + std::to_string(c.insertAt));
        RowQueue q;
        q.add("Ann", 1);
        q.add("Bea", 2);
        q.add("Cal", 3);
        ASSERT_TRUE(QueueGetAt(q, c.read));
        const std::string read = q.buffer.name.str();
        q.buffer.name = "New";
        QueueAddAt(q, c.insertAt);
        QueueDelete(q);
        EXPECT_EQ(LastError(), 0);
        EXPECT_EQ(q.names(), c.left) << read << " should have gone";
    }
}

TEST(Queue, ReadingANonexistentEntryLeavesTheBufferAlone)
{
    RowQueue q;
    q.add("Ann", 1);
    q.buffer.name = "kept";
    for (int n : {0, 2, -1}) {
        EXPECT_FALSE(QueueGetAt(q, n));
        EXPECT_EQ(LastError(), ErrEntryNotFound);
        EXPECT_EQ(q.buffer.name, "kept");
    }
    QueueDelete(q);  // nothing read yet
    EXPECT_EQ(QueueCount(q), 1);
    EXPECT_TRUE(q.peek(5).empty());
}

TEST(Queue, PeekDrawsRowsWithoutTouchingTheBuffer)
{
    RowQueue q;
    q.add("Ann", 1);
    q.add("Bea", 2);
    q.buffer.name = "editing";
    q.buffer.id = 77;
    const Fields& row = q.peek(2);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].text(), "Bea");
    EXPECT_EQ(row[1].scaled(), 2);
    EXPECT_EQ(q.buffer.name, "editing");
    EXPECT_EQ(q.buffer.id, 77);
}

TEST(Queue, EveryFieldTypeComesBackAndMemoryFollowsTheContent)
{
    struct Mixed {
        FixedString<255> text;
        CString<40> ctext;
        std::int16_t s = 0;
        std::uint8_t b = 0;
        Decimal<5, 2> d;
        double r = 0;
    };
    Queue<Mixed> q([](Mixed& m) {
        return Fields{Var(m.text), Var(m.ctext), Var(m.s), Var(m.b), Var(m.d), Var(m.r)};
    });
    for (int i = 0; i < 1000; ++i) {
        q.buffer.text = "ten chars!";
        q.buffer.ctext = "c" + std::to_string(i);
        q.buffer.s = static_cast<std::int16_t>(-i);
        q.buffer.b = static_cast<std::uint8_t>(i);
        q.buffer.d = Decimal<5, 2>(i / 4.0);
        q.buffer.r = i * 0.5;
        QueueAdd(q);
    }
    // A 255-byte field holding ten characters costs about ten bytes, not 255.
    EXPECT_LT(q.bytes(), 1000u * 60u);
    ASSERT_TRUE(QueueGetAt(q, 999));
    EXPECT_EQ(q.buffer.text.raw(), std::string("ten chars!") + std::string(245, ' '));
    EXPECT_EQ(q.buffer.ctext, "c998");
    EXPECT_EQ(q.buffer.s, -998);
    EXPECT_EQ(q.buffer.b, 998 % 256);
    EXPECT_EQ(q.buffer.d.text(), "249.50");
    EXPECT_EQ(q.buffer.r, 499.0);
}

TEST(Queue, EntriesSurviveLongChurnOfDeletesAndInsertsWithoutGrowing)
{
    // A browse scrolling for a long time deletes at one end and adds at the other; the deleted
    // entries' room is given back, and every entry still reads back exactly.
    RowQueue q;
    for (int i = 0; i < 20; ++i) q.add(("row" + std::to_string(i)).c_str(), i);
    for (int i = 20; i < 200000; ++i) {
        ASSERT_TRUE(QueueGetAt(q, 1));
        QueueDelete(q);
        q.add(("row" + std::to_string(i)).c_str(), i);
    }
    ASSERT_EQ(QueueCount(q), 20);
    for (int n = 1; n <= 20; ++n) {
        ASSERT_TRUE(QueueGetAt(q, n));
        EXPECT_EQ(q.buffer.id, 199979 + n);
        EXPECT_EQ(q.buffer.name.str(), "row" + std::to_string(199979 + n));
    }
    EXPECT_LT(q.bytes(), 20u * 60u);
}

TEST(Queue, EntriesAcrossManyBlocksAndLargerThanABlockReadBack)
{
    // The store keeps entries in 1 MiB blocks: these rows fill several.
    RowQueue rows;
    for (int i = 1; i <= 300000; ++i) rows.add(("row" + std::to_string(i)).c_str(), i);
    for (int n : {1, 65536, 65537, 150000, 300000}) {
        ASSERT_TRUE(QueueGetAt(rows, n));
        EXPECT_EQ(rows.buffer.id, n);
        EXPECT_EQ(rows.buffer.name.str(), "row" + std::to_string(n));
    }
    // An entry too large for a block takes a block of its own; the entries after it go into fresh
    // room, not past the end of that block.
    struct Big {
        std::int32_t id = 0;
        FixedString<(9 << 20) / 8> text;  // 1.125 MiB
    };
    auto q = std::make_unique<Queue<Big>>([](Big& b) { return Fields{Var(b.id), Var(b.text)}; });
    const std::string large(1100000, 'L');
    std::vector<std::string> added;  // what entry n holds, at n - 1
    for (int i = 1; i <= 1503; ++i) {
        added.push_back(i % 501 == 1 ? large : "small entry " + std::to_string(i));
        q->buffer.id = static_cast<std::int32_t>(added.size());
        q->buffer.text = added.back();
        QueueAdd(*q);
    }
    for (int n = 1; n <= QueueCount(*q); ++n) {
        ASSERT_TRUE(QueueGetAt(*q, n));
        ASSERT_EQ(q->buffer.id, n);
        ASSERT_EQ(q->buffer.text.view(), added[static_cast<std::size_t>(n - 1)]) << n;
    }
}

}  // namespace
}  // namespace zrt
