/*
 * Checks the process-wide RefreshFlagTool: its reload flags, its date and list slots, and its
 * single instance. A table of getter and setter pointers lets the same checks run over the flags,
 * and the fixture lowers them before each test because the instance outlives it. A flag added to
 * the tool is covered only once it is in that table.
 */
#include "CrmTest.h"

#include "server/RefreshFlagTool.h"

#include <thread>
#include <vector>

namespace {

using Flags = RefreshFlagTool;

// Holds pointers to member functions, which are called on an instance with the .* operator.
struct FlagCase {
    const char* name;
    bool (Flags::*get)() const;
    void (Flags::*set)(bool);
};

const FlagCase kFlags[] = {
    {"reloadHomePageRecordData", &Flags::reloadHomePageRecordData, &Flags::setReloadHomePageRecordData},
    {"reloadCustomRecordData", &Flags::reloadCustomRecordData, &Flags::setReloadCustomRecordData},
    {"reloadBusinessRecordData", &Flags::reloadBusinessRecordData, &Flags::setReloadBusinessRecordData},
    {"reloadContactRecordData", &Flags::reloadContactRecordData, &Flags::setReloadContactRecordData},
    {"reloadMyRecordData", &Flags::reloadMyRecordData, &Flags::setReloadMyRecordData},
    {"reloadTARecordData", &Flags::reloadTARecordData, &Flags::setReloadTARecordData},
    {"reloadBeiefingData", &Flags::reloadBeiefingData, &Flags::setReloadBeiefingData},
};

class RefreshFlagsTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        // The flags live for the process; every test starts with them lowered.
        for (const FlagCase& flag : kFlags)
            (Flags::instance().*flag.set)(false);
    }
};

TEST_F(RefreshFlagsTest, EachFlagIsSetReadAndResetOnItsOwn)
{
    Flags& flags = Flags::instance();
    for (const FlagCase& flag : kFlags) {
        SCOPED_TRACE(flag.name);
        (flags.*flag.set)(true);
        // Compares addresses of table entries, so the loops must take the entries by reference;
        // copies would never be equal.
        for (const FlagCase& other : kFlags)
            EXPECT_EQ((flags.*other.get)(), &other == &flag) << other.name;
        (flags.*flag.set)(false);
        EXPECT_FALSE((flags.*flag.get)());
    }
}

TEST_F(RefreshFlagsTest, TheFirstCallsFromManyThreadsShareOneInstance)
{
    // Sized in advance, so each thread writes to its own element and nothing is moved. The joins
    // come before the results are read.
    std::vector<const Flags*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &Flags::instance(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const Flags* instance : seen)
        EXPECT_EQ(instance, &Flags::instance());
}

TEST_F(RefreshFlagsTest, DatesAndListsAreFreeSlots)
{
    Flags& flags = Flags::instance();
    ASSERT_TRUE(flags.array1());
    ASSERT_TRUE(flags.array2());
    EXPECT_NE(flags.array1(), flags.array2()) << "two lists, not one shared";

    QString date = "2015-06-01";
    flags.setDate1(date);
    flags.setDate2("2015-06-02");
    flags.setDate3(QString());
    date[0] = u'X';
    EXPECT_EQ(flags.date1(), "2015-06-01") << "a copy is kept";
    EXPECT_EQ(flags.date2(), "2015-06-02");
    EXPECT_TRUE(flags.date3().isNull());

    const ListPtr list = ZQRecord::newList();
    // Appending after the call shows that the slot shares the list, while the dates above are
    // copied.
    flags.setArray1(list);
    list->append("a");
    EXPECT_EQ(flags.array1(), list) << "the list set is the list held";
    EXPECT_EQ(flags.array1()->size(), 1);
}

} // namespace
