// The file-entry records and the sorted vector that holds them.
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "cases.h"
#include "fileentry.h"

namespace {

// A record whose directory carries a tag, so that records of equal name can
// be told apart after they moved.
FileEntry Make_Entry(const std::string& sName, const std::string& sTag = "C:\\Comp\\")
{
    FileEntry entry;
    // Zeroing the whole record first supplies the terminator that strncpy leaves out when a text
    // reaches its limit. It also gives the reserved fields known contents, which
    // RecordsAreCopiedWhole needs when it compares records byte for byte.
    memset(&entry, 0, sizeof(entry));
    strncpy(entry.szDirectory, sTag.c_str(), sizeof(entry.szDirectory) - 1);
    strncpy(entry.szFileName, sName.c_str(), sizeof(entry.szFileName) - 1);
    return entry;
}

// Reads only the first nUsed slots, so a record left in a slot beyond them doesn't show up here.
// The names are copied out, so the result stays valid when the vector grows or is cleared.
std::vector<std::string> Names_Of(const FileEntryVector& vector)
{
    std::vector<std::string> names;
    for (int i = 0; i < vector.nUsed; ++i)
        names.push_back(vector.pEntries[i].szFileName);
    return names;
}

// The directory takes no part in ordering or in the search for repeats, so it shows which of
// several records with the same name ended up at which place.
std::vector<std::string> Tags_Of(const FileEntryVector& vector)
{
    std::vector<std::string> tags;
    for (int i = 0; i < vector.nUsed; ++i)
        tags.push_back(vector.pEntries[i].szDirectory);
    return tags;
}

struct AddCase
{
    const char* szName;
    std::vector<std::string> added;     // in this order; the tag of each is its position
    bool bNoDuplicates;
    std::vector<std::string> names;     // what the vector then holds, in order
    // The position in added of the record that now stands at each place. For b.dll, A.DLL, a.dll
    // the sorted order is A.DLL, a.dll, b.dll, so the tags read 1, 2, 0.
    std::vector<std::string> tags;
    std::vector<bool> accepted;         // the result of each Sorted_Add
};

// In repeats_refused the records 0 and 1 go in, 2 and 3 are refused, the empty name of 4 goes in
// front and 5 is refused, which leaves the tags 4, 0, 1. In equal_names_in_insertion_order a new
// record goes behind those of its name, so the three records named a keep the order 0, 2, 3. The
// case with high bytes holds only if bytes compare as unsigned.
const AddCase addCases[] = {
    { "upper_case_first", { "b.dll", "A.DLL", "a.dll" }, true,
      { "A.DLL", "a.dll", "b.dll" }, { "1", "2", "0" }, { true, true, true } },
    { "prefix_sorts_first", { "b", "ab", "a" }, true,
      { "a", "ab", "b" }, { "2", "1", "0" }, { true, true, true } },
    { "high_bytes_after_ascii", { "\xff", "\x80x", "~", "zz" }, true,
      { "zz", "~", "\x80x", "\xff" }, { "3", "2", "1", "0" }, { true, true, true, true } },
    { "empty_name_first", { "b", "", "a" }, true,
      { "", "a", "b" }, { "1", "2", "0" }, { true, true, true } },
    { "repeats_refused", { "a", "b", "a", "b", "" , "" }, true,
      { "", "a", "b" }, { "4", "0", "1" }, { true, true, false, false, true, false } },
    { "case_is_not_a_repeat", { "a.dll", "A.dll" }, true,
      { "A.dll", "a.dll" }, { "1", "0" }, { true, true } },
    { "equal_names_in_insertion_order", { "a", "b", "a", "a", "b" }, false,
      { "a", "a", "a", "b", "b" }, { "0", "2", "3", "1", "4" }, { true, true, true, true, true } },
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as AddCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.szName;
}

class SortedAdd : public ::testing::TestWithParam<AddCase> {};

} // namespace

TEST_P(SortedAdd, KeepsOrdinalOrder)
{
    const AddCase& c = GetParam();
    // A step of 1 makes the storage grow again and again while records are being shifted. With a
    // step of 10 one allocation serves a whole case, as the longest one adds six records. The
    // order must not depend on which of the two happens.
    for (int nGrowBy : { 1, 10 })
    {
        FileEntryVector vector;
        vector.nGrowBy = nGrowBy;
        vector.bNoDuplicates = c.bNoDuplicates;
        std::vector<bool> accepted;
        for (size_t i = 0; i < c.added.size(); ++i)
            accepted.push_back(vector.Sorted_Add(Make_Entry(c.added[i], std::to_string(i))));
        EXPECT_EQ(Names_Of(vector), c.names) << "growth step " << nGrowBy;
        EXPECT_EQ(Tags_Of(vector), c.tags) << "growth step " << nGrowBy;
        EXPECT_EQ(accepted, c.accepted) << "growth step " << nGrowBy;
        EXPECT_EQ(vector.nUsed, static_cast<int>(c.names.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SortedAdd, ::testing::ValuesIn(addCases), Named_Case<AddCase>);

namespace {

// The insertion as a plain scan: growth first, then a scan for a repeat from
// the start, then a scan for the first greater name, records shifted one by
// one. The vector must end exactly like this.
struct ScanModel
{
    std::vector<std::pair<std::string, std::string>> records;
    // Counts the slots that the tested vector should have. It has nothing to do with the capacity
    // of the std::vector above, which grows by rules of its own.
    int nCapacity = 0;

    bool Add(const std::string& sName, const std::string& sTag, int nGrowBy, bool bNoDuplicates)
    {
        // Growth comes before the check for a repeat, so even a refused name raises the capacity
        // when the storage is full. With 3 records, a capacity of 3 and a step of 3, adding a
        // repeat returns false and leaves a capacity of 6.
        if (static_cast<int>(records.size()) >= nCapacity)
            nCapacity += nGrowBy;
        if (bNoDuplicates)
            for (const auto& record : records)
                if (record.first == sName)
                    return false;
        size_t nAt = 0;
        // The scan stops at the first name that is strictly greater, which puts a new record
        // behind its equals: adding a to a, a, b gives nAt 2. std::string orders char as unsigned
        // bytes, so the model sorts \x80 after z as well.
        while (nAt < records.size() && !(records[nAt].first > sName))
            ++nAt;
        records.insert(records.begin() + nAt, { sName, sTag });
        return true;
    }
};

// Deterministic names from a small alphabet, so that repeats and shared
// prefixes are common.
std::string Random_Name(unsigned* pnSeed)
{
    // The braces list single characters, so the array has no terminator and its size is exactly 8.
    // A picked character is therefore never the null byte, which would cut the name short inside a
    // record.
    static const char alphabet[] = { 'a', 'B', 'b', '.', ' ', '\x80', '\xe9', 'z' };
    *pnSeed = *pnSeed * 1103515245u + 12345u;
    // The length is 0 to 3, so empty names occur too. Together that allows 1 + 8 + 64 + 512 = 585
    // names, fewer than the 600 insertions of the test below, so each run must contain repeats.
    // The shift skips the low bits, which repeat in short cycles in a generator of this kind.
    size_t nLength = (*pnSeed >> 16) % 4;
    std::string sName;
    for (size_t i = 0; i < nLength; ++i)
    {
        *pnSeed = *pnSeed * 1103515245u + 12345u;
        sName += alphabet[(*pnSeed >> 16) % sizeof(alphabet)];
    }
    return sName;
}

} // namespace

TEST(FileEntryVector, EndsLikeTheScanningInsertionForManyNames)
{
    for (bool bNoDuplicates : { true, false })
        for (int nGrowBy : { 1, 3, 10 })
        {
            FileEntryVector vector;
            vector.nGrowBy = nGrowBy;
            vector.bNoDuplicates = bNoDuplicates;
            ScanModel model;
            // Starting again from the same seed gives each combination of growth step and repeat
            // rule the same sequence of names, and makes a failure repeatable.
            unsigned nSeed = 7;
            for (int i = 0; i < 600; ++i)
            {
                std::string sName = Random_Name(&nSeed);
                std::string sTag = std::to_string(i);
                bool bModel = model.Add(sName, sTag, nGrowBy, bNoDuplicates);
                // The first differing result ends the test, because from then on the two sides
                // would hold different records and later messages would only mislead.
                ASSERT_EQ(vector.Sorted_Add(Make_Entry(sName, sTag)), bModel)
                    << "insertion " << i << " of [" << sName << "], growth " << nGrowBy << ", no repeats " << bNoDuplicates;
            }
            ASSERT_EQ(vector.nUsed, static_cast<int>(model.records.size()));
            // This also covers the growth caused by refused repeats, since the model grows before
            // it looks for one.
            EXPECT_EQ(vector.nCapacity, model.nCapacity);
            for (int i = 0; i < vector.nUsed; ++i)
            {
                // Name and tag are compared place by place. Where repeats are allowed the names
                // alone couldn't show that equal records were swapped; the tag, which is the
                // number of the insertion, does.
                ASSERT_EQ(vector.pEntries[i].szFileName, model.records[i].first) << "record " << i;
                ASSERT_EQ(vector.pEntries[i].szDirectory, model.records[i].second) << "record " << i;
            }
        }
}

TEST(FileEntryVector, StartsEmptyWithTheDefaults)
{
    FileEntryVector vector;
    EXPECT_EQ(vector.pEntries, nullptr);
    EXPECT_EQ(vector.nCapacity, 0);
    EXPECT_EQ(vector.nUsed, 0);
    EXPECT_EQ(vector.nGrowBy, 10);
    EXPECT_TRUE(vector.bNoDuplicates);
    EXPECT_TRUE(vector.bUsable);
    EXPECT_FALSE(vector.bOwnsStorage);
    // A cleared slot has an empty name and would match this entry, but a new vector has no slots
    // at all. Find must return -1 here without reading through the null pointer.
    EXPECT_EQ(vector.Find(Make_Entry("")), -1);
}

// With a step of 1 each insertion meets full storage and has to grow by exactly one slot. The
// names are chosen so that records go to the front (c, a), to the end (x) and into the middle (q).
TEST(FileEntryVector, GrowthStepOneKeepsUsedEqualToCapacity)
{
    FileEntryVector vector;
    vector.nGrowBy = 1;
    const char* names[] = { "m", "c", "x", "a", "q" };
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(vector.Sorted_Add(Make_Entry(names[i])));
        EXPECT_EQ(vector.nUsed, i + 1);
        EXPECT_EQ(vector.nCapacity, i + 1);
        EXPECT_TRUE(vector.bOwnsStorage);
    }
    EXPECT_EQ(Names_Of(vector), (std::vector<std::string>{ "a", "c", "m", "q", "x" }));
}

TEST(FileEntryVector, RefusedRepeatIntoFullStorageStillGrows)
{
    for (int nGrowBy : { 1, 10 })
    {
        FileEntryVector vector;
        vector.nGrowBy = nGrowBy;
        // Adds as many distinct names as one growth step holds, from a upwards, so that the
        // storage is exactly full when the repeat arrives.
        for (int i = 0; i < nGrowBy; ++i)
            ASSERT_TRUE(vector.Sorted_Add(Make_Entry(std::string(1, static_cast<char>('a' + i)))));
        ASSERT_EQ(vector.nCapacity, nGrowBy);
        EXPECT_FALSE(vector.Sorted_Add(Make_Entry("a")));
        EXPECT_EQ(vector.nUsed, nGrowBy);
        // The storage grew before the repeat was found: from 1 to 2 slots, or from 10 to 20. The
        // second repeat then finds room and leaves the capacity as it is.
        EXPECT_EQ(vector.nCapacity, 2 * nGrowBy);
        // A repeat with room left changes nothing.
        EXPECT_FALSE(vector.Sorted_Add(Make_Entry("a")));
        EXPECT_EQ(vector.nCapacity, 2 * nGrowBy);
    }
}

// An empty vector has to grow before it can take its first record. A step of zero or less can't
// make room, so the insertion must fail without allocating or changing a count.
TEST(FileEntryVector, NoGrowthStepMeansNoRoom)
{
    for (int nGrowBy : { 0, -1 })
    {
        FileEntryVector vector;
        vector.nGrowBy = nGrowBy;
        EXPECT_FALSE(vector.Sorted_Add(Make_Entry("a")));
        EXPECT_EQ(vector.nUsed, 0);
        EXPECT_EQ(vector.nCapacity, 0);
        EXPECT_EQ(vector.pEntries, nullptr);
    }
}

TEST(FileEntryVector, RecordsAreCopiedWhole)
{
    FileEntryVector vector;
    // A step of 1 makes the second insertion both reallocate and shift, so the record b passes
    // through each of these copies before it is compared.
    vector.nGrowBy = 1;
    FileEntry entry = Make_Entry("b", "D:\\Other\\");
    // Nonzero values in the reserved fields make a copy that carries only the two texts fail the
    // comparison, since Make_Entry leaves these fields zero.
    entry.dwReserved1 = 0x11111111;
    entry.dwReserved2 = 0x22222222;
    ASSERT_TRUE(vector.Sorted_Add(entry));
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("a")));    // grows and shifts b
    ASSERT_EQ(vector.nUsed, 2);
    EXPECT_EQ(memcmp(&vector.pEntries[1], &entry, sizeof(entry)), 0);
}

TEST(FileEntryVector, ResizeToZeroEmptiesIt)
{
    FileEntryVector vector;
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("a")));
    ASSERT_TRUE(vector.Resize(0));
    EXPECT_EQ(vector.nUsed, 0);
    EXPECT_EQ(vector.nCapacity, 0);
    EXPECT_EQ(vector.pEntries, nullptr);
    EXPECT_FALSE(vector.bOwnsStorage);
    // Still usable afterwards.
    EXPECT_TRUE(vector.Sorted_Add(Make_Entry("b")));
    EXPECT_EQ(Names_Of(vector), std::vector<std::string>{ "b" });
}

TEST(FileEntryVector, ShrinkingBelowUsedKeepsTheFirstRecords)
{
    FileEntryVector vector;
    for (const char* sz : { "d", "b", "a", "c" })
        ASSERT_TRUE(vector.Sorted_Add(Make_Entry(sz)));
    // The records are sorted before the cut, so the two that stay are the lowest names, a and b,
    // not the two that were added first.
    ASSERT_TRUE(vector.Resize(2));
    EXPECT_EQ(vector.nCapacity, 2);
    EXPECT_EQ(vector.nUsed, 2);
    EXPECT_EQ(Names_Of(vector), (std::vector<std::string>{ "a", "b" }));
    // Growing again keeps them and adds room only.
    ASSERT_TRUE(vector.Resize(5));
    EXPECT_EQ(vector.nUsed, 2);
    EXPECT_EQ(vector.nCapacity, 5);
    EXPECT_EQ(Names_Of(vector), (std::vector<std::string>{ "a", "b" }));
}

TEST(FileEntryVector, NegativeResizeIsRefused)
{
    FileEntryVector vector;
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("a")));
    FileEntry* pBefore = vector.pEntries;
    EXPECT_FALSE(vector.Resize(-1));
    EXPECT_EQ(vector.pEntries, pBefore);
    // The first insertion into the empty vector grew it by the default step, hence 10. The refused
    // size must leave pointer, capacity and count alone.
    EXPECT_EQ(vector.nCapacity, 10);
    EXPECT_EQ(vector.nUsed, 1);

    // A constructor has no result to report a refusal with, so a negative capacity has to end in
    // an empty array.
    FileEntryArray array(-5);
    EXPECT_EQ(array.nCapacity, 0);
    EXPECT_EQ(array.pEntries, nullptr);
}

TEST(FileEntryVector, ResizeWithItsOwnStorageKeepsItWithoutCopying)
{
    FileEntryVector vector;
    for (const char* sz : { "c", "a", "b" })
        ASSERT_TRUE(vector.Sorted_Add(Make_Entry(sz)));
    FileEntry* pOwn = vector.pEntries;

    // A pointer passed to Resize normally means storage that belongs to the caller. The vector's
    // own block has to be recognized, or it would lose its owner and, if it were freed first, its
    // records.
    EXPECT_TRUE(vector.Resize(vector.nCapacity, pOwn));
    EXPECT_EQ(vector.pEntries, pOwn);
    EXPECT_TRUE(vector.bOwnsStorage) << "the storage would never be freed";
    EXPECT_EQ(Names_Of(vector), (std::vector<std::string>{ "a", "b", "c" }));

    // It holds no more records than it has.
    EXPECT_FALSE(vector.Resize(vector.nCapacity + 1, pOwn));
    // The block was allocated for 10 slots, so a claim of 11 for the same pointer is refused and
    // the capacity stays as it was.
    EXPECT_EQ(vector.nCapacity, 10);

    // Taking fewer slots of the same block keeps the block where it is and only lowers the counts:
    // of a, b, c the first two stay in use.
    EXPECT_TRUE(vector.Resize(2, pOwn));
    EXPECT_EQ(vector.pEntries, pOwn);
    EXPECT_EQ(vector.nUsed, 2);
    EXPECT_EQ(Names_Of(vector), (std::vector<std::string>{ "a", "b" }));
}

TEST(FileEntryVector, StorageOfTheCallerIsNeverGrown)
{
    FileEntry storage[3];
    memset(storage, 0, sizeof(storage));
    // The vector is told of two slots only. The third belongs to the test and would change if an
    // insertion or a shift wrote past the capacity.
    strcpy(storage[2].szFileName, "guard");
    FileEntryVector vector;
    ASSERT_TRUE(vector.Resize(2, storage));
    EXPECT_FALSE(vector.bOwnsStorage);
    EXPECT_TRUE(vector.Sorted_Add(Make_Entry("b")));
    EXPECT_TRUE(vector.Sorted_Add(Make_Entry("a")));
    // Both slots are taken and the default growth step is 10, yet the insertion must fail: a block
    // that the vector doesn't own can't be enlarged, and moving to another one is left to an
    // explicit Resize.
    EXPECT_FALSE(vector.Sorted_Add(Make_Entry("c")));
    EXPECT_EQ(vector.pEntries, storage);
    EXPECT_EQ(vector.nCapacity, 2);
    EXPECT_EQ(vector.nUsed, 2);
    EXPECT_STREQ(storage[0].szFileName, "a");
    EXPECT_STREQ(storage[1].szFileName, "b");
    EXPECT_STREQ(storage[2].szFileName, "guard");

    // Moving to storage of its own carries the records over and leaves the
    // caller's storage alone.
    ASSERT_TRUE(vector.Resize(4));
    EXPECT_NE(vector.pEntries, storage);
    EXPECT_TRUE(vector.bOwnsStorage);
    EXPECT_EQ(Names_Of(vector), (std::vector<std::string>{ "a", "b" }));
    EXPECT_STREQ(storage[0].szFileName, "a");
}

TEST(FileEntryVector, ClearOfCallerStorageLetsItGrowAgainInItsOwn)
{
    FileEntry storage[1];
    memset(storage, 0, sizeof(storage));
    FileEntryVector vector;
    vector.nGrowBy = 1;
    ASSERT_TRUE(vector.Resize(1, storage));
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("a")));
    // Clear lets go of the caller's block without writing to it, so storage[0] still holds a at
    // the end. After that the vector has no foreign storage and may grow again in a block of its
    // own.
    vector.Clear();
    EXPECT_EQ(vector.nUsed, 0);
    EXPECT_EQ(vector.nCapacity, 0);
    EXPECT_FALSE(vector.bOwnsStorage);
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("b")));
    EXPECT_NE(vector.pEntries, storage);
    EXPECT_TRUE(vector.bOwnsStorage);
    EXPECT_STREQ(storage[0].szFileName, "a");
}

TEST(FileEntryVector, FindLooksOnlyAtRecordsInUse)
{
    FileEntryVector vector;
    EXPECT_EQ(vector.Find(Make_Entry("a")), -1);
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("b")));
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("a")));
    ASSERT_EQ(vector.nCapacity, 10);
    // Writes straight into a slot beyond nUsed, which is 2 here. The vector's Find must stop
    // before it, while the Find of the base class goes through all slots up to the capacity and
    // reports 5.
    strcpy(vector.pEntries[5].szFileName, "hidden");
    EXPECT_EQ(vector.Find(Make_Entry("hidden")), -1);
    EXPECT_EQ(vector.Find(Make_Entry("")), -1) << "unused slots are not records";
    EXPECT_EQ(vector.Find(Make_Entry("a")), 0);
    EXPECT_EQ(vector.Find(Make_Entry("b", "elsewhere")), 1) << "only the name is compared";
    EXPECT_EQ(vector.Find(Make_Entry("B")), -1);
    // The array's own Find looks at every slot.
    EXPECT_EQ(vector.FileEntryArray::Find(Make_Entry("hidden")), 5);
}

TEST(FileEntryArray, NewStorageIsClearedSoEverySlotComparesAsEmpty)
{
    FileEntryArray array(4);
    ASSERT_NE(array.pEntries, nullptr);
    EXPECT_TRUE(array.bOwnsStorage);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(array.pEntries[i].szFileName[0], '\0') << "slot " << i;
        EXPECT_EQ(array.pEntries[i].dwReserved1, 0u) << "slot " << i;
    }
    // All four slots have an empty name, and the search returns the first match, hence 0.
    EXPECT_EQ(array.Find(Make_Entry("")), 0);
    EXPECT_EQ(array.Find(Make_Entry("x")), -1);

    FileEntryArray other(4);
    EXPECT_TRUE(array.Is_Equal(other));
    // The slots that growth adds, here 4 and 5, must be cleared as well. Is_Equal and the Find of
    // the array read them although no record was ever put there.
    ASSERT_TRUE(array.Resize(6));
    EXPECT_EQ(array.pEntries[5].szFileName[0], '\0');
}

TEST(FileEntryArray, FailedAllocationLeavesNoCapacity)
{
    // The test rests on both requests failing, so it depends on the size of a record and on the
    // address space of the test program. For INT_MAX records the size in bytes also exceeds what
    // 32 bits can hold.
    for (int nCapacity : { INT_MAX, 4000000 })
    {
        FileEntryArray array(nCapacity);
        EXPECT_EQ(array.pEntries, nullptr) << nCapacity;
        EXPECT_EQ(array.nCapacity, 0) << nCapacity;
        EXPECT_FALSE(array.bOwnsStorage) << nCapacity;
        EXPECT_EQ(array.Find(Make_Entry("")), -1);
        EXPECT_TRUE(array.Is_Equal(FileEntryArray()));
    }
}

TEST(FileEntryVector, FailedGrowthLeavesEverythingAsItWas)
{
    FileEntryVector vector;
    ASSERT_TRUE(vector.Sorted_Add(Make_Entry("a")));
    FileEntry* pBefore = vector.pEntries;
    EXPECT_FALSE(vector.Resize(4000000));
    EXPECT_EQ(vector.pEntries, pBefore);
    EXPECT_EQ(vector.nCapacity, 10);
    EXPECT_EQ(vector.nUsed, 1);
    EXPECT_TRUE(vector.bOwnsStorage);

    // A growth step that would overflow the capacity is refused.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(vector.Sorted_Add(Make_Entry(std::string(1, static_cast<char>('b' + i)))));
    // The vector now holds a to j, so all 10 slots are used and the next insertion has to grow. 10
    // + INT_MAX doesn't fit into an int, and z is no repeat, so the missing room is the only
    // ground for refusal.
    vector.nGrowBy = INT_MAX;
    EXPECT_FALSE(vector.Sorted_Add(Make_Entry("z")));
    EXPECT_EQ(vector.nCapacity, 10);
    EXPECT_EQ(vector.nUsed, 10);
}

TEST(FileEntryVector, IsEqualComparesCapacitiesAndEverySlot)
{
    FileEntryVector one;
    FileEntryVector two;
    // After two insertions this vector has 2 slots and the other has 10, although both hold the
    // same names.
    two.nGrowBy = 1;
    for (const char* sz : { "a", "b" })
    {
        ASSERT_TRUE(one.Sorted_Add(Make_Entry(sz)));
        ASSERT_TRUE(two.Sorted_Add(Make_Entry(sz, "other\\")));
    }
    EXPECT_FALSE(one.Is_Equal(two)) << "capacities 10 and 2";
    EXPECT_FALSE(two.Is_Equal(one));

    // Growing to 10 adds eight cleared slots, which match the unused slots of the other vector.
    ASSERT_TRUE(two.Resize(10));
    EXPECT_TRUE(one.Is_Equal(two)) << "same capacity and names; directories do not count";

    strcpy(two.pEntries[7].szFileName, "beyond");
    EXPECT_FALSE(one.Is_Equal(two)) << "slots beyond nUsed count too";

    EXPECT_TRUE(FileEntryVector().Is_Equal(FileEntryVector()));
}

TEST(FileEntryVector, IndexOfGivesThePositionOfARecord)
{
    FileEntryVector vector;
    for (const char* sz : { "a", "b", "c" })
        ASSERT_TRUE(vector.Sorted_Add(Make_Entry(sz)));
    EXPECT_EQ(vector.Index_Of(&vector.pEntries[0]), 0);
    EXPECT_EQ(vector.Index_Of(&vector.pEntries[2]), 2);
    // The limit is the capacity, not nUsed: slot 9 of 10 has an index although only three records
    // are in use.
    EXPECT_EQ(vector.Index_Of(&vector.pEntries[9]), 9);
    FileEntry outside = Make_Entry("a");
    // The outside record has the same name as slot 0, but the position comes from the address, so
    // it is not found.
    EXPECT_EQ(vector.Index_Of(&outside), -1);
    EXPECT_EQ(FileEntryVector().Index_Of(&outside), -1);
}

TEST(FileEntryVector, DeletedThroughTheBaseFreesItsStorage)
{
    // Many vectors made and deleted through the base class: a leak or a
    // double free shows as failed allocations or a crash.
    for (int i = 0; i < 8000; ++i)
    {
        // Deleting the object through this pointer needs a virtual destructor in the base class.
        // Without one the behavior would be undefined.
        FileEntryArray* pArray = new FileEntryVector();
        FileEntryVector* pVector = static_cast<FileEntryVector*>(pArray);
        // Each round allocates 1000 records. If none were freed, 8000 rounds would add up to 8
        // million records, twice the number whose allocation is expected to fail in the tests
        // above.
        pVector->nGrowBy = 1000;
        ASSERT_TRUE(pVector->Sorted_Add(Make_Entry("a"))) << "round " << i;
        delete pArray;
    }
}

TEST(CompareNames, IsOrdinalOnUnsignedBytes)
{
    EXPECT_LT(Compare_Names("A.DLL", "a.dll"), 0);
    EXPECT_LT(Compare_Names("a", "ab"), 0);
    EXPECT_LT(Compare_Names("ab", "b"), 0);
    EXPECT_LT(Compare_Names("", "a"), 0);
    // As signed char the byte \x80 would be negative and sort before \x7f. Only a comparison of
    // unsigned bytes gives this order.
    EXPECT_LT(Compare_Names("\x7f", "\x80"), 0);
    EXPECT_GT(Compare_Names("\xe9", "z"), 0);
    EXPECT_EQ(Compare_Names("same", "same"), 0);
    EXPECT_EQ(Compare_Names("", ""), 0);
}
